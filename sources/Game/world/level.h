// The level file and its memory: what the game initialisation loads and the game's end frees. The
// blocks below come from DebugMalloc; whoever frees one clears its pointer.
#pragma once
#include <cstdint>

struct TEXTURE_DETAILS;

extern uint8_t* SurfaceData;                // road surfaces
extern uint8_t* MapInfo;                    // packed road heights
extern uint8_t* MapData;                    // packed road map
extern char* model_names;                   // one NUL-ended name per model
extern uint8_t* moveable_object_mem;        // working state of the moveable objects
extern uint8_t* moveable_object_mem_originals;
extern int32_t num_moveable_objects;
extern TEXTURE_DETAILS* tinfo_block;        // the level's texture information
extern int32_t num_textures;
extern uint8_t* gRamTextureRawDataDump;     // raw texture data kept for the front end
extern uint32_t gRamTextureRawDataDumpSize;

// (ReadLevelFile is level_file.h's; the region memory, model memory, cell data and textures have
// their modules' headers.)

// Release of the level's tables, each back to "nothing loaded" with every alias into the freed
// blocks cleared (a failed or repeated load, and the game's exit).
void ReleaseLevelRoads();        // SurfaceData, MapData, MapInfo and the surface lookup
void ReleaseLevelTextures();     // tinfo_block, num_textures, the water texture
void ReleaseLevelModels();       // the model tables, model memory and model_names
void ReleaseMoveableObjects();   // both moveable-object blocks and their count
