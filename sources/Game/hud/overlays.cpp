// The per-level set-up of the overlay bars and map textures and the per-frame overlays: bar values
// and labels, the police indicators, the mini map, the speedometer and the radio caption.
#include "Game/hud/overlays.h"

#include <cstdio>
#include <cstdlib>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/mission_timer.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/level_overlays.h"
#include "Game/hud/map_draw.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/text_print.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_routing.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/director.h"
#include "Game/shell/frontend_loop.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/texture_details.h"
#include "SoundEngine/CSoundManager.h"

// These stay null when InitOverlays does not find the texture, so users must allow for that.
TEXTURE_DETAILS* gMapTexture = nullptr;
TEXTURE_DETAILS* gFullscreenMapTexture = nullptr;
TEXTURE_DETAILS* gDotTexture = nullptr;
int32_t overlay_last_x = -1, overlay_last_y = -1;

namespace {
constexpr int kFelonySeen = 682;   // from this rating the police hunt the player
// A negative row means there is no text; LabelFrom then leaves the bar alone.
int DamageText = -1, FelonyText = -1, OpponentText = -1;   // ZmsVars rows of the bar labels

bool NoDamageCheat() { return gCheatFlags[3] != 0; }

// Size, zero value and active flag are the same for each bar. The "?" label stands until LabelFrom
// finds a text.
void SetBar(OVERLAY_BAR& bar, float x, float y, float maximum, float r, float g, float b, int flags) {
    bar = {x, y, 165.0f, 18.0f, 0.0f, maximum, r, g, b, "?", flags, 1};
}

void LabelFrom(OVERLAY_BAR& bar, int row) {
    if (row < 0) return;
    if (const char* text = GetStringMissionVariable(row)) bar.label = text;
}

// Needs a maximum other than zero, and does not cap the value at the maximum as
// DrawPercentageBar_NEW does.
float Ratio(const OVERLAY_BAR& bar) { return bar.value / bar.maximum; }
}  // namespace

void InitOverlays() {
    map_flash_timer = 0;
    arrow_phase = 0;
    overlay_last_x = overlay_last_y = -1;
    // Switched off first because the mission type decides below whether they return; otherwise a
    // bar from the previous level would stay. The damage bar needs no reset, since DisplayOverlays
    // leaves it out under the no-damage cheat.
    FelonyBar.active = 0;
    OpponentBar.active = 0;
    if (!NoDamageCheat()) SetBar(DamageBar, 16, 30, float(MaxPlayerDamage), 255, 0, 0, 0);
    DamageText = GetVariableIndex("DAMAGEBAR");
    FelonyText = GetVariableIndex("FELONYBAR");
    OpponentText = GetVariableIndex("OPPONENTBAR");
    const int type = global_score.type;
    const bool no_felony = type == 1 || type == 2 || type == 3 || type == 4 || type == 6 || type == 7 || type == 11;
    if (!no_felony) SetBar(FelonyBar, 16, 75, 4095, 0, 0, 255, 0);
    // Ramming takes precedence over crates, and DisplayOverlays picks the bar's value in the same
    // order. Keep the two in step, or hits would be measured against the crate maximum.
    if (gChaseRamMode) SetBar(OpponentBar, 624, 30, float(gChaseModeHitsRequired), 0, 255, 0, 2);
    else if (gDoCrates) SetBar(OpponentBar, 624, 30, 80, 0, 255, 0, 2);
    gMapTexture = GetTextureDetails("MAP_X");
    gDotTexture = GetTextureDetails("DOT");
    if (gDebugLogKeyFatalError) {
        if (!gMapTexture) LogText("InitOverlays: texture MAP_X not found, the maps cannot be shown");
        if (!gDotTexture) LogText("InitOverlays: texture DOT not found");
    }
    // WayPen derives the navigator line's green from these scales; at zero it stores the darkest
    // value, 155.
    gMapDotScale = gFSMDotScale = 0.0f;
    gFullscreenMapTexture = gMapTexture;
}

