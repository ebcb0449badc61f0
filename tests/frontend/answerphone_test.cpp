// The motel room's answering machine over a recording motel scene (no city is loaded): the room's
// messages counted up to its first empty option, the message it starts at, the four icons moved
// between with the arrows and named by the caption, Return playing the previous, the same or the
// next message (each marked heard), accepting a mission or a car park, a joke that offers nothing,
// Escape, and a room without messages. Also reached as the room reaches it: Return at the room's
// answering-machine view.
#include "frontend/answerphone.h"

#include <string>
#include <vector>

#include "Game/missions/mission_ladder.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"
#include "fixtures/sample_list_writer.h"
#include "fixtures/wav_writer.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "support/first_edition.h"

namespace {
constexpr uint16_t kEmpty = 0x01, kMission = 0x02, kJoke = 0x04, kCarSelect = 0x08, kHeard = 0x10;

std::vector<std::string> Scene;      // the scene calls, in order
std::vector<std::string> Captions;   // the caption of each frame drawn

void Record(const std::string& call) { Scene.push_back(call); }
void FakeEnter() { Record("enter"); }
void FakeLeave() { Record("leave"); }
void FakeDraw(MOTEL_TEXT* texts, MotelIconHook) { Captions.push_back(texts && texts[0].text ? texts[0].text : ""); }
void FakeFadeOut(MOTEL_TEXT*, MotelIconHook) { Record("fade out"); }
void FakeFadeIn(MOTEL_TEXT*, MotelIconHook) { Record("fade in"); }
void FakePlace(int view) { Record("place " + std::to_string(view)); }
void FakeMove(int view) { Record("move " + std::to_string(view)); }
int FakeMoving() { return 0; }
void FakeCarSelect(int car_park) {
    Record("car select " + std::to_string(car_park));
    gStoredPlayerCarType = 5;   // the player took car park 1's other car
}

class Answerphone : public FirstEditionTest {
protected:
    void SetUp() override {
        FirstEditionTest::SetUp();
        Scene.clear();
        Captions.clear();
        gStoredPlayerCarType = 0;
        // The answering machine is the scene's own (an empty slot keeps it).
        SetMotelSceneCalls(MotelSceneCalls{FakeEnter, FakeLeave, FakeDraw, FakeFadeOut, FakePlace, FakeMove, FakeMoving,
                                           nullptr, FakeFadeIn, FakeCarSelect});
        SetRoom({{kMission, 5}, {kJoke, 2}, {kCarSelect | kHeard, 1}, {kEmpty, 0}});
        room_data = room_;
    }
    void TearDown() override {
        room_data = nullptr;
        FirstEditionTest::TearDown();
    }
    void SetRoom(std::vector<std::pair<uint16_t, uint16_t>> options) {
        for (int i = 0; i < kRoomOptions; ++i) room_[i] = ROOM_CHUNK{kEmpty, 0, nullptr};
        for (size_t i = 0; i < options.size(); ++i) room_[i] = ROOM_CHUNK{options[i].first, options[i].second, nullptr};
    }
    bool Heard(int i) const { return (room_[i].flags & kHeard) != 0; }
    ROOM_CHUNK room_[kRoomOptions] = {};
};

// Three messages before the empty option, two of them unheard: it starts at message 2 mod 3 = 2,
// with the replay icon highlighted; the car park's option offers its first car (car park 1: type 3).
TEST_F(Answerphone, ItStartsAtTheUnheardCountAndOffersTheCarParksFirstCar) {
    LoopScript script;
    script.At("DoMotelAnswerphone", 0, [](const FrontendPass&) {
        EXPECT_EQ(current_message, 2);
        EXPECT_EQ(gStoredPlayerCarType, 3);
    });
    script.EndAt("DoMotelAnswerphone", 2);
    EXPECT_EQ(DoMotelAnswerphone(), -1);
    ASSERT_EQ(Captions.size(), 2u);
    EXPECT_EQ(Captions[0], Text(138));
    EXPECT_FALSE(Heard(0));   // nothing played yet
    EXPECT_FALSE(Heard(1));
}

// A car-select option's car park number picks the row of the car table (numbers past 2 the third).
TEST_F(Answerphone, ACarSelectOptionOffersTheFirstCarOfItsCarPark) {
    struct Case {
        uint16_t number;
        int car;
    };
    for (const Case& c : {Case{0, 8}, Case{1, 3}, Case{2, 8}, Case{5, 8}}) {
        SCOPED_TRACE(c.number);
        SetRoom({{kJoke, 0}, {kCarSelect, c.number}});
        gStoredPlayerCarType = -1;
        LoopScript script;
        script.EndAt("DoMotelAnswerphone", 0);
        DoMotelAnswerphone();
        EXPECT_EQ(gStoredPlayerCarType, c.car);
        EXPECT_EQ(current_message, 0);   // two unheard of two
    }
}

// The arrows move the highlight round the four icons (wrapping), each named by the caption.
TEST_F(Answerphone, TheArrowsMoveBetweenTheIconsAndTheCaptionNamesEach) {
    LoopScript script;
    const SDLKey keys[] = {SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT};
    for (int i = 0; i < 6; ++i) script.Type("DoMotelAnswerphone", 2 * i, {keys[i]});
    script.EndAt("DoMotelAnswerphone", 12);
    DoMotelAnswerphone();
    ASSERT_EQ(Captions.size(), 12u);
    // After each key: 2, 3, 0 (wrapped), 3 (wrapped back), 2, 1.
    const int want[] = {139, 140, 137, 140, 139, 138};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Captions[size_t(2 * i)], Text(want[i])) << i;
}

