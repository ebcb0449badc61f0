// Flags of the running program that every layer may read: the level being played, the front end
// and motel scene, loading and pause, the texts' language and the mission recording state. The
// modules named beside each flag write it; lower layers only read them, so these live here rather
// than in their writers' headers. Game thread only.
#pragma once
#include <cstdint>

// 0 to 3 the cities, 4 the driving test (interview), 5 training, 6 and 7 further city levels. Set
// by the game starts and the mission script before a game starts.
extern int GameLevel;
// 1 while the car-park (motel) scene runs; the texture loader and the converted models then use
// the car-park handling. Set and cleared by the front end's motel scene.
extern int gDoMotelRoom;
// The mission or game-script number of the game to start and of the running game. Written by the
// front end's game starts and the replays; read by the simulation and the renderers.
extern int32_t GameMode;
// 1 while a game is loading (the view then fills the screen). Written by GameInit.
extern int gGameLoading;
// 1: the program runs its Flash front end (always, once started). Written by start-up.
extern int gDoFrontend;
// 1 while the game is paused. Written by the pause flow.
extern int32_t GamePaused;
// Language of the texts, 0 to 5 (pack index of "texts.bar"), and 1 when the options' defaults were
// set because no options file existed. Written by the options and the string engine.
extern int gLanguage;
extern int gFirstStartLaguage;
// A mission chase is being recorded / played from its recording. Written by the replay set-up.
extern int gMissionRecording;
extern int gMissionReplaying;
// Game modes the loaders and the map read: the driving-test interview runs, a training run, a
// training run being recorded, the training mode (1 records a demonstration, 2 normal). Written by
// the game starts and the interview and training set-up.
extern int32_t gDoInterview;
extern int32_t gDoTraining;
extern int32_t gRecordTraining;
extern int32_t gTrainingMode;
// No interview, no training run and no training demonstration: what the end of every game and the
// car-park scene start from. A demonstration's flag left set would make the next replay loaded from
// the front end (an attract demo) keep the demonstration's game mode and play the demonstration.
void ResetGameModeFlags();
// 1 while a training demonstration replay runs / while the rolling (attract) demo runs. Written by
// the game starts.
extern int32_t gbGameDemo;
extern int32_t gbPlayingDemo;
// The player's controller bits of this tick (low 16 bits the buttons, kPad* in car_pad.h). Written
// by the touch input and the keyboard feed, and by the replay when it plays the player's stream.
extern int32_t controller_bits;
// The cheat switches (word 1 the super-fast car, word 6 the always-wanted and jump cheats): written
// by the cheats screen and the options, read by the cars, the police, the camera and the world.
inline constexpr int kCheatFlagWords = 7;
extern int32_t gCheatFlags[kCheatFlagWords];
// The cheats screen's plug flag and its frame-rate display switch; cleared at start-up.
extern int32_t do_plug;
extern int32_t g_FPS_Counter_Enabled;
// The night-darkness option: 0 (darkest) to 3; the level loader brightens the night light by it.
extern int32_t gNightBrightness;

// The landscape orientation the player chose in the options, as the drawing code needs it: 4 by
// default, 2 the other side (1, 2 or 4 in play). Set by the options record when it is loaded or
// defaulted (which start-up does before anything is drawn); 4 until then.
int GetGameOrientation();
void SetGameOrientation(int orientation);
// 1 while the player's car sinks in water (no shadow, lights or smoke for it). Written by the game loop.
extern int gSinking;

// Sound options of the options record, read by the sound layer: sound allowed at all (1 by
// default), the effects volume and the music volume (0 to 1, 1.0 by default), and whether channel
// and listener velocities are sent (0 by default). Written by the options.
extern int32_t gAllowSounds;
extern float gMasterVolume;
extern float gMusicVolume;
extern int32_t gUseDoppler;
// 1 from a game's initialisation to its exit (written by GameInit and GameExit): the sound
// engine's counted pause then stops the game's sounds and its resume restarts them.
extern int32_t gInGameSounds;
// Nonzero while the full-screen map is shown (written by the pause flow): the 3-D pass is skipped,
// and the sound engine keeps the music playing through a pause.
extern int32_t gbFullscreenMap;
// Frames drawn in this game: 1 and 2 after the initial frames, +1 per pass (written by the game
// loop and the game's set-up); the light flares stamp their lamps with it.
extern int DisplayedFrames;
