// The profiles screen on the sample data's front-end movie, worked as a player does (window clicks
// through the display layer, the event pump and the menu manager), reached from the main menu
// through the extras screen: the four slots in their colours, a name typed on the on-screen keyboard
// (the first key replacing the prompt, at most 26 characters, the delete key) becoming a profile
// that the player then plays with, a name that is another's (also in other letter case) refused on
// the pop-up, renaming, deleting after the confirmation (the current player staying current), the
// only profile kept, four profiles at most, and a slot's focus that has not yet selected it. The
// screen is drawn headless (build/menus_profiles*.png) and its caption, slots and keyboard probed.
#include "menus/profiles_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/hud/touch_state.h"
#include "Game/shell/frontend_loop.h"
#include "fixtures/fixture_files.h"
#include "menus/CSwfPopUpMenu.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

namespace {
using front_end_test::FrontEndMenus;

constexpr Rgba kTitleColour{255, 200, 70, 255};
constexpr Rgba kCurrentColour{0xfd, 0xdf, 0x3d, 255};
constexpr Rgba kOtherColour{0xE0, 0x63, 0x1D, 255};
constexpr Rgba kEmptyColour{0x55, 0x55, 0x55, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

std::string Font(const char* colour, const std::string& text) {
    return std::string("<font color=\"") + colour + "\">" + text + "</font>";
}

class ProfilesScreen : public FrontEndMenus {
protected:
    void SetUp() override {
        FrontEndMenus::SetUp();
        profiles().Reset();
        ResetOptionsModule();
        TouchState_ResetModule();
        gDisableConfig = 0;
        profiles().Init();   // start-up: the profile "KOLVEX", current
        ASSERT_EQ(profiles().getUsersCount(), 1);
        screen().Reset();
    }
    void TearDown() override {
        screen().Reset();
        profiles().Reset();
        TouchState_ResetModule();
        FrontEndMenus::TearDown();
    }
    static CProfileManager& profiles() { return CProfileManager::GetInstance(); }
    static CSwfProfilesMenu& screen() { return CSwfProfilesMenu::Instance(); }

    // Profiles added behind the screen's back, before it is shown.
    static void Add(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            _USER_PROFILE p{};
            std::strcpy(p.name, name);
            ASSERT_EQ(profiles().addUser(&p), 1) << name;
        }
    }
    static std::string Name(int n) {
        _USER_PROFILE p{};
        return profiles().getUserProfile(n, &p) ? p.name : "<none>";
    }

    // From the splash to the main menu, the extras, and their profiles button.
    void ToProfiles() {
        Load();
        ASSERT_EQ(Top(), "splash");
        Click(240, 100);
        ASSERT_EQ(Top(), "MenuMain");
        ASSERT_TRUE(ClickOn("MenuMain", "buttonExtras"));
        ASSERT_EQ(Top(), "ExtrasMenu");
        ASSERT_TRUE(ClickOn("ExtrasMenu", "ProfilesButton"));
        ASSERT_EQ(Top(), "ProfileMenu");
    }
    static bool On(const char* path) { return ClickOn("ProfileMenu", path); }
    // Types on the on-screen keyboard, one key click per character.
    static void Type(const std::string& keys) {
        for (char c : keys) ASSERT_TRUE(On(("btnkeyboard_" + std::string(1, c)).c_str())) << c;
    }
    static std::string Html(const char* path) {
        auto* t = dynamic_cast<gameswf::text_instance*>(At("ProfileMenu", path));
        return t ? t->get_html_text() : "<none>";
    }
    static bool Enabled(const char* screen_name, const char* path) {
        gameswf::character* c = At(screen_name, path);
        gameswf::sprite_instance* s = c ? c->to_sprite() : nullptr;
        return s && s->enabled;
    }
    static bool KeyboardShown() {
        gameswf::character* k = At("ProfileMenu", "keyboard");
        return k && k->get_visible();
    }
    static std::string Typed() { return TextAt("ProfileMenu", "txtName"); }
    static bool SecondButtonShown() {
        gameswf::character* b = At("PopupMenu", "pop_up_button2");
        return b && b->get_visible();
    }
    // The three action buttons: all blocked (disabled), or all open.
    static bool ActionsBlocked() {
        const CSwfProfilesMenu& s = screen();
        const bool flags = s.IsEditBlocked() && s.IsDeleteBlocked() && s.IsSubmitBlocked();
        const bool disabled = !Enabled("ProfileMenu", "EditProfile") && !Enabled("ProfileMenu", "DeleteButton") &&
                              !Enabled("ProfileMenu", "SubmitButton");
        EXPECT_EQ(flags, disabled);
        return flags;
    }
};

TEST_READS_PICTURES(ProfilesScreen, TheSlotsShowEachProfileInItsColourAndTheEmptyOnesGreyAndDisabled);
TEST_F(ProfilesScreen, TheSlotsShowEachProfileInItsColourAndTheEmptyOnesGreyAndDisabled) {
    Add({"ANNA"});
    ToProfiles();
    EXPECT_EQ(TextAt("ProfileMenu", "ProfileCaption"), GetStringByID(297));
    struct Slot {
        const char* field;
        std::string html;
        bool enabled;
    };
    const std::string empty = GetStringByID(13);
    const Slot slots[] = {{"Profile1", Font("#fddf3d", "KOLVEX"), true},
                          {"Profile2", Font("#E0631D", "ANNA"), true},
                          {"Profile3", Font("#555555", empty), false},
                          {"Profile4", Font("#555555", empty), false}};
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.field);
        EXPECT_EQ(Html((std::string(s.field) + ".textfield.txt").c_str()), s.html);
        EXPECT_EQ(Html((std::string(s.field) + ".text_shadow.txt").c_str()), s.html);
        EXPECT_EQ(Enabled("ProfileMenu", s.field), s.enabled);
    }
    // The screen opens with its keyboard closed and the three action buttons blocked.
    EXPECT_FALSE(KeyboardShown());
    EXPECT_EQ(screen().GetKeyboardMode(), 0);
    EXPECT_TRUE(ActionsBlocked());

    const SurfaceSnapshot s = Picture("menus_profiles.png",
                                      "the profiles screen: KOLVEX (current, yellow) and ANNA (orange) in the first two "
                                      "slots, two grey empty slots, New open and Rename, Delete, Play greyed");
    EXPECT_GT(CountNear(s, 60, 8, 420, 34, kTitleColour, 40), 60) << "the caption";
    EXPECT_GT(CountNear(s, 40, 44, 280, 82, kCurrentColour, 40), 30) << "KOLVEX";
    EXPECT_GT(CountNear(s, 40, 88, 280, 126, kOtherColour, 40), 30) << "ANNA";
    EXPECT_GT(CountNear(s, 40, 132, 280, 214, kEmptyColour, 20), 30) << "the empty slots";
    EXPECT_EQ(CountNear(s, 40, 132, 280, 214, kCurrentColour, 40), 0);
}

