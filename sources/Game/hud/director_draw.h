// The film director's drawing, once per displayed frame after the overlays: its icon menu along the
// top of the screen and the blinking demonstration caption. Reads the director's record
// (Game/replay/director.h); the only change it makes is mode 3's fall back to the menu when no
// waypoints exist. Game thread only.
#pragma once

struct TEXTURE_DETAILS;

// Nothing while the overlays are hidden; the menu in the menu, playback, fast-forward, step and
// edit modes (mode 3 only with waypoints: without them it switches to mode 1 with item 2), then
// the caption.
void DrawReplayInterface();
// The sub-menus from the selection's up to the top row, the row from item 1, the row from item 27.
void DrawReplayMenu();
// The row (along `link`) or sub-menu (along `link_alt`, when `first` heads one) from item `first`:
// 90 x 90 squares at x = 16 + 98 column, y = 16 + 98 row, orange (dark orange when disabled), the
// icon when it has one; the selected item is framed in white.
void DrawReplaySubMenu(int first);
// The caption string 238 in red at its place while caption_on is set and caption_count is below 32.
void DisplayDemonstration();
// The texture's rectangle drawn at the 640 x 480 design position (x, y) scaled by (x_scale, y_scale)
// and tinted by `colour` (0xRRGGBB), opaque; nothing without a texture.
void DrawScaledTexturedQuadSize(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* texture,
                                unsigned colour);