// Return on the message icons: next from 2 wraps to 0, previous from 0 wraps to 2, replay keeps it;
// each marks the message it plays heard (its file is missing here: heard all the same).
TEST_F(Answerphone, ReturnPlaysThePreviousTheSameOrTheNextMessage) {
    LoopScript script;
    script.Type("DoMotelAnswerphone", 0, {SDLK_RIGHT});   // next
    script.Type("DoMotelAnswerphone", 2, {SDLK_RETURN});
    int after_next = -1, after_previous = -1, after_replay = -1;
    bool heard0 = false, heard1 = false;
    script.At("DoMotelAnswerphone", 3, [&](const FrontendPass&) {
        after_next = current_message;
        heard0 = Heard(0);
        heard1 = Heard(1);
    });
    script.Type("DoMotelAnswerphone", 4, {SDLK_LEFT}).Type("DoMotelAnswerphone", 6, {SDLK_LEFT});   // previous
    script.Type("DoMotelAnswerphone", 8, {SDLK_RETURN});
    script.At("DoMotelAnswerphone", 9, [&](const FrontendPass&) { after_previous = current_message; });
    script.Type("DoMotelAnswerphone", 10, {SDLK_RIGHT});   // replay
    script.Type("DoMotelAnswerphone", 12, {SDLK_RETURN});
    script.At("DoMotelAnswerphone", 13, [&](const FrontendPass&) { after_replay = current_message; });
    script.EndAt("DoMotelAnswerphone", 14);
    EXPECT_EQ(DoMotelAnswerphone(), -1);
    EXPECT_EQ(after_next, 0);
    EXPECT_TRUE(heard0);
    EXPECT_FALSE(heard1);
    EXPECT_EQ(after_previous, 2);
    EXPECT_EQ(after_replay, 2);
    EXPECT_FALSE(Heard(1));   // never played
    EXPECT_TRUE(Scene.empty());
}

