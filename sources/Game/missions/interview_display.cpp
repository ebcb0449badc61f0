/*
 * Keeps the state behind the interview's task sheet: texture pointers, strike-through lengths, the
 * help line due and the stopwatch's text. TaskStatus drives both the strike-throughs and the help
 * line. FindInterviewTextures has to come before HandleCrossouts, which does nothing until it has
 * the LINE texture's width.
 */
#include "Game/missions/interview_display.h"

#include <cstdio>
#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission_local.h"
#include "Game/vehicles/car_externals.h"
#include "Game/world/texture_details.h"

TEXTURE_DETAILS* gTasksTexture = nullptr;
TEXTURE_DETAILS* gLineTexture = nullptr;
TEXTURE_DETAILS* gCrossTexture = nullptr;
TEXTURE_DETAILS* gStopwatchTexture = nullptr;
int32_t CrossoutTimers[11] = {};

namespace {
constexpr int kLevelInterview = 4;
// The help line: the entry shown last (-1 at program start) and its appear countdown.
struct HelpState {
    int entry = -1;
    int countdown = 250;
} help;
}  // namespace

void ResetCrossouts() { std::memset(CrossoutTimers, 0, sizeof CrossoutTimers); }

void FindInterviewTextures() {
    gTasksTexture = GetTextureDetails("ELPAPEL");
    gLineTexture = GetTextureDetails("LINE");
    gCrossTexture = GetTextureDetails("CROSS");
    gStopwatchTexture = GetTextureDetails("STOPWATCH");
}

void HandleCrossouts() {
    if (GameLevel != kLevelInterview || !gLineTexture) return;
    for (int t = 0; t < 11; ++t) {
        if (!TaskStatus[t]) continue;
        CrossoutTimers[t] += 3;
        if (CrossoutTimers[t] > gLineTexture->width) CrossoutTimers[t] = gLineTexture->width;
    }
}

int HandleHelpMessages() {
    if (!MissionEasy()) return 0;
    int current = -1;
    for (int i = 0; i < 11; ++i)
        if (!TaskStatus[kHelpOrder[i].task]) {
            current = i;
            break;
        }
    if (current < 0) return 0;
    if (current != help.entry) {
        help.entry = current;
        help.countdown = 250;
    }
    // A new entry stays silent for 251 calls, 250 down to 0, and its text comes back from the
    // 252nd. Pinning the countdown at -1 afterwards keeps it from falling further.
    const int before = help.countdown--;
    if (before >= 0) return 0;
    help.countdown = -1;
    return kHelpOrder[current].text;
}

std::string StopwatchText() {
    int total = 0;
    // The hand runs from 0 to 4095 while the time falls from 90 seconds to 0: angle 0 gives 01:30,
    // angle 2048 gives 44.99, cut to 00:44.
    if (gStopwatchAngle <= 4095.0f && giInterviewState != kInterviewFailed)
        total = int(90.0f + float(int(gStopwatchAngle) & 4095) / 4095.0f * 60.0f * -1.5f);
    char text[16];
    std::snprintf(text, sizeof text, " %02d:%02d", total / 60, total % 60);
    return text;
}

std::string IviewTaskTextureName(int language, int difficulty) {
    static const char* const kPatterns[6] = {"%stasks_en", "%stasks_fr", "%stasks_de",
                                             "%stasks_it", "%stasks_is", "%stasks_jp"};
    char name[128];
    // An unknown language falls back to the first pattern. Language 1 with difficulty 1 ends up as
    // levels\iview\tasks\tasks_fr_easy.pvr.
    std::snprintf(name, sizeof name, language >= 0 && language < 6 ? kPatterns[language] : kPatterns[0],
                  "levels\\iview\\tasks\\");
    std::string s = name;
    if (difficulty == 0) s += "_orig";
    if (difficulty == 1) s += "_easy";
    return s + ".pvr";
}