// A stored name holding markup characters (the profile list read from disk: the name rules of a new
// name would have made them underscores) shows as its own letters, never as markup.
TEST_F(ProfilesScreen, AStoredNameShowsItsOwnLettersNeverMarkup) {
    const char* const names[] = {"KOLVEX", "<b>A&B</b>", "\"Q\" <font color='#00ff00'>x", "a<br>b&lt;"};
    std::string list;
    for (int i = 0; i < 4; ++i) {
        std::string record(92, '\0');
        record.replace(0, std::strlen(names[i]), names[i]);
        const std::string id = "ID" + std::to_string(1000 + i);
        record.replace(60, id.size(), id);
        list += record;
    }
    ASSERT_TRUE(WriteFixtureText(root.documents(""), "users_users.dat", list));
    profiles().Reset();
    profiles().Init();
    ASSERT_EQ(profiles().getUsersCount(), 4);
    ToProfiles();
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(names[n - 1]);
        const std::string field = "Profile" + std::to_string(n) + ".textfield.txt";
        EXPECT_EQ(TextAt("ProfileMenu", field.c_str()), names[n - 1]);
        EXPECT_EQ(TextAt("ProfileMenu", ("Profile" + std::to_string(n) + ".text_shadow.txt").c_str()), names[n - 1]);
    }
    // The colours stay the screen's own: none of the names' tags took effect.
    EXPECT_EQ(Html("Profile2.textfield.txt"), Font("#E0631D", "&lt;b&gt;A&amp;B&lt;/b&gt;"));
}

