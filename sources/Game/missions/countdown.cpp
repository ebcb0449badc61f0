/*
 * Steps a word and its frame counter once per tick and lets the drawing read the same pair. A
 * frame of 0 means idle, so both entry points then do nothing.
 */
#include "Game/missions/countdown.h"

#include "Core/runtime/log.h"
#include "Core/shared/mission_record.h"
#include "Game/missions/mission_draw.h"
#include "Game/vehicles/car_sound.h"

TEXT3D text3d = {0, 0};

namespace {
constexpr int32_t kObjectiveDone = 0x7FFF;   // the running objective complete
constexpr int kLastCountWord = 2, kGoWord = 3;
constexpr int kCountSample = 16, kGoSample = 17, kCountdownChannel = 16;
constexpr int kSoundFrame = 2, kWordFrames = 30;
}  // namespace

void Handle3dText() {
    if (text3d.frame == 0) return;
    ++text3d.frame;
    const int word = text3d.word;
    if (text3d.frame == kSoundFrame && word >= 0 && word <= kGoWord)
        SimulationSound().PlaySound(word == kGoWord ? kGoSample : kCountSample, kCountdownChannel, -1);
    // A word starts at frame 1 and is replaced on reaching 30, after 29 ticks. Its successor
    // restarts at 1, so the sound at frame 2 comes one tick later.
    if (text3d.frame != kWordFrames) return;
    if (word >= 0 && word <= kLastCountWord) {
        text3d.word = word + 1;
        text3d.frame = 1;
        if (text3d.word == kGoWord) {
            if (gDebugLogKeyMission) LogTextF("Go 3D -> OBJECTIVE_COMPLETE");
            mission.objective = kObjectiveDone;
        }
    } else if (word == kGoWord) {
        text3d.frame = 0;
    }
}

void DrawWord(int word) {
    if (MissionDrawHooks().draw_word) MissionDrawHooks().draw_word(word);
}

void Draw3dText() {
    if (text3d.frame != 0) DrawWord(text3d.word);
}
