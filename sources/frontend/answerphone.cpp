#include "frontend/answerphone.h"

#include <cstdio>

#include "Game/missions/mission_ladder.h"
#include "Game/sound/game_sound.h"
#include "frontend/motel_scene.h"

namespace {
constexpr int kMessageSample = 7, kMessageChannel = 10, kMessageHz = 11025;
constexpr uint16_t kJoke = 0x04, kCarSelect = 0x08, kHeard = 0x10;
}  // namespace

ROOM_CHUNK* room_data = nullptr;
int current_message = 0;

std::string RoomMessageFile(const ROOM_CHUNK& option) {
    char name[64];
    if (option.flags & kJoke)
        std::snprintf(name, sizeof name, "audio/motel/joke%03d.wav", option.number > 3 ? 3 : int(option.number));
    else if (option.flags & kCarSelect)
        std::snprintf(name, sizeof name, "audio/motel/car%03d.wav", option.number <= 2 ? option.number + 1 : 3);
    else
        std::snprintf(name, sizeof name, "audio/motel/ans%03d.wav", int(option.number));
    return name;
}

int PlayRoomMessage(int index) {
    if (!room_data || index < 0 || index >= kRoomOptions) return 0;
    StopSound(kMessageChannel);
    ROOM_CHUNK& option = room_data[index];
    option.flags = uint16_t(option.flags | kHeard);
    if (!ChangeSample(RoomMessageFile(option).c_str(), kMessageSample)) return 0;
    return SimplePlaySound(kMessageSample, kMessageChannel, kMessageHz);
}

int PlayCurrentMessage() { return PlayRoomMessage(current_message); }