TEST_READS_PICTURES(ProfilesScreen, ANameTypedOnTheKeyboardBecomesAProfileThatThePlayerThenPlaysWith);
TEST_F(ProfilesScreen, ANameTypedOnTheKeyboardBecomesAProfileThatThePlayerThenPlaysWith) {
    ToProfiles();
    ASSERT_TRUE(On("NewProfile"));
    EXPECT_TRUE(KeyboardShown());
    EXPECT_EQ(screen().GetKeyboardMode(), 1);
    EXPECT_EQ(screen().GetSelectedNumber(), 2);
    // The prompt stands in the name field; the keys and the two buttons are labelled.
    EXPECT_EQ(Typed(), GetStringByID(361));
    EXPECT_EQ(TextAt("ProfileMenu", "Inputname"), GetStringByID(361));
    EXPECT_EQ(TextAt("ProfileMenu", "btnCancel_keyboard.Inputname"), GetStringByID(357));
    EXPECT_EQ(TextAt("ProfileMenu", "btnOK_keyboard.Inputname"), GetStringByID(356));
    for (const char* key : {"A", "Q", "Z", "0", "5", "9"})
        EXPECT_EQ(TextAt("ProfileMenu", (std::string("btnkeyboard_") + key + ".txt").c_str()), key);
    // While typing the slots and the back button take no touch.
    for (const char* slot : {"Profile1", "Profile2", "backBtn"}) EXPECT_FALSE(Enabled("ProfileMenu", slot)) << slot;
    EXPECT_TRUE(ActionsBlocked());

    // The first key replaces the prompt; the next ones follow it.
    Type("B");
    EXPECT_EQ(Typed(), "B");
    Type("OB7");
    EXPECT_EQ(Typed(), "BOB7");
    {
        const SurfaceSnapshot s = Picture("menus_profiles_keyboard.png",
                                          "the profiles screen's on-screen keyboard over the slots: the prompt \"Your "
                                          "name\", the typed name BOB7, keys A to Z and 0 to 9, Cancel and OK");
        EXPECT_GT(CountNear(s, 60, 8, 420, 34, kTitleColour, 40), 60) << "the caption";
        EXPECT_GT(CountNear(s, 10, 128, 200, 150, kWhite, 40), 40) << "the typed name";
        EXPECT_EQ(CountNear(s, 200, 128, 310, 150, kWhite, 40), 0) << "nothing after the name";
    }

    ASSERT_TRUE(On("btnOK_keyboard"));
    EXPECT_FALSE(KeyboardShown());
    EXPECT_EQ(screen().GetKeyboardMode(), 0);
    ASSERT_EQ(profiles().getUsersCount(), 2);
    EXPECT_EQ(Name(2), "BOB7");
    EXPECT_EQ(Html("Profile2.textfield.txt"), Font("#E0631D", "BOB7"));
    EXPECT_TRUE(Enabled("ProfileMenu", "Profile2"));
    EXPECT_TRUE(Enabled("ProfileMenu", "backBtn"));
    EXPECT_EQ(profiles().getCurrentProfile(), 1);

    // The slot, then "Play": the new profile is current and the main menu shows, its texts written
    // again after the fonts were dropped.
    ASSERT_TRUE(On("Profile2"));
    EXPECT_EQ(screen().GetSelectedNumber(), 2);
    EXPECT_EQ(profiles().getSelectedIndex(), 2);
    EXPECT_FALSE(screen().IsPending());
    EXPECT_FALSE(ActionsBlocked());
    ASSERT_TRUE(On("SubmitButton"));
    EXPECT_EQ(Top(), "MenuMain");
    EXPECT_EQ(profiles().getCurrentProfile(), 2);
    _USER_PROFILE current{};
    CProfileManager_getCurrentProfile(&current);
    EXPECT_STREQ(current.name, "BOB7");
    EXPECT_EQ(TextAt("MenuMain", "buttonOptions.textfield.txt"), GetStringByID(16));
    // The choice is kept: the next start-up makes the same profile current.
    profiles().Reset();
    profiles().Init();
    EXPECT_EQ(profiles().getCurrentProfile(), 2);
    EXPECT_EQ(Name(2), "BOB7");
}

