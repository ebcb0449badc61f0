// Application state of the program's entry point: the quit flag every loop tests, the running
// game's flag, the process exit status and the logical display size. Written by start-up, the
// event pump, the game starts and the game on the game thread.
#pragma once

extern int g_bAppExit;        // 1 once the platform asked the application to quit; never cleared
extern int quit;              // 1 while the current game is to go on; 0 at start-up; a step that ends
                              // the game clears it and the frame loop stops after that tick
extern int exit_code;         // the process exit status main returns; 0 at start, 100 when a game
                              // ends in certain ways (a sunk car, a replayed chase played out)
extern int display_width;     // logical landscape display: 480
extern int display_height;    // 320
extern int display_depth;     // 16
