// Application state of the program's entry point: the quit flag every loop tests and the logical
// display size. Written by start-up and the event pump on the game thread.
#pragma once

extern int g_bAppExit;        // 1 once the platform asked the application to quit; never cleared
extern int display_width;     // logical landscape display: 480
extern int display_height;    // 320
extern int display_depth;     // 16
