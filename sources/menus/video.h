// Full-screen video: PlayRender plays the opening video through the video library
// (platform/video/cinema.h) in its own event loop and draws over each picture, with OpenGL ES, the
// current subtitle line and a skip button that shows for 2 s after a touch. Also the textured-quad
// drawer of that overlay and the installer of the video library's hooks. Game thread only.
#pragma once

struct _tag_ImageTexture_GL;

// PlayRender(video, variant), declared with the front end's entry points (menus/front_end.h):
// plays video `video` (only 0, the opening video, plays: any other returns at once) with variant
// `variant` (< 0: none) from "<data root>videos/render%02d.mp4" or ".../render%02d_a%03d.mp4", and
// its subtitles from the ".srt" file of the same name. Returns when the video ends, the player
// presses the skip button or the platform asks the program to quit (the quit request is put back
// in the event queue for the front end's pump). A missing,
// damaged or unsupported video is skipped (the video library logs it).

// One quad (x, y) to (x + w, y + h) in the current 2-D projection, texture t's texels mapped one to
// one from its corner (texture coordinates w / t.width, h / t.height), opaque white. Binds t's
// texture and sets the three array pointers; enables nothing. Nothing for a null t.
void DrawTextureQuad(float x, float y, float w, float h, const _tag_ImageTexture_GL* t);

// Where a subtitle text is split into two lines: 0 for one line (44 characters or fewer, or no
// space to split at), else the index of the space that begins the second line: 45 when that is a
// space, else the last space below 45.
int SubtitleSplitIndex(const char* text);
// 0 when `s` is shorter than n characters, else the index of the last space at or before n (0 when
// there is none). Not called by the game.
int GetLastSpaceIndex(const char* s, int n);


// The skip area on the 320 x 480 portrait surface (touch positions), inclusive.
inline constexpr int kSkipAreaLeft = 271, kSkipAreaRight = 309, kSkipAreaTop = 11, kSkipAreaBottom = 79;
