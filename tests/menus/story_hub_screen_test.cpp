// The story hub on the sample data's front-end movie: a room handed over as the mission ladder hands
// it (through the GUI state machine), its answering machine, a briefing typed out frame by frame,
// the option kinds, the chapter line, the completed-missions list built from the profile's records,
// and the saved-game slots, with the movie's own commands. Frames are drawn headless and written as
// build/story_hub_*.png.
#include "menus/story_hub_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Game/missions/mission_ladder.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CAsyncRq.h"
#include "menus/CGUIStateMachine.h"
#include "menus/CSwfPopUpMenu.h"
#include "menus/story_hub.h"
#include "saves/profiles.h"
#include "saves/saved_games.h"
#include "support/file_size_limit.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

namespace {
using front_end_test::FrontEndMenus;

constexpr uint16_t kMission = 2, kJoke = 4, kCarSelect = 8, kEmpty = 1, kHeard = 0x10;
const char* const kNorthBriefing =
    "A client wants his car on the north side of town tonight. Drive it north to the marker before the clock runs out.";

class StoryHub : public FrontEndMenus {
protected:
    void SetUp() override {
        FrontEndMenus::SetUp();
        CProfileManager::GetInstance().Reset();
        CProfileManager::GetInstance().Init();
        CProfileManager::GetInstance().setMissionDifficult(1);
        Hub().Reset();
        game_data = {};
        Load();
        CSwfMenuManager_SwitchMenu("VavavovidoTemplate");
        Hub().SetVavavovidoState(UC_STATE_START);
        Frames(2);
        north = {kLadderMission, 1, nullptr, nullptr};
        east = {kLadderMission, 4, nullptr, nullptr};
    }
    void TearDown() override {
        Hub().Reset();
        CProfileManager::GetInstance().Reset();
        FrontEndMenus::TearDown();
    }
    static CSwfVavavovidoTemplate& Hub() { return CSwfVavavovidoTemplate::Instance(); }
    static std::string Text(const char* path) { return TextAt("VavavovidoTemplate", path); }
    static bool Visible(const char* path) {
        gameswf::character* c = At("VavavovidoTemplate", path);
        return c && c->get_visible();
    }
    static int FrameOf(gameswf::character* c) {
        auto* s = c ? c->to_sprite() : nullptr;
        return s ? s->get_current_frame() : -1;
    }
    // A room as the ladder hands it: through the GUI state machine, then its room view.
    void HandOver(int city = 0) {
        GAME_DATA d{};
        d.city = city;
        CGUIStateMachine_SendGameDataToRoom(d, room);
        CGUIStateMachine_SetGuiState(1);
        Frames(2);
    }
    void Command(const char* command, const char* argument = "") {
        Hub().OnFSCommand(command, argument);
        Frames(1);
    }
    void Event(const char* argument) { Command("DoEvent", argument); }

