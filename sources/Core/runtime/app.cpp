/*
 * Defines the application state, holding these values until start-up changes them.
 */
#include "Core/runtime/app.h"

int g_bAppExit = 0;
int quit = 0;
int exit_code = 0;
int display_width = 480;
int display_height = 320;
int display_depth = 16;
