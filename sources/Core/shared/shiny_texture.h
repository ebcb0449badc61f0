// The car shine picture: set when the denting data is initialised, read by the shine layer of
// the player's car.
#pragma once

struct TEXTURE_DETAILS;

extern TEXTURE_DETAILS* gShinyTexture;   // null until a level with a shine picture is loaded
