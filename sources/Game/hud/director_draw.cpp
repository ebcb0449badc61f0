/*
 * Turns the Director record into the icon menu and the caption. DrawReplayInterface decides by
 * mode whether the menu appears, DrawReplayMenu finds which rows are open by climbing from the
 * selected item, and DrawReplaySubMenu follows the links of one row. Items are looked up by id,
 * and id 0 ends a chain.
 */
#include "Game/hud/director_draw.h"

#include "Core/runtime/app.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/texture_details_types.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/text_print.h"
#include "Game/replay/director.h"
#include "Game/shell/screen_utils.h"

namespace {

constexpr int DIRTEXT_DEMONSTRATION = 238;
constexpr int kMenuPalette = 27;
constexpr float kIconSize = 90.0f, kIconStep = 98.0f, kIconMargin = 16.0f, kFrame = 3.0f;
constexpr unsigned kOrange = 0xFF8B00, kDarkOrange = 0x804500, kSelectionFrame = 0xFFFFFF;
constexpr int kMaxItems = 64;   // a row is walked at most this far (a looped table)

// Where the caption goes, by caption_place: x, y on the 640 x 480 text screen and the justification.
struct CaptionPlace {
    int x, y, flags;
};
// Flag 2 goes with the right-hand x of 624 and flag 32 with the lower y of 464, so the corner that
// has both carries 34.
constexpr CaptionPlace kCaptionPlaces[5] = {{16, 16, 0}, {624, 16, 2}, {16, 464, 32}, {624, 464, 34}, {320, 240, 1}};

void DrawItem(const REPLAY_MENU_ITEM& item) {
    const float x = kIconMargin + kIconStep * float(item.column);
    const float y = kIconMargin + kIconStep * float(item.row);
    // The frame is a 96 x 96 quad, 3 wider on each side; it must come before the square, which
    // covers all but its border.
    if (item.id == Director.menu_item)
        DrawQuad(x - kFrame, y - kFrame, kIconSize + 2 * kFrame, kIconSize + 2 * kFrame, kSelectionFrame);
    const unsigned colour = (item.flags & kMenuDisabled) ? kDarkOrange : kOrange;
    // One is added to the size fields before dividing: a width of 63 gives 90 / 64 = 1.40625, and
    // a width of 0 does not divide by zero.
    if (item.icon)
        DrawScaledTexturedQuadSize(x, y, kIconSize / (float(item.icon->width) + 1.0f),
                                   kIconSize / (float(item.icon->height) + 1.0f), item.icon, colour);
    else
        DrawQuad(x, y, kIconSize, kIconSize, colour);
}

}  // namespace

void DrawScaledTexturedQuadSize(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* texture,
                                unsigned colour) {
    if (!texture) return;
    // The 640 x 480 design position scaled to the screen about its centre; the texel scales are
    // both relative to the width.
    const float W = float(display_width), H = float(display_height), S = screen_scale;
    // With W = 960 and S = 0.5, x = 16 becomes 960 * (0.5 + (0.025 - 0.5) * 0.5) = 252.
    const float sx = W * (0.5f + (x / 640.0f - 0.5f) * S), sy = H * (0.5f + (y / 480.0f - 0.5f) * S);
    DrawTexturedQuad(sx, sy, x_scale * S * W / 640.0f, y_scale * S * W / 640.0f, texture, int(colour >> 16 & 0xFF),
                     int(colour >> 8 & 0xFF), int(colour & 0xFF), 0);
}

void DrawReplaySubMenu(int first) {
    const REPLAY_MENU_ITEM* head = GetMenuItemPtr(first);
    if (!head) return;
    // The head alone decides which link the whole walk follows; flags on later items do not change
    // it.
    const bool down = head->flags & kMenuSubMenuHead;
    const REPLAY_MENU_ITEM* item = head;
    for (int n = 0; item && n < kMaxItems; ++n) {
        DrawItem(*item);
        const int next = down ? item->link_alt : item->link;
        item = next ? GetMenuItemPtr(next) : nullptr;
    }
}

void DrawReplayMenu() {
    SwapPalette(kMenuPalette);
    if (const REPLAY_MENU_ITEM* selected = GetMenuItemPtr(Director.menu_item)) {
        // Rows are drawn from the innermost outwards, so an outer row covers an inner one where
        // they overlap. A parent of 0 or an unknown id ends the climb.
        int head = selected->parent;
        for (int n = 0; head != 0 && n < kMaxItems; ++n) {
            DrawReplaySubMenu(head);
            const REPLAY_MENU_ITEM* up = GetMenuItemPtr(head);
            head = up ? up->parent : 0;
        }
    }
    DrawReplaySubMenu(1);
    DrawReplaySubMenu(27);
}

void DisplayDemonstration() {
    if (!Director.caption_on || Director.caption_count >= 32) return;
    // A place outside 0 to 4 falls back to entry 4, the centre.
    const int place = Director.caption_place >= 0 && Director.caption_place < 5 ? Director.caption_place : 4;
    const CaptionPlace& p = kCaptionPlaces[place];
    const char* text = GetStringByID(DIRTEXT_DEMONSTRATION);
    WriteDropShadowedString(p.x, p.y, text ? text : "", 0, p.flags, 255, 0, 0);
}

void DrawReplayInterface() {
    if (bOverlaysDisabled) return;
    switch (Director.mode) {
    case 1:
    case 4:
    case 6:
    case 8:
    case 9:
    case 10:
    case 12: DrawReplayMenu(); break;
    case 3:
        if (Director.waypoints && Director.waypoint_count > 0)
            DrawReplayMenu();
        else
            SetDirectorMode(1, 2, 0);
        // The fallback frame draws no menu, but the caption below still follows.
        break;
    case 5:
        SetTextColour(255, 255, 255);
        DrawReplayMenu();
        break;
    default: break;
    }
    DisplayDemonstration();
}