    LADDER_COMMAND north{}, east{};
    ROOM_CHUNK room[kRoomOptions] = {{kMission, 1, &north}, {kJoke, 2, nullptr}, {kEmpty, 0, nullptr}, {kEmpty, 0, nullptr}};
};

// A room with a mission and a joke: two messages; the light starts blinking and the message bubble
// shows one second after the room view opens; the corner line reads the city and chapter 1.
TEST_READS_PICTURES(StoryHub, TheRoomViewCountsTheUnheardMessagesAndBlinksAfterASecond);
TEST_F(StoryHub, TheRoomViewCountsTheUnheardMessagesAndBlinksAfterASecond) {
    HandOver();
    EXPECT_EQ(Hub().GetState(), UC_STATE_ROOM);
    EXPECT_EQ(Hub().UnheardCount(), 2);
    EXPECT_EQ(Text("txtYouHave"), "You have 2 new messages");
    EXPECT_EQ(Text("Corner.txtsharedInfo"), "Miami: Chapter 1 ");
    EXPECT_TRUE(Visible("CassetButtonInstance"));
    EXPECT_TRUE(Visible("cmbutton"));
    EXPECT_FALSE(Visible("FirstBubleInstance"));
    EXPECT_FALSE(Visible("MessageBubleInstance"));
    Frames(90);   // 0.9 s of 10 ms frames
    EXPECT_FALSE(Visible("MessageBubleInstance"));
    Frames(15);
    EXPECT_TRUE(Visible("MessageBubleInstance"));
    const SurfaceSnapshot s = Picture("story_hub_room.png",
                                      "the story hub's room view: the answering machine's cassette, its blinking light, "
                                      "the bubble \"You have 2 new messages\" and the corner line \"Miami: Chapter 1\"");
    // The message bubble's text, white on its dark panel, and the cassette button's panel.
    int x = 0, y = 0;
    ASSERT_TRUE(front_end_test::CentreOf(At("VavavovidoTemplate", "MessageBubleInstance"), x, y));
    EXPECT_GT(CountNear(s, x - 80, y - 12, x + 80, y + 12, {255, 255, 255, 255}, 60), 60);
    // A second room: the chapter goes on.
    HandOver();
    EXPECT_EQ(Text("Corner.txtsharedInfo"), "Miami: Chapter 2 ");
}

// A briefing opened before the room's message bubble shows keeps it hidden, also once the typing has
// ended and a second has passed; back in the room view it shows a second later.
TEST_F(StoryHub, ABriefingOpenedAtOnceNeverShowsTheRoomsMessageBubble) {
    HandOver();
    Frames(10);
    Event("ShowBrifingBuble");
    ASSERT_EQ(Hub().GetState(), UC_STATE_BRIEFING);
    Frames(int(std::strlen(kNorthBriefing)));
    ASSERT_FALSE(Hub().IsTyping());
    Frames(150);
    EXPECT_FALSE(Visible("MessageBubleInstance"));
    EXPECT_TRUE(Visible("BrifingBubleInstance"));
    Event("MenuBack");
    ASSERT_EQ(Hub().GetState(), UC_STATE_ROOM);
    EXPECT_FALSE(Visible("MessageBubleInstance"));
    Frames(105);
    EXPECT_TRUE(Visible("MessageBubleInstance"));
}

// The briefing: the mission's title, the text typed one letter per frame of 10 ms, the message
// marked heard; browsing to the joke disables the submit button and taking it does nothing; the
// mission is taken with "StartMission".
TEST_READS_PICTURES(StoryHub, TheBriefingTypesTheMissionTextAndTheChoiceGoesToTheLadder);
TEST_F(StoryHub, TheBriefingTypesTheMissionTextAndTheChoiceGoesToTheLadder) {
    HandOver();
    Event("ShowBrifingBuble");
    EXPECT_EQ(Hub().GetState(), UC_STATE_BRIEFING);
    EXPECT_EQ(Text("txtMission"), "Run north");
    EXPECT_TRUE(Visible("BrifingBubleInstance"));
    EXPECT_FALSE(Visible("CassetButtonInstance"));
    EXPECT_EQ(room[0].flags, kMission | kHeard);   // its message played
    const size_t typed = Hub().TypedBriefing().size();
    Frames(10);
    EXPECT_EQ(Hub().TypedBriefing().size(), typed + 10);
    EXPECT_EQ(Hub().TypedBriefing(), std::string(kNorthBriefing).substr(0, typed + 10));
    Frames(40);
    Picture("story_hub_briefing_typing.png", "the briefing of \"Run north\" while it is typed out: its first words");
    Frames(int(std::strlen(kNorthBriefing)));
    EXPECT_EQ(Hub().TypedBriefing(), kNorthBriefing);
    EXPECT_EQ(Text("txtBrief"), kNorthBriefing);
    EXPECT_FALSE(Hub().IsTyping());
    const SurfaceSnapshot s = Picture("story_hub_briefing.png",
                                      "the briefing of the sample story's mission \"Run north\": its title and the whole "
                                      "briefing typed out, the previous, replay, next and start buttons");
    int x = 0, y = 0;
    ASSERT_TRUE(front_end_test::CentreOf(At("VavavovidoTemplate", "BrifingBubleInstance"), x, y));
    EXPECT_GT(CountNear(s, x - 190, y - 60, x + 190, y + 60, {255, 255, 255, 255}, 60), 80);

    // The joke: no submit, and taking it leaves the choice open; "NextMission" stops at option 2.
    Event("NextMission");
    EXPECT_EQ(Hub().CurrentOption(), 2);
    EXPECT_EQ(Text("txtMission"), "Joke");
    EXPECT_EQ(Hub().JokeNumber(), 2);
    Event("NextMission");
    EXPECT_EQ(Hub().CurrentOption(), 2);
    Event("StartMission");
    EXPECT_EQ(Hub().GetDataFromRoom(), -1);
    // Back to the room from the briefing: option 1's texts, the option number kept.
    Event("MenuBack");
    EXPECT_EQ(Hub().GetState(), UC_STATE_ROOM);
    EXPECT_EQ(Text("txtMission"), "Run north");
    EXPECT_EQ(Hub().CurrentOption(), 2);
    // In any state but the briefing the message channel is silenced; the mission is taken.
    Event("ShowBrifingBuble");
    Event("PrevMission");
    EXPECT_EQ(Hub().CurrentOption(), 1);
    Event("StartMission");
    EXPECT_EQ(CGUIStateMachine_GetDataFromRoom(), 0);
}

// A briefing in letters of several bytes (Japanese, and French's accented letters) is typed a
// whole character a frame: the text shown never ends in part of a character, which the field
// draws as boxes.
TEST_F(StoryHub, ABriefingIsTypedAWholeCharacterAFrameInEveryLanguage) {
    for (const int language : {1, 5}) {   // French, Japanese
        SCOPED_TRACE(language);
        SetCurrentStringMngPack(language);
        HandOver();
        Event("ShowBrifingBuble");
        const std::string briefing = Hub().Briefing();
        size_t characters = 0, wide = 0;
        for (const unsigned char c : briefing) {
            characters += (c & 0xC0) != 0x80;
            wide += c >= 0xC0;
        }
        ASSERT_GT(wide, 0u) << briefing;   // the case needs letters of several bytes
        size_t shown = 0, before = 0;   // frames typed in the loop; characters typed before it
        for (const unsigned char c : Hub().TypedBriefing()) before += (c & 0xC0) != 0x80;
        for (std::string typed = Hub().TypedBriefing(); Hub().IsTyping(); typed = Hub().TypedBriefing()) {
            ASSERT_EQ(briefing.compare(0, typed.size(), typed), 0);
            ASSERT_TRUE(typed.size() == briefing.size() || (static_cast<unsigned char>(briefing[typed.size()]) & 0xC0) != 0x80)
                << "typed text ends inside a character after " << shown << " characters";
            ASSERT_EQ(Text("txtBrief"), typed);
            Frames(1);
            ASSERT_LE(++shown, characters);
        }
        EXPECT_EQ(Hub().TypedBriefing(), briefing);
        EXPECT_EQ(Text("txtBrief"), briefing);
        EXPECT_EQ(before + shown, characters);   // one character a frame
        Event("MenuBack");
    }
}

// Handed over again in the same ladder run, the room counts only the messages not heard; every
// option can still be browsed (not only as many as are unheard).
TEST_F(StoryHub, AHeardMessageCountsNoMoreButItsOptionCanStillBeBrowsed) {
    room[0].flags |= kHeard;
    HandOver();
    EXPECT_EQ(Text("txtYouHave"), "You have 1 new message");
    Event("ShowBrifingBuble");
    Event("NextMission");
    EXPECT_EQ(Hub().CurrentOption(), 2);
    EXPECT_EQ(Text("txtMission"), "Joke");
}

// The count line never outlives its room: a room whose messages were all heard (handed back after
// a mission, say) shows no line where the room before it showed two, and a saved story loaded or
// continued from the hub shows none until its room is handed over; none of it is an error. A room
// of four unheard messages has its line.
TEST_F(StoryHub, ARoomWithNothingUnheardAndALoadedStoryShowNoCountLine) {
    HandOver();
    ASSERT_EQ(Text("txtYouHave"), "You have 2 new messages");
    room[0].flags |= kHeard;
    room[1].flags |= kHeard;
    HandOver();
    EXPECT_EQ(Hub().UnheardCount(), 0);
    EXPECT_EQ(Hub().GetState(), UC_STATE_ROOM);
    EXPECT_EQ(Text("txtYouHave"), "");
    // Every option can still be browsed.
    Event("ShowBrifingBuble");
    EXPECT_EQ(Text("txtMission"), "Run north");
    Event("NextMission");
    EXPECT_EQ(Text("txtMission"), "Joke");
    Event("MenuBack");
    EXPECT_EQ(Text("txtYouHave"), "");

    // A story saved in slot 2, then a room with one unheard message on screen.
    Event("ShowSaveLayer");
    Command("SaveToSlot", "2");
    Event("MenuBack");
    room[1].flags = kJoke;
    HandOver();
    ASSERT_EQ(Text("txtYouHave"), "You have 1 new message");
    // Loading the slot: the room view waits for the loaded story's room with no count.
    Hub().SetVavavovidoState(UC_STATE_START);
    Event("ShowLoadLayer");
    Command("LoadFromSlot", "2");
    EXPECT_EQ(Hub().GetState(), UC_STATE_ROOM);
    EXPECT_EQ(Text("txtYouHave"), "");
    HandOver();
    EXPECT_EQ(Text("txtYouHave"), "You have 1 new message");
    // Continuing: the same.
    Hub().SetVavavovidoState(UC_STATE_START);
    Event("ContinueGame");
    EXPECT_EQ(Hub().GetState(), UC_STATE_ROOM);
    EXPECT_EQ(Text("txtYouHave"), "");
    // A full room of four unheard messages has its line.
    room[0].flags = kMission;
    room[2] = {kMission, 4, &east};
    room[3] = {kJoke, 3, nullptr};
    HandOver();
    EXPECT_EQ(Text("txtYouHave"), "You have 4 new messages");
    EXPECT_EQ(Log().find("ERROR IN VAVAVOVIDO TEMPLATE"), std::string::npos) << Log();
}

// A car-select option pushes request 8 with {1, car park} and disables the submit button; the
// option kinds are tested car select first.
TEST_F(StoryHub, ACarSelectOptionAsksForTheCarParkThroughTheRequestQueue) {
    room[0] = {uint16_t(kCarSelect | kJoke), 1, nullptr};
    HandOver();
    Event("ShowBrifingBuble");
    EXPECT_EQ(Text("txtMission"), "Car select");
    EXPECT_EQ(Hub().CarSelectNumber(), 1);
    Frames(80);
    EXPECT_EQ(Hub().TypedBriefing(), "Two cars are waiting for you in the motel car park. Take your pick.");
    Event("StartMission");
    EXPECT_EQ(Hub().GetDataFromRoom(), -1);
    SRqs r;
    ASSERT_TRUE(CAsyncRq::GetInstance().PopRequest(r));
    EXPECT_EQ(r.kind, kRqRoomCarSelect);
    ASSERT_TRUE(r.record);
    EXPECT_EQ(r.record->first, 1);
    EXPECT_EQ(r.record->second, 1);
    EXPECT_FALSE(CAsyncRq::GetInstance().PopRequest(r));
}

// With the French pack the chapter line has a blank before the colon.
TEST_F(StoryHub, TheFrenchChapterLineHasABlankBeforeTheColon) {
    SetCurrentStringMngPack(1);
    HandOver(3);
    EXPECT_EQ(Text("Corner.txtsharedInfo"), "New York : Chapitre 1 ");
}

// "MenuBack" in the room leaves the story (-2) and shows the start layer.
TEST_F(StoryHub, LeavingTheRoomEndsTheStoryRunAndShowsTheStartLayer) {
    HandOver();
    Event("MenuBack");
    EXPECT_EQ(Hub().GetDataFromRoom(), -2);
    EXPECT_EQ(Hub().GetState(), UC_STATE_START);
    EXPECT_TRUE(Visible("FirstBubleInstance"));
}

// The completed missions: three in Miami and one in New York (and one without a title, left out);
// Miami's first two rows, the arrows, one drag step down, a further step undone, the city arrows.
TEST_READS_PICTURES(StoryHub, TheCompletedListShowsTheProfilesMissionsCityByCity);
TEST_F(StoryHub, TheCompletedListShowsTheProfilesMissionsCityByCity) {
    CProfileManager& p = CProfileManager::GetInstance();
    p.ExMissionCompleted(1, 0, 1, 1);
    p.ExMissionCompleted(5, 0, 1, 0);   // no title: no row
    p.ExMissionCompleted(4, 0, 2, 0);
    p.ExMissionCompleted(1, 3, 5, 0);
    p.ExMissionCompleted(2, 0, 3, 1);
    HandOver();
    Event("ShowComlMissionsLayer");
    EXPECT_EQ(Hub().GetState(), UC_STATE_COMPLETED);
    ASSERT_EQ(Hub().Completed().size(), 4u);
    EXPECT_EQ(Text("Corner.txtsharedInfo"), "Completed missions");
    EXPECT_EQ(Text("cm0t"), "Miami");
    EXPECT_EQ(Text("cm1.cm1i.cm1t"), "1) Run north\nDifficulty - Easy ");
    EXPECT_EQ(Text("cm2.cm2i.cm2t"), "2) Special delivery\nDifficulty - Normal ");
    gameswf::character* bubble = At("VavavovidoTemplate", "ComplMissBubleInstance");
    gameswf::character* up = Menu()->Find("UpArrowNew", bubble);
    gameswf::character* down = Menu()->Find("DownArrowNew", bubble);
    EXPECT_EQ(FrameOf(up), 1);
    EXPECT_EQ(FrameOf(down), 4);
    const SurfaceSnapshot s = Picture("story_hub_completed.png",
                                      "the completed-missions list: Miami, rows \"1) Run north / Difficulty - Easy\" and "
                                      "\"2) Special delivery / Difficulty - Normal\", the city arrows and the list's arrows");
    int x = 0, y = 0;
    ASSERT_TRUE(front_end_test::CentreOf(At("VavavovidoTemplate", "cm1"), x, y));
    EXPECT_GT(CountNear(s, x - 200, y - 30, x + 200, y + 30, {255, 255, 255, 255}, 60), 150);

    // A drag step down (press, then a drag 12 pixels lower on another element).
    Pradix::Event press;
    press.kind = Pradix::EVENT_PRESS;
    press.name = "cm1";
    press.y = 100 * 20;
    Hub().OnEvent(press);
    Pradix::Event drag = press;
    drag.kind = Pradix::EVENT_DRAG;
    drag.name = "cm2";
    drag.y = 112 * 20;
    Hub().OnEvent(drag);
    EXPECT_EQ(Text("cm1.cm1i.cm1t"), "2) Special delivery\nDifficulty - Normal ");
    EXPECT_EQ(Text("cm2.cm2i.cm2t"), "3) The delivery\nDifficulty - Easy ");
    EXPECT_EQ(FrameOf(down), 1);
    EXPECT_EQ(FrameOf(up), 4);
    drag.name = "cm1";
    drag.y = 124 * 20;
    Hub().OnEvent(drag);   // undone: Miami has three rows
    EXPECT_EQ(Hub().ListPosition(), 1);
    // The drag makes the next tap start nothing.
    Hub().UpdateCursor(100, 150, 0);
    Command("StopDrag");
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    // A tap on the first row starts that mission again.
    Command("StopDrag");
    SRqs r;
    ASSERT_TRUE(CAsyncRq::GetInstance().PopRequest(r));
    EXPECT_EQ(r.kind, kRqMission);
    EXPECT_EQ(r.payload, 4);

    Command("PrevCity");
    EXPECT_EQ(Text("cm0t"), "New York");
    EXPECT_EQ(Text("cm1.cm1i.cm1t"), "1) Run north\nDifficulty - Normal ");
    EXPECT_EQ(Text("cm2.cm2i.cm2t"), "");
    Command("NextCity");
    EXPECT_EQ(Text("cm0t"), "Miami");
    Command("NextCity");
    EXPECT_EQ(Text("cm0t"), "San Francisco");
    EXPECT_EQ(Text("cm1.cm1i.cm1t"), "");
    Command("SelectMissionAtIndex", "0");   // an empty city starts nothing
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    Event("MenuBack");
    EXPECT_EQ(Hub().GetState(), UC_STATE_ROOM);
    EXPECT_EQ(Text("Corner.txtsharedInfo"), "Miami: Chapter 1 ");
}

// Saving: slot 0 cannot be chosen; an empty slot saves at once under the hub's caption; a valid
// slot asks first; a number past the five slots saves nothing. Loading pushes request 3 and shows
// the room keeping the loaded chapter; "ContinueGame" without saves plays nothing and does nothing.
TEST_F(StoryHub, SavingAndLoadingGoThroughTheSavedGameSlots) {
    Event("ContinueGame");
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    EXPECT_EQ(Hub().GetState(), UC_STATE_START);
    EXPECT_NE(Text("ContinueGame").find("Continue"), std::string::npos);

    HandOver();
    Event("ShowSaveLayer");
    EXPECT_EQ(Hub().GetState(), UC_STATE_SAVE);
    EXPECT_EQ(Text("Corner.txtsharedInfo"), "Save game");
    EXPECT_TRUE(Visible("SaveBubleInstance"));
    Command("SaveToSlot", "0");
    Command("SaveToSlot", "7");
    Command("SaveToSlot", "");
    _LOADSAVES_SLOTS slots[kSaveSlots] = {};
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    for (const _LOADSAVES_SLOTS& slot : slots) EXPECT_EQ(slot.valid, 0);
    game_data.checkpoint_mark = 1;
    Command("SaveToSlot", "2");
    EXPECT_EQ(game_data.checkpoint_mark, 0);
    const char* caption = " ( Easy )  Miami Chapter 1";
    EXPECT_EQ(Text("s3.s3s.s3t"), caption);
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    EXPECT_EQ(slots[2].valid, 1);
    EXPECT_EQ(slots[2].kind, 1);
    // Saving over it asks first.
    Command("SaveToSlot", "2");
    EXPECT_EQ(Top(), "PopupMenu");
    EXPECT_EQ(CSwfPopUpMenu::Instance().GetCallback(), &CSwfVavavovidoTemplate::ResaveConfirmator);
    CSwfPopUpMenu::Instance().OnFSCommand("pop_up_button2", "");
    Frames(2);
    Event("MenuBack");
    EXPECT_EQ(Hub().GetState(), UC_STATE_ROOM);
    EXPECT_EQ(Text("Corner.txtsharedInfo"), "Miami: Chapter 1 ");

    // The start layer now offers continue and load in orange; the load layer lists the slot.
    Hub().SetVavavovidoState(UC_STATE_START);
    Event("ShowLoadLayer");
    EXPECT_EQ(Text("l2t.s3t"), caption);
    Command("LoadFromSlot", "3");   // empty: nothing
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    Command("LoadFromSlot", "2");
    SRqs r;
    ASSERT_TRUE(CAsyncRq::GetInstance().PopRequest(r));
    EXPECT_EQ(r.kind, kRqLoadGame);
    EXPECT_EQ(r.payload, 2);
    EXPECT_EQ(Hub().GetState(), UC_STATE_ROOM);
    EXPECT_TRUE(Hub().KeepsChapter());
    // Continue takes the newest slot the same way.
    Hub().SetVavavovidoState(UC_STATE_START);
    Event("ContinueGame");
    ASSERT_TRUE(CAsyncRq::GetInstance().PopRequest(r));
    EXPECT_EQ(r.payload, 2);
}

// Slot 0 is the automatic slot: "SaveToSlot 0" leaves it alone. Saving over a slot asks first, and
// the answer decides with the state of the moment: "No" keeps the old save, "Yes" writes the game as
// it now is.
TEST_F(StoryHub, SlotZeroIsTheAutosavesAndAResaveWritesOnlyOnYes) {
    auto caption = [](int slot) {
        _LOADSAVES_SLOTS slots[kSaveSlots] = {};
        CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
        return std::string(slots[slot].valid ? slots[slot].caption : "<not valid>");
    };
    auto chapter = [](int n) { return " ( Easy )  Miami Chapter " + std::to_string(n); };
    auto autosave = [](int n) { return " ( Easy ) Autosave Miami Chapter " + std::to_string(n); };
    HandOver();
    Hub().SetChapter(3);
    CGUIStateMachine_DoRoomAutosave();
    ASSERT_EQ(caption(0), autosave(3));
    Event("ShowSaveLayer");
    Hub().SetChapter(4);
    Command("SaveToSlot", "0");
    EXPECT_NE(Top(), "PopupMenu");
    EXPECT_EQ(caption(0), autosave(3));

    Command("SaveToSlot", "2");   // an empty slot: saved without a question
    EXPECT_NE(Top(), "PopupMenu");
    EXPECT_EQ(caption(2), chapter(4));

    Command("SaveToSlot", "2");
    ASSERT_EQ(Top(), "PopupMenu");
    Hub().SetChapter(5);
    CSwfPopUpMenu::Instance().OnFSCommand("pop_up_button2", "");   // No
    Frames(2);
    EXPECT_EQ(caption(2), chapter(4));

    Command("SaveToSlot", "2");
    ASSERT_EQ(Top(), "PopupMenu");
    Hub().SetChapter(6);
    CSwfPopUpMenu::Instance().OnFSCommand("pop_up_button1", "");   // Yes
    Frames(2);
    EXPECT_EQ(caption(2), chapter(6));
    EXPECT_EQ(caption(0), autosave(3));
}

// A save that cannot be written is not shown as made: the row keeps what the slot still holds.
TEST_F(StoryHub, ASaveThatCannotBeWrittenLeavesItsRowAsItWas) {
    HandOver();
    Hub().SetChapter(4);
    Event("ShowSaveLayer");
    ASSERT_EQ(Text("s3.s3s.s3t"), "Empty");
    {
        FileSizeLimit full_disk(100);   // a slot's file is 256 bytes
        Command("SaveToSlot", "2");
    }
    EXPECT_NE(Top(), "PopupMenu");
    EXPECT_EQ(Text("s3.s3s.s3t"), "Empty");

    Command("SaveToSlot", "2");
    EXPECT_EQ(Text("s3.s3s.s3t"), " ( Easy )  Miami Chapter 4");
}

// Back from a mission the front-end movie is loaded again and the hub is the first screen drawn.
// The movie's own labels take the player's language at the movie's first frame after the load
// (30 a second: the fourth drawn frame of 10 ms), not a frame later.
TEST_F(StoryHub, BackFromAGameTheHubsLabelsAreInThePlayersLanguageAtTheMoviesFirstFrame) {
    SetCurrentStringMngPack(3);
    CSwfMenuManager_ReleaseMenus();
    CSwfMenuManager_ReloadFromReserv();
    HandOver();   // the hub switched to at once, then two frames
    Frames(2);
    EXPECT_EQ(Text("title.txt"), "Infiltrato");
    EXPECT_EQ(Text("CassetButtonInstance.caption.txt"), "Messaggi");
    EXPECT_EQ(Text("cmbutton.caption.txt"), "Missioni");
}

// A new game asks first; "yes" pushes request 0 and starts the chapters again.
TEST_F(StoryHub, ANewGameIsConfirmedFirst) {
    Hub().SetChapter(4);
    Event("StartNewGame");
    EXPECT_EQ(Top(), "PopupMenu");
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    CSwfPopUpMenu::Instance().OnFSCommand("pop_up_button1", "");
    SRqs r;
    ASSERT_TRUE(CAsyncRq::GetInstance().PopRequest(r));
    EXPECT_EQ(r.kind, kRqNewGame);
    EXPECT_EQ(Hub().GetChapter(), 0);
    EXPECT_EQ(Text("Corner.txtsharedInfo"), "Miami, Chapter 1");
}

// What is drawn over what on the hub's layers: the answering machine's light (dark red, or bright red
// while it blinks) stands clear of the start layer's buttons and of the briefing, and the completed
// list's two scroll arrows stand well apart, clear of its rows and of the city arrows.
TEST_READS_PICTURES(StoryHub, TheMessageLightAndTheListArrowsStandClearOfTheLayersButtons);
TEST_F(StoryHub, TheMessageLightAndTheListArrowsStandClearOfTheLayersButtons) {
    const Rgba kLightDark{60, 10, 10, 255}, kLightLit{255, 40, 40, 255};
    auto light_pixels = [&](const SurfaceSnapshot& s, int x0, int y0, int x1, int y1) {
        return CountNear(s, x0, y0, x1, y1, kLightDark, 12) + CountNear(s, x0, y0, x1, y1, kLightLit, 12);
    };
    // A character's box on the screen, in landscape pixels.
    struct Box {
        int x0, y0, x1, y1;
    };
    auto box_of = [](gameswf::character* c, Box& out) {
        gameswf::rect r;
        if (!c || !c->get_bounds(r)) return false;
        const gameswf::matrix m = c->get_world_matrix();
        const gameswf::point a = m.transform({r.x_min, r.y_min}), b = m.transform({r.x_max, r.y_max});
        out = {int(a.x / 20), int(a.y / 20), int(b.x / 20), int(b.y / 20)};
        return true;
    };
    auto apart = [](const Box& a, const Box& b) { return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0; };
    Box light{};
    ASSERT_TRUE(box_of(At("VavavovidoTemplate", "LightBlinkInstance"), light));
    // Every layer's bubble and the room's buttons lie apart from the light.
    for (const char* path : {"FirstBubleInstance", "MessageBubleInstance", "BrifingBubleInstance", "LoadGameBubleInstance",
                             "SaveBubleInstance", "ComplMissBubleInstance", "CassetButtonInstance", "cmbutton",
                             "submitButtonInstance", "Corner", "BackButtonInstance"}) {
        Box other{};
        ASSERT_TRUE(box_of(At("VavavovidoTemplate", path), other)) << path;
        EXPECT_TRUE(apart(light, other)) << path;
    }

    // The start layer: new game, continue and load; the light at rest beside the title.
    ASSERT_TRUE(Visible("FirstBubleInstance"));
    ASSERT_TRUE(Visible("LightBlinkInstance"));
    SurfaceSnapshot s = Picture("story_hub_start.png", "the story hub's start layer: New game, Continue and Load game, "
                                                       "the message light dark in the title band");
    EXPECT_GT(light_pixels(s, light.x0, light.y0, light.x1, light.y1), 100) << "the light";
    Box bubble{};
    ASSERT_TRUE(box_of(At("VavavovidoTemplate", "FirstBubleInstance"), bubble));
    EXPECT_EQ(light_pixels(s, bubble.x0, bubble.y0, bubble.x1, bubble.y1), 0) << "the light over the start buttons";
    int x = 0, y = 0;
    ASSERT_TRUE(front_end_test::CentreOf(At("VavavovidoTemplate", "NewGameText"), x, y));
    EXPECT_GT(CountNear(s, x - 60, y - 10, x + 60, y + 10, {255, 255, 255, 255}, 60), 40) << "New game";

    // The room view blinks the light; the briefing bubble keeps it outside.
    HandOver();
    Frames(120);
    Event("ShowBrifingBuble");
    Frames(int(std::strlen(kNorthBriefing)) + 20);
    for (int frame = 0; frame < 6; ++frame) {
        s = Picture("story_hub_briefing_light.png", "the briefing of \"Run north\" typed out, the message light "
                                                    "blinking in the title band outside the briefing");
        ASSERT_TRUE(box_of(At("VavavovidoTemplate", "BrifingBubleInstance"), bubble));
        EXPECT_EQ(light_pixels(s, bubble.x0, bubble.y0, bubble.x1, bubble.y1), 0) << "the light inside the briefing";
    }

    // The completed list: its arrows a column apart from the rows, at least 40 pixels apart.
    HandOver();
    Event("ShowComlMissionsLayer");
    gameswf::character* list = At("VavavovidoTemplate", "ComplMissBubleInstance");
    Box up{}, down{}, row1{}, row2{}, right{};
    ASSERT_TRUE(box_of(Menu()->Find("UpArrowNew", list), up));
    ASSERT_TRUE(box_of(Menu()->Find("DownArrowNew", list), down));
    ASSERT_TRUE(box_of(Menu()->Find("cm1", list), row1));
    ASSERT_TRUE(box_of(Menu()->Find("cm2", list), row2));
    ASSERT_TRUE(box_of(At("VavavovidoTemplate", "rightArrowInst"), right));
    EXPECT_GE(down.y0 - up.y1, 40) << "the arrows' gap";
    for (const Box& row : {row1, row2}) EXPECT_LT(row.x1, up.x0) << "a row under the arrows";
    EXPECT_LT(right.y1, up.y0) << "the city arrow over the list's arrow";
    s = Picture("story_hub_completed_arrows.png", "the completed-missions list of a profile with none: its up arrow at "
                                                  "the top of the rows and its down arrow at their foot, right of the "
                                                  "rows, well apart");
    const Rgba kArrowDim{70, 70, 90, 255}, kArrowBright{255, 196, 60, 255};
    for (const Box& arrow : {up, down})
        EXPECT_GT(CountNear(s, arrow.x0, arrow.y0, arrow.x1, arrow.y1, kArrowDim, 10) +
                      CountNear(s, arrow.x0, arrow.y0, arrow.x1, arrow.y1, kArrowBright, 10),
                  40) << "an arrow";
    EXPECT_EQ(CountNear(s, up.x0, up.y1 + 2, up.x1, down.y0 - 2, kArrowBright, 10) +
                  CountNear(s, up.x0, up.y1 + 2, up.x1, down.y0 - 2, kArrowDim, 10),
              0) << "arrow pixels between the arrows";
}

}  // namespace