// Turns each pursuing police car's offset into the player's own axes, where rz is positive ahead,
// and marks those behind the player.
void DrawCopIndicators() {
    const _CAR_DATA& player = car_data[0];
    const int h = player.heading & 4095;
    // 64-bit because an offset times a table value can exceed 32 bits: 1,000,000 * 4096 is already
    // over 4 billion. The tables count 4096 as one, hence the shift by 12, with 2048 added to
    // round.
    const int64_t sin = int_sintab[h], cos = int_sintab[(h + 1024) & 4095];
    for (int i = 0; i < 64; ++i) {
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[i];
        if (ai.state == 0 || ai.cop_slot == 0) continue;
        // Record i is matched with car i + 1, car 0 being the player.
        const _CAR_DATA& car = car_data[i + 1];
        const int64_t dx = int64_t(car.world_pos[0]) - player.world_pos[0];
        const int64_t dz = int64_t(car.world_pos[2]) - player.world_pos[2];
        const int64_t rx = (dx * cos - dz * sin + 2048) >> 12;
        const int64_t rz = (dz * cos + dx * sin + 2048) >> 12;
        const int64_t q = 3 * rx / 4;
        // Being strictly greater than a magnitude, -rz is positive here, so the division is
        // defined and the first result stays within 266 either way. For rx = 4000 and rz = -6000,
        // q is 3000, which gives 133 and 262128 / 1350 = 194. The second number shrinks with
        // distance, from at most 436.
        if (-rz > std::llabs(q) && ai.state == kAiPursuit)
            CopIndicator_NEW(int(266 * q / -rz), int(262128 / ((-rz >> 3) + 600)));
    }
}

// Labels, map centre and bar values are refreshed first, because the drawing further down reads
// them. Nothing is refreshed or drawn while the director is active or rendering input is unwanted.
void DisplayOverlays() {
    const int level = GameLevel == 7 ? 0 : GameLevel;
    if (Director.mode != 0 || IsDontWantRenderInput()) return;
    if (DamageText >= 0 && !NoDamageCheat()) LabelFrom(DamageBar, DamageText);
    LabelFrom(FelonyBar, FelonyText);
    LabelFrom(OpponentBar, OpponentText);

    const int w = display_width, h = display_height;
    const float s = screen_scale;
    // Must come before DrawOverlayMap, as ConvertWorldToMap and GetOverlayMapCoord place things
    // around this centre. A display height of 480 at scale 1 gives 380 - 200 - 6 = 174.
    overlay_map_y_centre = float(h / 2) + (float(h) / 480.0f * 380.0f - float(h / 2)) * s - 200.0f - 6.0f;
    overlay_map_x_centre = 480.0f - (float(w / 2) + (float(w) / 640.0f * 540.0f - float(w / 2)) * s) - 23.0f - 6.0f;

    float v = 0.0f;
    // The getter's value only lasts when neither mode below applies, since both overwrite it.
    if (OpponentBarHackGetter(&v)) OpponentBar.value = v;
    if (gChaseRamMode) OpponentBar.value = float(gChaseModeHits);
    else if (gDoCrates) OpponentBar.value = float(ExBoxDamage);
    // Mission type 5 shows a constant 682, the rating from which the hunt starts, or about a sixth
    // of the bar. On levels above 3 the value is left as it was.
    if (level >= 0 && level <= 3) FelonyBar.value = global_score.type == 5 ? 682.0f : float(FelonyRating);
    if (!NoDamageCheat()) DamageBar.value = float(gPlayerCarDamage);

    if (gDrawMap && gRecordTraining == 0 && !GamePaused) {
        if (CopsCanSeePlayer && FelonyRating >= kFelonySeen && !gDoRearViewMirror) DrawCopIndicators();
        DrawOverlayMap();
        const int speed = car_data[0].speed;
        // Above 200 the digits' green and blue cycle, so they flash between red and white.
        const int digits = speed > 200 ? (game_frame * 4) % 256 : 255;
        // Multiplying before dividing keeps the precision in whole numbers: a speed of 250 is
        // passed as 75. The digits' cycle advances 4 per frame and so repeats after 64 frames.
        CHudRender_RenderSpeedometer(0.0f, speed * 3 / 10, digits);
    }
    const int type = global_score.type;
    // Training, interview and demo show the damage bar only in mission types 6 and 11, and never
    // the felony or opponent bar.
    if (gDoTraining || gDoInterview || gbGameDemo) {
        if ((type == 6 || type == 11) && !NoDamageCheat()) {
            DamageBar.maximum = float(MaxPlayerDamage);
            if (DamageBar.active) CHudRender_RenderDamageBar(Ratio(DamageBar), DamageBar.label);
        }
    } else {
        if (!NoDamageCheat()) {
            // Taken anew each frame so that the ratio follows a changed damage limit.
            DamageBar.maximum = float(MaxPlayerDamage);
            if (DamageBar.active) CHudRender_RenderDamageBar(Ratio(DamageBar), DamageBar.label);
        }
        if (IfCopsCanPursuit() && FelonyBar.active) CHudRender_RenderFelonyBar(Ratio(FelonyBar), FelonyBar.label);
        if (OpponentBar.active) CHudRender_RenderDamageBar2(Ratio(OpponentBar), OpponentBar.label);
    }
    // The bars above were drawn from ratio and label alone, so this layout does not affect them.
    // It replaces the one SetBar stored, for code that draws from the records.
    DamageBar.width = FelonyBar.width = OpponentBar.width = 130.0f;
    DamageBar.x = 400, DamageBar.y = 20;
    FelonyBar.x = 400, FelonyBar.y = 50;
    OpponentBar.x = 140, OpponentBar.y = 170;

    CHudRender_RenderRadio(getCurRadioStation());
}

