#include "frontend/answerphone.h"

#include <algorithm>
#include <cstdio>

#include "Core/runtime/string_engine.h"
#include "Game/missions/mission_ladder.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/keys.h"
#include "Game/sound/game_sound.h"
#include "Game/world/texture_details.h"
#include "frontend/fe_menu.h"
#include "frontend/motel_room.h"
#include "frontend/motel_scene.h"
#include "saves/game_data.h"

namespace {
constexpr int kMessageSample = 7, kMessageChannel = 10, kMessageHz = 11025;
constexpr uint16_t kEmpty = 0x01, kJoke = 0x04, kCarSelect = 0x08, kHeard = 0x10;

// The answering machine's screen of the motel room.
constexpr int kEscapeKey = 1, kReturnKey = 28, kLeftKey = 203, kRightKey = 205;
constexpr int kIcons = 4, kPreviousIcon = 0, kReplayIcon = 1, kNextIcon = 2, kAcceptIcon = 3;
// The caption of each icon: hear the previous message, replay it, hear the next, accept the mission.
constexpr int kIconCaptions[kIcons] = {137, 138, 139, 140};
constexpr int kIconX[kIcons] = {142, 242, 342, 442};
constexpr int kIconY = 350;
constexpr int kCountSample = 3;   // samples 3 to 6: one to four new messages
constexpr int kRoomView = 4, kMachineView = 9;

struct Answerphone {
    const TEXTURE_DETAILS* ffwd = nullptr;
    const TEXTURE_DETAILS* play = nullptr;
    const TEXTURE_DETAILS* accept = nullptr;
    int highlighted = kReplayIcon;
    int pulse = 50, pulse_step = 20;   // the highlighted icon's grey level and its step per frame
    int messages = 0;                  // the room's options before its first empty one
};
Answerphone phone;
MOTEL_TEXT phone_texts[] = {{320, 430, 1, "", 255, 255, 255}, {-1, -1, 0, nullptr, 255, 255, 255}};

// The four icons, each with its shadow first; the highlighted one pulses.
void AnswerphoneIcons() {
    phone.pulse += phone.pulse_step;
    if (phone.pulse >= 256) {
        phone.pulse = 255;
        phone.pulse_step = -phone.pulse_step;
    } else if (phone.pulse < 0) {
        phone.pulse = 0;
        phone.pulse_step = -phone.pulse_step;
    }
    const TEXTURE_DETAILS* const icons[kIcons] = {phone.ffwd, phone.play, phone.ffwd, phone.accept};
    for (int i = 0; i < kIcons; ++i) {
        const int grey = i == phone.highlighted ? phone.pulse : 255;
        const uint8_t mirror = i == kPreviousIcon ? 1 : 0;
        MyDrawIcon(kIconX[i] + 2, kIconY + 2, icons[i], grey, uint8_t(grey), uint8_t(grey), mirror, 2);
        MyDrawIcon(kIconX[i], kIconY, icons[i], grey, uint8_t(grey), uint8_t(grey), mirror, 3);
    }
}

void Caption() { phone_texts[0].text = GetStringByID(kIconCaptions[phone.highlighted]); }

// Leaves the screen's loop with `result`, the message silenced.
int LeaveAnswerphone(int result) {
    StopSound(kMessageChannel);
    return result;
}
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

int DoMotelAnswerphone() {
    phone = Answerphone{};
    phone.ffwd = GetTextureDetails("FFWD");
    phone.play = GetTextureDetails("PLAY");
    phone.accept = GetTextureDetails("ACCEPT8B");
    const MotelSceneCalls& scene = MotelScene();

    // The room's messages: the options up to the first empty one. A car-select option's car park
    // offers its first car until the player picks another there.
    int unheard = 0;
    for (int i = 0; room_data && i < kRoomOptions && !(room_data[i].flags & kEmpty); ++i) {
        const ROOM_CHUNK& option = room_data[i];
        ++phone.messages;
        if (!(option.flags & kHeard)) ++unheard;
        if (option.flags & kCarSelect) gStoredPlayerCarType = gMotelCarLookup[std::min<int>(option.number, 2)][0];
    }
    // Deliberate: a room without messages has no message to point at (and no count to divide by);
    // its message icons and the accept icon then do nothing.
    current_message = phone.messages > 0 ? unheard % phone.messages : 0;
    if (unheard >= 1 && unheard <= 4) SimplePlaySound(kCountSample + unheard - 1, kMessageChannel, kMessageHz);
    Caption();

    for (int pass = 0;; ++pass) {
        if (FrontendLoopEnds("DoMotelAnswerphone", pass)) return LeaveAnswerphone(-1);
        HandleWinMessages();
        ReadInput();
        if (CheckKey(kEscapeKey)) {
            PlayMotelClickSound();
            return LeaveAnswerphone(-1);
        }
        const bool left = CheckKey(kLeftKey) != 0;
        if (left || CheckKey(kRightKey)) {
            phone.highlighted = left ? (phone.highlighted + kIcons - 1) % kIcons : (phone.highlighted + 1) % kIcons;
            PlayMotelClickSound();
            Caption();
        }
        if (CheckKey(kReturnKey)) {
            PlayMotelClickSound();
            if (phone.messages > 0) {
                switch (phone.highlighted) {
                case kPreviousIcon:
                    current_message = (current_message + phone.messages - 1) % phone.messages;
                    PlayCurrentMessage();
                    break;
                case kReplayIcon:
                    PlayCurrentMessage();
                    break;
                case kNextIcon:
                    current_message = (current_message + 1) % phone.messages;
                    PlayCurrentMessage();
                    break;
                default: {
                    const ROOM_CHUNK& option = room_data[current_message];
                    if (option.flags & kJoke) break;   // a joke offers nothing to take
                    if (option.flags & kCarSelect) {
                        scene.fade_out(phone_texts, AnswerphoneIcons);
                        StopSound(kMessageChannel);
                        scene.car_select(option.number);
                        scene.place_camera(kRoomView);
                        scene.move_camera(kMachineView);
                        scene.fade_in(phone_texts, AnswerphoneIcons);
                        break;
                    }
                    scene.fade_out(phone_texts, AnswerphoneIcons);
                    flat_retcode = current_message;
                    return LeaveAnswerphone(1);
                }
                }
            }
        }
        scene.draw(phone_texts, AnswerphoneIcons);
    }
}