TEST_F(ProfilesScreen, TheKeyboardTakesTwentySixCharactersAndItsDeleteKeyShortensTheName) {
    ToProfiles();
    ASSERT_TRUE(On("NewProfile"));
    Type("ABCDEFGHIJKLMNOPQRSTUVWXYZ01");
    EXPECT_EQ(Typed(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");   // the 27th and 28th keys are not taken
    ASSERT_TRUE(On("btnDelete_keyboard"));
    EXPECT_EQ(Typed(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    Type("9");
    EXPECT_EQ(Typed(), "ABCDEFGHIJKLMNOPQRSTUVWXY9");
    // Cancel closes the keyboard and adds nothing.
    ASSERT_TRUE(On("btnCancel_keyboard"));
    EXPECT_FALSE(KeyboardShown());
    EXPECT_EQ(profiles().getUsersCount(), 1);
    EXPECT_TRUE(Enabled("ProfileMenu", "backBtn"));

    // The delete key right after the keyboard opens empties the prompt; OK on an empty name only
    // closes the keyboard.
    ASSERT_TRUE(On("NewProfile"));
    ASSERT_TRUE(On("btnDelete_keyboard"));
    EXPECT_EQ(Typed(), "");
    ASSERT_TRUE(On("btnDelete_keyboard"));
    EXPECT_EQ(Typed(), "");
    ASSERT_TRUE(On("btnOK_keyboard"));
    EXPECT_FALSE(KeyboardShown());
    EXPECT_EQ(profiles().getUsersCount(), 1);
    EXPECT_EQ(Top(), "ProfileMenu");

    // OK with no key pressed: the prompt is the name.
    ASSERT_TRUE(On("NewProfile"));
    ASSERT_TRUE(On("btnOK_keyboard"));
    ASSERT_EQ(profiles().getUsersCount(), 2);
    EXPECT_EQ(Name(2), "Your name");
}

TEST_READS_PICTURES(ProfilesScreen, ANameAnotherProfileHasInAnyLetterCaseIsRefusedOnThePopUp);
TEST_F(ProfilesScreen, ANameAnotherProfileHasInAnyLetterCaseIsRefusedOnThePopUp) {
    Add({"Anna"});
    ToProfiles();
    struct Row {
        const char* typed;
    };
    for (const Row r : {Row{"ANNA"}, Row{"KOLVEX"}}) {
        SCOPED_TRACE(r.typed);
        ASSERT_TRUE(On("NewProfile"));
        Type(r.typed);
        ASSERT_TRUE(On("btnOK_keyboard"));
        // Refused: one button, the cannot-create message; the keyboard has closed.
        ASSERT_EQ(Top(), "PopupMenu");
        EXPECT_EQ(TextAt("PopupMenu", "ConfMessage"), GetStringByID(398));
        EXPECT_EQ(TextAt("PopupMenu", "pop_up_button1.txt"), GetStringByID(356));
        EXPECT_FALSE(SecondButtonShown());
        EXPECT_FALSE(KeyboardShown());
        EXPECT_EQ(profiles().getUsersCount(), 2);
        if (std::string(r.typed) == "ANNA") {
            const SurfaceSnapshot s = Picture("menus_profiles_refused.png",
                                              "the profiles screen after the name ANNA was typed while the profile "
                                              "Anna exists: \"That name cannot be used.\" with one OK button");
            EXPECT_GT(CountNear(s, 100, 88, 380, 118, kWhite, 40), 60) << "the message";
            EXPECT_GT(CountNear(s, 190, 190, 290, 226, kWhite, 40), 10) << "OK, centred";
        }
        ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
        EXPECT_EQ(Top(), "ProfileMenu");
        // The pop-up has its two buttons again for the next question.
        EXPECT_TRUE(SecondButtonShown());
    }
    EXPECT_EQ(Name(1), "KOLVEX");
    EXPECT_EQ(Name(2), "Anna");
}

TEST_F(ProfilesScreen, RenamingKeepsTheProfileAndRefusesItsOwnName) {
    Add({"ANNA"});
    _USER_PROFILE before{};
    ASSERT_EQ(profiles().getUserProfile(2, &before), 1);
    ToProfiles();
    // Only the letters and the digit 0 are labelled again for a rename.
    Menu()->SetText(At("ProfileMenu", "btnkeyboard_5.txt"), "x");
    Menu()->SetText(At("ProfileMenu", "btnkeyboard_0.txt"), "y");
    ASSERT_TRUE(On("Profile2"));
    ASSERT_TRUE(On("EditProfile"));
    EXPECT_TRUE(KeyboardShown());
    EXPECT_EQ(screen().GetKeyboardMode(), 2);
    EXPECT_EQ(Typed(), "ANNA");
    EXPECT_EQ(TextAt("ProfileMenu", "btnkeyboard_5.txt"), "x");
    EXPECT_EQ(TextAt("ProfileMenu", "btnkeyboard_0.txt"), "0");
    EXPECT_TRUE(ActionsBlocked());
    // The first key of a rename replaces the whole name too.
    Type("ROSA");
    EXPECT_EQ(Typed(), "ROSA");
    ASSERT_TRUE(On("btnOK_keyboard"));
    EXPECT_EQ(Top(), "ProfileMenu");
    EXPECT_EQ(Name(2), "ROSA");
    _USER_PROFILE after{};
    ASSERT_EQ(profiles().getUserProfile(2, &after), 1);
    EXPECT_STREQ(after.id, before.id);
    EXPECT_EQ(Html("Profile2.textfield.txt"), Font("#E0631D", "ROSA"));

    // Its own name again: refused.
    ASSERT_TRUE(On("Profile2"));
    ASSERT_TRUE(On("EditProfile"));
    EXPECT_EQ(Typed(), "ROSA");
    ASSERT_TRUE(On("btnOK_keyboard"));
    ASSERT_EQ(Top(), "PopupMenu");
    EXPECT_EQ(TextAt("PopupMenu", "ConfMessage"), GetStringByID(398));
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
    EXPECT_EQ(Name(2), "ROSA");
}

TEST_READS_PICTURES(ProfilesScreen, DeletingAnotherProfileAsksFirstAndKeepsThePlayerCurrent);
TEST_F(ProfilesScreen, DeletingAnotherProfileAsksFirstAndKeepsThePlayerCurrent) {
    Add({"ANNA", "BORIS"});
    ASSERT_EQ(profiles().setCurrentProfile(3), 1);
    ToProfiles();
    EXPECT_EQ(Html("Profile3.textfield.txt"), Font("#fddf3d", "BORIS"));

    ASSERT_TRUE(On("Profile1"));
    ASSERT_TRUE(On("DeleteButton"));
    ASSERT_EQ(Top(), "PopupMenu");
    EXPECT_EQ(TextAt("PopupMenu", "ConfMessage"), std::string(GetStringByID(358)) + "\n" + GetStringByID(359));
    EXPECT_EQ(TextAt("PopupMenu", "pop_up_button1.txt"), GetStringByID(170));
    EXPECT_EQ(TextAt("PopupMenu", "pop_up_button2.txt"), GetStringByID(171));
    EXPECT_TRUE(SecondButtonShown());
    {
        const SurfaceSnapshot s = Picture("menus_profiles_delete.png",
                                          "the delete question over the profiles screen: the data-lost warning and "
                                          "\"Are you sure?\" with Yes and No");
        EXPECT_GT(CountNear(s, 100, 88, 380, 150, kWhite, 40), 100) << "the two lines";
        EXPECT_GT(CountNear(s, 104, 190, 204, 226, kWhite, 40), 10) << "Yes";
        EXPECT_GT(CountNear(s, 276, 190, 376, 226, kWhite, 40), 10) << "No";
    }
    // No: nothing deleted, and the three buttons refuse until a slot is selected again.
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button2"));
    EXPECT_EQ(Top(), "ProfileMenu");
    EXPECT_EQ(profiles().getUsersCount(), 3);
    EXPECT_EQ(screen().GetSelectedNumber(), CSwfProfilesMenu::kNoSelection);
    EXPECT_TRUE(ActionsBlocked());
    for (const char* command : {"EditProfile", "DeleteButton", "SubmitButton"}) {
        screen().OnFSCommand(command, "");
        EXPECT_EQ(Top(), "ProfileMenu") << command;
        EXPECT_FALSE(KeyboardShown()) << command;
    }
    EXPECT_EQ(profiles().getUsersCount(), 3);

    // Yes: KOLVEX goes; BORIS, now the second profile, is still the one playing.
    ASSERT_TRUE(On("Profile1"));
    ASSERT_TRUE(On("DeleteButton"));
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
    EXPECT_EQ(Top(), "ProfileMenu");
    ASSERT_EQ(profiles().getUsersCount(), 2);
    EXPECT_EQ(Name(1), "ANNA");
    EXPECT_EQ(Name(2), "BORIS");
    EXPECT_EQ(profiles().getCurrentProfile(), 2);
    EXPECT_EQ(Html("Profile1.textfield.txt"), Font("#E0631D", "ANNA"));
    EXPECT_EQ(Html("Profile2.textfield.txt"), Font("#fddf3d", "BORIS"));
    EXPECT_EQ(Html("Profile3.textfield.txt"), Font("#555555", GetStringByID(13)));
    EXPECT_FALSE(Enabled("ProfileMenu", "Profile3"));
    EXPECT_TRUE(ActionsBlocked());
}

// Deleting the profile that plays makes the next one current, with its own options and language:
// the screens are read again in it, not left in the deleted profile's language around texts of
// the new one.
TEST_F(ProfilesScreen, DeletingThePlayingProfileReadsTheScreensInTheLanguageOfTheOneThatTakesItsPlace) {
    gLanguage = kLanguageFrench;
    SetCurrentStringMngPack(kLanguageFrench);
    UpdateSavedOptions();   // KOLVEX plays in French
    Add({"ANNA"});
    ASSERT_EQ(profiles().setCurrentProfile(2), 1);
    gLanguage = kLanguageGerman;
    SetCurrentStringMngPack(kLanguageGerman);
    UpdateSavedOptions();   // ANNA in German
    ToProfiles();
    EXPECT_EQ(TextAt("ProfileMenu", "ProfileCaption"), "Profile");

    ASSERT_TRUE(On("Profile2"));
    ASSERT_TRUE(On("DeleteButton"));
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
    EXPECT_EQ(Top(), "ProfileMenu");
    ASSERT_EQ(profiles().getUsersCount(), 1);
    EXPECT_EQ(profiles().getCurrentProfile(), 1);
    EXPECT_EQ(gLanguage, kLanguageFrench);
    EXPECT_EQ(TextAt("ProfileMenu", "ProfileCaption"), "Profils");
    EXPECT_EQ(Html("Profile2.textfield.txt"), Font("#555555", "Vide"));
    ASSERT_TRUE(ClickOn("ProfileMenu", "backBtn"));
    EXPECT_EQ(TextAt("ExtrasMenu", "ExtrasCaption"), GetStringByID(296));
    EXPECT_EQ(GetStringByID(296), std::string("Bonus"));
}

TEST_F(ProfilesScreen, TheOnlyProfileIsNotDeletedAndAFifthIsNotMade) {
    ToProfiles();
    ASSERT_TRUE(On("Profile1"));
    ASSERT_TRUE(On("DeleteButton"));
    ASSERT_EQ(Top(), "PopupMenu");
    EXPECT_EQ(TextAt("PopupMenu", "ConfMessage"), GetStringByID(355));
    EXPECT_FALSE(SecondButtonShown());
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
    EXPECT_EQ(profiles().getUsersCount(), 1);
    EXPECT_EQ(screen().GetSelectedNumber(), CSwfProfilesMenu::kNoSelection);
    EXPECT_TRUE(ActionsBlocked());

    // Three more profiles: the new one is number 4, and then no slot is left.
    for (const char* name : {"B", "C", "D"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(On("NewProfile"));
        EXPECT_EQ(screen().GetSelectedNumber(), profiles().getUsersCount() + 1);
        Type(name);
        ASSERT_TRUE(On("btnOK_keyboard"));
    }
    ASSERT_EQ(profiles().getUsersCount(), 4);
    EXPECT_EQ(Name(4), "D");
    ASSERT_TRUE(On("NewProfile"));
    ASSERT_EQ(Top(), "PopupMenu");
    EXPECT_EQ(TextAt("PopupMenu", "ConfMessage"), GetStringByID(401));
    EXPECT_FALSE(SecondButtonShown());
    EXPECT_FALSE(KeyboardShown());
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
    EXPECT_EQ(profiles().getUsersCount(), 4);
}

TEST_F(ProfilesScreen, ASlotThatHasTheFocusButWasNotSelectedLeavesTheActionsInert) {
    Add({"ANNA"});
    ToProfiles();
    // A finger down on slot 2: the slot has the focus, but its selection comes only with the click.
    int x = 0, y = 0;
    ASSERT_TRUE(front_end_test::CentreOf(At("ProfileMenu", "Profile2"), x, y));
    Mouse(x, y, true);
    Frames(2);
    EXPECT_TRUE(screen().IsPending());
    EXPECT_FALSE(ActionsBlocked());
    // The action commands arriving now are ignored.
    for (const char* command : {"EditProfile", "DeleteButton", "SubmitButton", "NewProfile"}) {
        screen().OnFSCommand(command, "");
        EXPECT_FALSE(KeyboardShown()) << command;
        EXPECT_EQ(Top(), "ProfileMenu") << command;
    }
    EXPECT_EQ(profiles().getCurrentProfile(), 1);
    // The finger lifts on the slot: its click selects it and ends the wait.
    Mouse(x, y, false);
    Frames(5);
    EXPECT_FALSE(screen().IsPending());
    EXPECT_EQ(screen().GetSelectedNumber(), 2);
    ASSERT_TRUE(On("EditProfile"));
    EXPECT_TRUE(KeyboardShown());
    EXPECT_EQ(Typed(), "ANNA");
    ASSERT_TRUE(On("btnCancel_keyboard"));

    // A touch anywhere but a slot or an action button (here the backdrop) blocks the three again.
    ASSERT_TRUE(On("Profile2"));
    EXPECT_FALSE(ActionsBlocked());
    Click(200, 300);
    EXPECT_TRUE(ActionsBlocked());
}

TEST_F(ProfilesScreen, LettersAndDigitsTypedOnTheDesktopKeyboardPressTheOnScreenKeysOfTheSameCharacter) {
    ToProfiles();
    // The keyboard is not shown: a letter types nothing and opens nothing.
    Key(SDLK_b);
    EXPECT_FALSE(KeyboardShown());
    EXPECT_EQ(screen().GetKeyboardMode(), 0);
    ASSERT_TRUE(On("NewProfile"));
    ASSERT_TRUE(KeyboardShown());
    // Keys of every row of the keyboard, the first replacing the prompt; a key with no on-screen
    // twin (minus, the full stop, a function key) types nothing.
    for (SDLKey key : {SDLK_q, SDLK_a, SDLK_MINUS, SDLK_z, SDLK_m, SDLK_PERIOD, SDLK_p, SDLK_l, SDLK_F1, SDLK_1,
                       SDLK_0, SDLK_9})
        Key(key);
    EXPECT_EQ(Typed(), "QAZMPL109");
    // The on-screen keys and the desktop's mix; Backspace presses the delete key.
    ASSERT_TRUE(On("btnkeyboard_X"));
    Key(SDLK_k);
    Key(SDLK_k);
    EXPECT_EQ(Typed(), "QAZMPL109XKK");
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(Typed(), "QAZMPL109XK");
    EXPECT_TRUE(KeyboardShown());
    // Return after a typed name presses OK (not the key typed last): it makes the profile.
    Key(SDLK_RETURN);
    EXPECT_FALSE(KeyboardShown());
    ASSERT_EQ(profiles().getUsersCount(), 2);
    EXPECT_EQ(Name(2), "QAZMPL109XK");
    // The keyboard hidden again: the letters press nothing.
    Key(SDLK_r);
    EXPECT_FALSE(KeyboardShown());
    EXPECT_EQ(Name(2), "QAZMPL109XK");
    // Escape on the keyboard is its Cancel: no profile is made, and the screen stays.
    ASSERT_TRUE(On("NewProfile"));
    Key(SDLK_w);
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(KeyboardShown());
    EXPECT_EQ(profiles().getUsersCount(), 2);
    EXPECT_EQ(Top(), "ProfileMenu");
}

}  // namespace