const char* getCurRadioStation() {
    const int playlist = gCurrentPlaylist;
    // Text 2 stands in when no playlist is chosen or the resume counter is not negative. Otherwise
    // playlist 3, for example, takes text 343.
    return (playlist <= 0 || g_iResumeCounter >= 0) ? GetStringByID(2) : GetStringByID(playlist + 340);
}

void DrawRadio() { CHudRender_RenderRadio(getCurRadioStation()); }

// Training hides the control, except on level 4.
int IsNeedTouchCruiseControl() { return (gDoTraining == 0 || GameLevel == 4) ? 1 : 0; }

// The same three conditions under which DisplayOverlays draws the map and speedometer; a change to
// one belongs in the other.
int IsNeedDrawSpeedoCruiseControl() { return (gDrawMap && gRecordTraining == 0 && GamePaused == 0) ? 1 : 0; }

namespace {
constexpr uint32_t kTimeSet = 8;   // a timer's flags word once it holds a time

std::string Format(const char* format, auto... args) {
    // Longer results are cut to 159 characters and still end properly, because snprintf keeps room
    // for the terminator.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Replaces a missing text with an empty one, since a null must not reach a %s in Format.
const char* Str(int id) {
    const char* s = GetStringByID(id);
    return s ? s : "";
}

// The whole flags word must equal kTimeSet; a word with further bits set counts as no record. The
// entry may be null.
bool RecordSet(const HIGH_SCORE_ENTRY* entry) { return entry && uint32_t(entry->time.flags) == kTimeSet; }
std::string Clock(const MISSION_TIMER& t) { return Format("%02d:%02d", t.minutes, t.seconds); }
}  // namespace

// Collects the texts without drawing them; DrawGameSpecificOverlays writes them in list order.
// Mission types without a case give an empty list. French puts a space before the colon, hence the
// paired formats.
std::vector<OVERLAY_TEXT> GameSpecificOverlayTexts() {
    const bool french = GetCurrentStringMngPack() == 1;
    const char* caption_format = french ? "%s : " : "%s: ";
    const char* no_time_format = french ? "%s : --:--" : "%s: --:--";
    const char* time_format = french ? "%s : %02d:%02d" : "%s: %02d:%02d";
    const char* carnage_format = french ? "%s :" : "%s:";
    std::vector<OVERLAY_TEXT> out;
    auto caption = [&](int x, int y, std::string text, int mode = 0) { out.push_back({x, y, std::move(text), mode, 255, 255, 128}); };
    auto white = [&](int x, int y, std::string text, int mode = 0) { out.push_back({x, y, std::move(text), mode, 255, 255, 255}); };
    auto record_time = [&](int id) {
        return RecordSet(record_race)
                   ? Format(time_format, Str(id), record_race->time.minutes, record_race->time.seconds)
                   : Format(no_time_format, Str(id));
    };
    switch (global_score.type) {
    case 1:
        caption(630, 160, Str(34), 2);
        white(630, 185, Format("%d/%d", mission.cones_hit, mission.cone_count), 2);
        caption(10, 160, Str(185));
        caption(10, 195, Format(caption_format, Str(34)));
        // The score has no marker of its own: it counts as present when the record's time is set.
        caption(120, 195, RecordSet(record_race) ? Format("%d", record_race->score) : std::string("-"));
        caption(10, 220, Format(caption_format, Str(186)));
        caption(120, 220, RecordSet(record_race) ? Clock(record_race->time) : std::string("--:--"));
        break;
    case 2: {
        caption(630, 160, Str(190), 2);
        const CHECKPOINT_DATA* c = mission.checkpoint;
        // Without a checkpoint record the counter reads 0/0.
        white(630, 185, Format("%d/%d", c ? c->index : 0, c ? c->count : 0), 2);
        caption(10, 160, record_time(185));
        break;
    }
    case 3:
        caption(10, 160, record_time(185));
        break;
    case 6:
    case 11: {
        caption(460, 170, Str(191));
        // Type 6 has text 399 in place of a lap total, while type 11 shows gNumLaps.
        white(570, 170, global_score.type == 6 ? Format("%d/%s", gLapCount, Str(399)) : Format("%d/%d", gLapCount, gNumLaps));
        caption(460, 200, Format(caption_format, Str(187)));
        caption(570, 200, uint32_t(last_lap.flags) == kTimeSet ? Clock(last_lap) : std::string("--:--"));
        caption(460, 225, Format(caption_format, Str(185)));
        caption(570, 225, best_lap && uint32_t(best_lap->flags) == kTimeSet ? Clock(*best_lap) : std::string("--:--"));
        caption(16, 175, Str(182));
        caption(16, 200, Format(caption_format, Str(188)));
        caption(126, 200, RecordSet(record_lap) ? Clock(record_lap->time) : std::string("--:--"));
        caption(16, 225, Format(caption_format, Str(189)));
        caption(126, 225, RecordSet(record_race) ? Clock(record_race->time) : std::string("--:--"));
        break;
    }
    case 7: {
        caption(630, 200, Format(carnage_format, Str(193)), 2);
        // This text is copied into the list before the second call below, so it does not matter if
        // both return the same buffer.
        const char* money = GetLangStringByValue(carnage_score);
        white(630, 230, money ? money : "", 2);
        caption(16, 170, Str(400));
        caption(16, 200, Format(carnage_format, Str(193)));
        const char* best = GetLangStringByValue(RecordSet(record_race) ? record_race->score : 0);
        caption(16, 230, best ? best : "");
        break;
    }
    default:
        break;
    }
    return out;
}

void DrawGameSpecificOverlays() {
    for (const OVERLAY_TEXT& t : GameSpecificOverlayTexts())
        WriteDropShadowedString(t.x, t.y, t.text.c_str(), 0, t.mode, t.r, t.g, t.b);
}

// Draws a framed bar centred across the screen, with y as the distance of its lower edge from the
// bottom in display pixels before scaling. At 640 by 480, scale 1 and y = 20, it is 260 by 16
// pixels with its top at 444.
void DrawHitBar(float fraction, float y, int type) {
    const float w = float(display_width), h = float(display_height), s = screen_scale;
    const float bw = 0.40625f * w * s, bh = h / 30.0f * s;
    // The screen's halves are whole pixels, as for the mini map's centre.
    const float half_w = float(display_width / 2), half_h = float(display_height / 2);
    const float left = half_w - bw / 2;
    const float top = half_h + s * (half_h - (h / 30 + y));
    DrawQuad_NEW(left - 1, top - 1, bw + 2, 1, 0x7F7F7F);
    DrawQuad_NEW(left - 1, top + bh, bw + 2, 1, 0x7F7F7F);
    DrawQuad_NEW(left - 1, top, 1, bh, 0x7F7F7F);
    DrawQuad_NEW(left + bw, top, 1, bh, 0x7F7F7F);
    // Another type gets the empty frame only; the check also keeps the index into edge and mid
    // within three entries.
    if (type < 0 || type > 2) return;
    // Per type the outer edges take 64 and the middle line 255 in the type's own component.
    uint8_t edge[3] = {0, 0, 0}, mid[3] = {0, 0, 0};
    edge[type] = 64;
    mid[type] = 255;
    // Capped at the full width so that a fraction above 1 does not run past the frame; 0.5 of a
    // 260 pixel bar fills 130.
    const float fill = bw * (fraction < 1.0f ? fraction : 1.0f);
    const float half = bh / 2;
    // Upper: (x, y) and (x + w, y) on the outer edge, the middle-line corners below.
    DrawGouraudQuad_NEW(left, top, fill, half, edge[0], edge[1], edge[2], mid[0], mid[1], mid[2], mid[0], mid[1],
                        mid[2], edge[0], edge[1], edge[2]);
    // The lower half mirrors the upper one, so the bright line runs along the middle and both
    // outer edges are dark.
    DrawGouraudQuad_NEW(left, top + half, fill, half, mid[0], mid[1], mid[2], edge[0], edge[1], edge[2], edge[0],
                        edge[1], edge[2], mid[0], mid[1], mid[2]);
}
