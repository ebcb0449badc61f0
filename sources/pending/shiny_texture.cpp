/*
 * Starts the shiny texture pointer at null, so users must check it before dereferencing.
 */
#include "Game/vehicles/shiny_texture.h"
#include "pending/pending.h"

PENDING_WEAK TEXTURE_DETAILS* gShinyTexture = nullptr;
