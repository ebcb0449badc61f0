// The display layer: stands in for the SDL 1.2 video calls of the drawing system on desktop Linux,
// where SDL 1.2 cannot make an OpenGL ES context. The game draws into an offscreen 320 x 480
// portrait surface (colour + depth) of a GLES 1.1 context made with EGL; each buffer swap shows
// that surface turned a quarter turn in a 480 x 320 landscape window, as a phone held sideways.
// Mouse events in the window come back as finger 0 at portrait positions. The window may show the
// 480 x 320 picture at a whole-number scale (each game pixel a square of scale x scale window
// pixels): the game still draws 320 x 480 and the mouse positions are divided back. With no display
// (tests, CI) it uses SDL's dummy drivers and EGL's surfaceless platform with the same surface.
// Game thread only; the GL context is current on the game thread from Display_SetVideoMode on.
#pragma once
#include <SDL/SDL.h>
#include <cstdint>

inline constexpr int kSurfaceWidth = 320;    // portrait surface the game draws into
inline constexpr int kSurfaceHeight = 480;
inline constexpr int kWindowWidth = 480;     // landscape picture the window shows (at scale 1)
inline constexpr int kWindowHeight = 320;
inline constexpr int kMaxWindowScale = 8;
// The environment variable that sets the window's scale (a whole number from 1 to 8).
inline constexpr const char* kWindowScaleVariable = "GAME_WINDOW_SCALE";
// Headless only: "1" draws into a one-pixel surface, for runs that never read the picture (the
// draw calls all run; the software rasteriser is spared the pixels). Read when the surface opens.
inline constexpr const char* kPictureUnreadVariable = "GAME_PICTURE_UNREAD";
inline constexpr int kGLAttrContextMajorVersion = 17;   // attribute number the drawing code passes

// SDL_Init: headless when SDL_VIDEODRIVER is "dummy" or Display_ForceHeadless(true) was called;
// headless sets SDL's dummy video and audio drivers (the old values come back at
// Display_Shutdown). Otherwise video needs an X display: when DISPLAY is unset or its server
// cannot be reached, prints "no display; set SDL_VIDEODRIVER=dummy to run without a window" on
// the standard error stream and fails (never falls back on the headless display unasked).
// 0 on success, -1 on failure (Display_GetError says why). A second call only starts the further
// SDL subsystems asked for.
int Display_Init(uint32_t sdl_flags);
// SDL_GL_SetAttribute: only the context's major version is kept (1, the default, for OpenGL ES
// 1.x; any other makes Display_SetVideoMode fail). Other attributes are ignored. 0.
int Display_GL_SetAttribute(int attribute, int value);
// SDL_SetVideoMode with SDL_OPENGL: opens the window (or the headless display), makes the GLES 1.1
// context current and binds the offscreen surface. `width` x `height` is the portrait surface.
// The window is 480 x 320 times Display_ChooseScale of GAME_WINDOW_SCALE and the screen's size
// (headless: of GAME_WINDOW_SCALE alone, so 1 unless it is set).
// Any other surface size fails; `bits_per_pixel` and `flags` are not read (the window is a plain
// SDL window of the screen's depth, whose pixels the swap writes). A second call keeps the open window and context. False on failure
// (Display_GetError says why), with the EGL/GL objects released; Display_Shutdown still closes SDL.
bool Display_SetVideoMode(int width, int height, int bits_per_pixel, uint32_t flags);
// SDL_GetError, extended with the EGL and GL failures of this layer.
const char* Display_GetError();
// SDL_WM_SetCaption.
void Display_SetCaption(const char* title, const char* icon);
// SDL_GL_SwapBuffers: shows the surface turned in the window (scaled up, nearest pixel): the
// surface is read back, turned and scaled on the processor into the window's pixels and put into
// the window in one transfer; it does not wait for the display's refresh (the frame loops' tick
// waits pace them). Headless it finishes the frame and never waits. The game's GL state and the
// surface binding are as they were afterwards.
void Display_SwapBuffers();
// SDL_PollEvent, with mouse events remapped: a press or release, and motion while a button is
// held, become finger 0 (`which` 0) at portrait positions (Display_MouseToPortrait at the
// window's scale; relative motion turned alike and divided by the scale); wheel
// buttons (4, 5) and motion with no button (or only a wheel bit) are dropped. Other events pass
// unchanged. 1 when an event was stored, else 0 (also for a null `event`).
int Display_PollEvent(SDL_Event* event);
// SDL_WaitEvent: waits until Display_PollEvent has an event and stores it; 1, or 0 for a null
// `event`. Polls every 2 ms (SDL 1.2's own wait polls every 10 ms).
int Display_WaitEvent(SDL_Event* event);
// Closes the window, the context and the SDL subsystems Display_Init started; a later
// Display_Init / Display_SetVideoMode opens afresh.
void Display_Shutdown();

// Window (landscape) position to portrait position: the exact inverse of the event pump's turn
// (portrait (x, y) is landscape (y, 320 - x)), so px = 320 - wy, py = wx. A position outside the
// window is first held at its edge, so px is 1 to 320 and py 0 to 479.
void Display_WindowToPortrait(int wx, int wy, int* px, int* py);

// A window position at `scale` (window pixels per game pixel) to portrait: the window position
// divided by the scale (rounded down), then Display_WindowToPortrait. A scale below 1 counts as 1.
void Display_MouseToPortrait(int wx, int wy, int scale, int* px, int* py);

// The window's scale from the GAME_WINDOW_SCALE setting (null: unset) and the screen's size in
// pixels (0 or less: not known). A setting that is a whole number from 1 to 8 is used as it is;
// otherwise the largest scale whose window fits in nine tenths of the screen's width and height,
// and 1 when the screen is not known or too small. `rejected`, when given, is set when a setting
// was given but is not such a number (the caller says so: Display_SetVideoMode prints
// "GAME_WINDOW_SCALE must be a whole number from 1 to 8; the window fits the screen" on the
// standard error stream).
int Display_ChooseScale(const char* setting, int screen_width, int screen_height, bool* rejected = nullptr);
// The open window's scale (1 while closed and headless unless GAME_WINDOW_SCALE was set).
int Display_WindowScale();

// For tests and tools: run headless even when a display exists (call before Display_Init).
void Display_ForceHeadless(bool headless);
bool Display_IsHeadless();
// True once Display_SetVideoMode succeeded and until Display_Shutdown.
bool Display_IsOpen();
// Reads the 320 x 480 surface as RGBA, top row first (kSurfaceWidth * kSurfaceHeight * 4 bytes);
// leaves the GL framebuffer binding as it was. False while not open, for a null `out`, or when the
// surface is unread (GAME_PICTURE_UNREAD), with the reason in Display_GetError.
bool Display_ReadSurfaceRGBA(uint8_t* out);