// Accepting the mission message: the room fades out and its result is that option's index.
TEST_F(Answerphone, AcceptingAMissionLeavesWithItsOption) {
    flat_retcode = -1;
    LoopScript script;
    script.Type("DoMotelAnswerphone", 0, {SDLK_RIGHT}).Type("DoMotelAnswerphone", 2, {SDLK_RETURN});   // message 0
    script.Type("DoMotelAnswerphone", 4, {SDLK_RIGHT}).Type("DoMotelAnswerphone", 6, {SDLK_RETURN});   // accept
    script.EndAt("DoMotelAnswerphone", 20);
    EXPECT_EQ(DoMotelAnswerphone(), 1);
    EXPECT_EQ(script.Passes("DoMotelAnswerphone"), 7);
    EXPECT_EQ(flat_retcode, 0);
    EXPECT_EQ(Scene, (std::vector<std::string>{"fade out"}));
}

// Accepting the car park's message runs its car select and comes back to the machine; a joke offers
// nothing; Escape then leaves with -1.
TEST_F(Answerphone, AcceptingACarParkRunsItsCarSelectAndAJokeNothing) {
    flat_retcode = -1;
    LoopScript script;
    script.Type("DoMotelAnswerphone", 0, {SDLK_LEFT}).Type("DoMotelAnswerphone", 2, {SDLK_LEFT});   // accept
    script.Type("DoMotelAnswerphone", 4, {SDLK_RETURN});   // message 2: car park 1
    script.At("DoMotelAnswerphone", 5, [](const FrontendPass&) {
        EXPECT_EQ(Scene, (std::vector<std::string>{"fade out", "car select 1", "place 4", "move 9", "fade in"}));
        Scene.clear();
    });
    script.Type("DoMotelAnswerphone", 6, {SDLK_LEFT}).Type("DoMotelAnswerphone", 8, {SDLK_RETURN});   // next: 0
    script.Type("DoMotelAnswerphone", 10, {SDLK_RETURN});                                             // next: 1
    script.Type("DoMotelAnswerphone", 12, {SDLK_RIGHT}).Type("DoMotelAnswerphone", 14, {SDLK_RETURN});   // the joke
    script.Type("DoMotelAnswerphone", 16, {SDLK_ESCAPE});
    script.EndAt("DoMotelAnswerphone", 30);
    EXPECT_EQ(DoMotelAnswerphone(), -1);
    EXPECT_EQ(current_message, 1);
    EXPECT_EQ(script.Passes("DoMotelAnswerphone"), 17);
    EXPECT_TRUE(Scene.empty());
    EXPECT_EQ(flat_retcode, -1);
    EXPECT_EQ(gStoredPlayerCarType, 5);
}

// A room whose first option is empty has no message: the icons do nothing and nothing breaks.
TEST_F(Answerphone, ARoomWithoutMessagesOffersNothing) {
    SetRoom({});
    flat_retcode = -1;
    LoopScript script;
    for (int i = 0; i < 4; ++i) {
        script.Type("DoMotelAnswerphone", 4 * i, {SDLK_RETURN});
        script.Type("DoMotelAnswerphone", 4 * i + 2, {SDLK_RIGHT});
    }
    script.Type("DoMotelAnswerphone", 16, {SDLK_ESCAPE});
    script.EndAt("DoMotelAnswerphone", 30);
    EXPECT_EQ(DoMotelAnswerphone(), -1);
    EXPECT_EQ(current_message, 0);
    EXPECT_EQ(flat_retcode, -1);
    EXPECT_TRUE(Scene.empty());
    for (int i = 0; i < kRoomOptions; ++i) EXPECT_FALSE(Heard(i)) << i;
}

// The room's Return at its answering-machine view opens the machine; a mission accepted there is the
// room's result.
TEST_F(Answerphone, TheRoomOpensTheMachineAndLeavesWithTheAcceptedMission) {
    LoopScript script;
    script.Type("DoFlat", 1, {SDLK_RETURN});
    script.Type("DoMotelAnswerphone", 0, {SDLK_RIGHT}).Type("DoMotelAnswerphone", 2, {SDLK_RETURN});   // message 0
    script.Type("DoMotelAnswerphone", 4, {SDLK_RIGHT}).Type("DoMotelAnswerphone", 6, {SDLK_RETURN});   // accept
    script.EndAt("DoMotelAnswerphone", 20).EndAt("DoFlat", 20);
    EXPECT_EQ(DoFlat(room_), 0);
    EXPECT_EQ(script.Runs(), (std::vector<std::string>{"DoFlat", "DoMotelAnswerphone"}));
    EXPECT_EQ(script.Passes("DoFlat"), 2);
    EXPECT_TRUE(Heard(0));
    EXPECT_EQ(Scene.back(), "leave");
}
// Over the real sound engine with the sample motel list: the count of new messages is announced on
// the message channel, sample 3 for one new message up to sample 6 for four.
class AnswerphoneSound : public Answerphone {
protected:
    void SetUp() override {
        Answerphone::SetUp();
        ASSERT_TRUE(WriteSampleSounds(root_.path()));
        ASSERT_TRUE(WriteSampleLists(root_.path()));
        gAllowSounds = 1;
        vomixInitializeTables();
        CResourceManager::Instance().Reset();
        OpenAl_ResetChannels();
        ASSERT_EQ(InitSoundSystem(0, 0, 0), 1);
        LoadSounds("motel.zss", 0);
        gSoundEnable = 1;
    }
    void TearDown() override {
        DeInitSoundSystem();
        vomixDestroy();
        Answerphone::TearDown();
    }
};

// Each message plays its own file on sample 7: a joke its number (3 at most), a car park's message
// car001 to car003 (number + 1, at most 3), a mission its mission number; a heard mark changes none.
TEST_F(AnswerphoneSound, EachMessagePlaysItsOwnFile) {
    const struct {
        uint16_t flags, number;
        const char* file;
    } cases[] = {
        {kJoke, 0, "audio/motel/joke000.wav"},      {kJoke, 2, "audio/motel/joke002.wav"},
        {kJoke, 3, "audio/motel/joke003.wav"},      {kJoke, 9, "audio/motel/joke003.wav"},
        {kCarSelect, 0, "audio/motel/car001.wav"},  {kCarSelect, 1, "audio/motel/car002.wav"},
        {kCarSelect, 2, "audio/motel/car003.wav"},  {kCarSelect, 3, "audio/motel/car003.wav"},
        {kCarSelect | kHeard, 1, "audio/motel/car002.wav"},
        {kMission, 5, "audio/motel/ans005.wav"},    {kMission, 12, "audio/motel/ans012.wav"},
        {kMission | kHeard, 1, "audio/motel/ans001.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SetRoom({{c.flags, c.number}});
        EXPECT_EQ(RoomMessageFile(room_[0]), c.file);
        PlayRoomMessage(0);
        EXPECT_TRUE(Heard(0));
        const SSoundResource* r = CResourceManager::Instance().GetSoundResource(7);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->file_name, c.file);
    }
    StopSound(10);
}

TEST_F(AnswerphoneSound, TheCountOfNewMessagesIsAnnounced) {
    struct Case {
        std::vector<std::pair<uint16_t, uint16_t>> room;
        int sample;   // -1: nothing announced
    };
    const Case cases[] = {
        {{{kMission, 1}}, 3},
        {{{kMission, 1}, {kJoke, 0}}, 4},
        {{{kMission, 1}, {kJoke, 0}, {kCarSelect, 1}}, 5},
        {{{kMission, 1}, {kJoke, 0}, {kCarSelect, 1}, {kMission, 2}}, 6},
        {{{kMission | kHeard, 1}, {kJoke | kHeard, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        StopSound(10);
        SetRoom(c.room);
        int announced = -2;
        LoopScript script;
        script.At("DoMotelAnswerphone", 0, [&](const FrontendPass&) {
            announced = ChannelInUse(10) ? GetChannelSample(10) : -1;
        });
        script.EndAt("DoMotelAnswerphone", 1);
        DoMotelAnswerphone();
        EXPECT_EQ(announced, c.sample);
    }
}
}  // namespace
