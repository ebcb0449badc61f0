/*
 * Runs the story hub's screen by showing and hiding clips of one movie, one layer at a time.
 * SetVavavovidoState picks the layer, and OnFSCommand turns the movie's commands into layer
 * changes, popups or requests queued in CAsyncRq. SendGameData brings in a room whose options are
 * browsed with the one-based m_iCurrentOption; SetMission then starts an option's text and sound,
 * and Update types that text out frame by frame. The save and completed layers overwrite the
 * corner line, so m_szSharedInfo keeps a copy for the way back. The completed list works on
 * m_Completed, which is rebuilt when that layer opens.
 */
#include "menus/story_hub_screen.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Game/missions/mission_ladder.h"
#include "Game/shell/frontend_loop.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CSoundManager.h"
#include "flash_ui/swf/swf_html.h"
#include "frontend/answerphone.h"
#include "frontend/motel_scene.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfPopUpMenu.h"
#include "menus/front_end_screens.h"
#include "saves/profiles.h"
#include "saves/saved_games.h"

namespace {
// Localised text ids.
constexpr int FE_UNDR_NEW_GAME = 23, FE_UNDR_LOAD_SAVED_GAME = 24, PS_CONTINUE = 160;
// Both are the first id of a run and get an offset added: 1 to 4 unheard messages give 837 to 840,
// and the 26 briefings give 841 to 866. New ids must keep such runs unbroken.
constexpr int SUBTITLES_MSG1 = 837, SUBTITLES_ANS001 = 841;
// FE_CITY_MIAMI also starts a run: cities 0 to 3 read ids 111 to 114.
constexpr int FE_CITY_MIAMI = 111, UN_CHAPTER = 304, UN_CARSELECT = 325, UN_JOKE = 326;
// Runs again: car numbers 0 to 2 give 885 to 887, joke numbers 0 to 3 give 889 to 892.
constexpr int SUBTITLES_CAR001 = 885, SUBTITLES_JOKE000 = 889;
constexpr int MM_COMPLITED_MISSIONS = 376, MM_CONF_START_NEW_GAME = 375, MM_Q_OVER = 354, FL_SAVE_GAME = 146;
constexpr int TEXT_EASY = 9, TEXT_ORIGINAL_KOLVEX = 295, OPT_DIFFICULTY = 328;
constexpr int CUT_CITY_SF = 409, CUT_CITY_LA = 410, CUT_CITY_NY = 411;
constexpr int PS_YES = 170, PS_NO = 171;
constexpr int kFrenchPack = 1;
// The channel of the room's spoken messages. SendGameData mutes and locks it, SetMissionSound
// raises it to play, and Update silences it in every state but the briefing.
constexpr int kMessageChannel = 10;
constexpr int kSilent = -10000;

// Mission number -> the k of its title text MISSION_ID_k, searched in this order.
struct MissionText {
    int mission, k;
};
// The search stops at the first match, so a mission must not be entered twice. Numbers without an
// entry, such as 5, 10 or 28, have no title, and OpenCompletedList leaves their records out.
constexpr MissionText gMissionToText[] = {
    {1, 1},    {2, 44},   {4, 105},  {3, 72},   {6, 131},  {7, 136},  {8, 138},  {9, 144},  {11, 8},   {12, 12},
    {13, 13},  {14, 16},  {15, 27},  {16, 34},  {17, 36},  {18, 39},  {19, 42},  {22, 52},  {21, 49},  {20, 46},
    {23, 53},  {24, 56},  {25, 59},  {26, 61},  {27, 63},  {30, 75},  {31, 78},  {32, 82},  {33, 86},  {34, 90},
    {36, 94},  {35, 92},  {38, 98},  {39, 101}, {40, 108}, {41, 115}, {43, 118}, {42, 117}, {44, 121},
};
// The missions with a briefing: the n-th of them has SUBTITLES_ANS001 + n.
constexpr int gMissionToAns[] = {1, 2, 3, 4, 6, 8, 9, 11, 12, 15, 16, 17, 18, 19, 23, 24, 26, 27, 31, 32, 33, 34, 35, 36, 38, 39};

// The title text of a mission; null when it has none.
const char* MissionTitle(int mission) {
    // Id 0 stands for "no text" here and in MissionBriefing, so 0 must not become the id of a real
    // title or briefing.
    const int id = StoryMissionTitleId(mission);
    return id ? GetStringByID(id) : nullptr;
}
// Null when the mission has no briefing; SetMissionName relies on that to leave the typing off.
const char* MissionBriefing(int mission) {
    const int id = StoryMissionBriefingId(mission);
    return id ? GetStringByID(id) : nullptr;
}
// A city outside 0..3 gives an empty string, so the result can go straight into a format.
const char* CityName(int city) { return city >= 0 && city < 4 ? GetStringByID(FE_CITY_MIAMI + city) : ""; }

// A null first string matches nothing, which lets OnFSCommand test its arguments without checking
// them for null first.
bool Is(const char* a, const char* b) { return a && stricmp_internal(a, b) == 0; }

// A slot or row number from a command's argument; false when there is none or it is not a number.
bool Number(const char* argument, int& out) {
    // `out` is written only on success, so callers keep the -1 they start with. The limit of a
    // million either way makes the cast to int exact and leaves room for later sums such as
    // m_iListPos + n.
    if (!argument || !*argument) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(argument, &end, 10);
    if (end == argument || errno == ERANGE || value < -1000000 || value > 1000000) return false;
    out = int(value);
    return true;
}

// For requests that need no more than a number. The car choice in StartMission builds its request
// itself because it carries a record.
void PushRequest(int32_t kind, int32_t payload) { CAsyncRq::GetInstance().PushRequest({kind, payload, nullptr}); }

CSwfVavavovidoTemplate* g_hub = nullptr;   // the instance once built

// Cuts the text to fit and always ends it with a zero; null becomes an empty string. The "%s"
// keeps percent signs in the text from being read as a format. The two buffers must not overlap.
void CopyText(char* to, size_t size, const char* from) {
    std::snprintf(to, size, "%s", from ? from : "");
}
}  // namespace

// Title ids start at 414: mission 2 has k 44 and so id 458. Returns 0 when the table has no entry.
int StoryMissionTitleId(int mission) {
    for (const MissionText& t : gMissionToText)
        if (t.mission == mission) return 414 + t.k;
    return 0;
}

// The position in the table makes the id, so inserting a mission shifts the texts of all that
// follow. Mission 6 stands at position 4 and gets 845. Returns 0 for a mission without a briefing.
int StoryMissionBriefingId(int mission) {
    for (size_t i = 0; i < std::size(gMissionToAns); ++i)
        if (gMissionToAns[i] == mission) return SUBTITLES_ANS001 + int(i);
    return 0;
}

CSwfVavavovidoTemplate::CSwfVavavovidoTemplate() : CSwfMenu("VavavovidoTemplate") {
    // The first instance built stays the one the bridges reach; a later one does not replace it,
    // and the destructor clears the pointer only for the instance it names.
    if (!g_hub) g_hub = this;
    ReloadMenu();
}

CSwfVavavovidoTemplate::~CSwfVavavovidoTemplate() {
    if (g_hub == this) g_hub = nullptr;
}

void CSwfVavavovidoTemplate::Reset() {
    // In the slot, room, car and joke fields -1 means nothing chosen, since 0 is a real value in
    // them.
    m_iResaveSlot = -1;
    m_iDataFromRoom = -1;
    m_GameData = {};
    m_pRoom = nullptr;
    m_iCarSelectNumber = m_iJokeNumber = -1;
    m_inum_read_messages = 0;
    // Counts from one, so callers pass m_iCurrentOption - 1 as the index into the room.
    m_iCurrentOption = 1;
    // UpdateChapterLine adds one before it shows the chapter, so the first room after a reset is
    // chapter 1.
    m_iChapter = 0;
    m_bKeepChapter = false;
    m_szBriefing[0] = 0;
    m_sTyped.clear();
    m_bTyping = false;
    m_bBlink = false;
    m_iTimer = 0;
    m_iState = 0;
    m_szSharedInfo[0] = 0;
    m_iTypePos = 0;
    m_Completed.clear();
    m_iCity = 0;
    for (int32_t& c : m_aiCityCount) c = 0;
    m_iListPos = m_iRowOffset = 0;
    m_bDragged = m_bListEmpty = false;
}

// ---- movie helpers

void CSwfVavavovidoTemplate::Frame(gameswf::character* c, int frame) {
    // Does nothing for a null clip, so the results of Find and the held arrows can be passed in
    // unchecked.
    if (PradixMenu* menu = Menu(); menu && c) menu->GotoFrame(c, frame, false);
}

// Frame 0 without playing is the resting light used on entering a layer; Update plays from frame 1
// when the message bubble appears.
void CSwfVavavovidoTemplate::Light(int frame, bool play) {
    if (PradixMenu* menu = Menu())
        if (gameswf::character* c = FindChild("VavavovidoTemplate.LightBlinkInstance")) menu->GotoFrame(c, frame, play);
}

void CSwfVavavovidoTemplate::SetShared(const char* text) { SetChildText("Corner.txtsharedInfo", text); }

// Returns a copy, so the text survives the next change to the field; empty when the menu or its
// text is not there.
std::string CSwfVavavovidoTemplate::SharedText() const {
    PradixMenu* menu = Menu();
    const char* t = menu ? menu->GetText(FindChild("Corner.txtsharedInfo")) : nullptr;
    return t ? t : "";
}

void CSwfVavavovidoTemplate::ReloadMenu() {
    // Puts the movie into its opening look, with the first bubble and the resting light showing.
    // m_iState is not changed here, so a layer still has to be chosen through SetVavavovidoState.
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    for (const char* hidden : {"VavavovidoTemplate.MessageBubleInstance", "VavavovidoTemplate.BrifingBubleInstance",
                               "VavavovidoTemplate.PrevButtonInstance", "VavavovidoTemplate.PauseButtonInstance",
                               "VavavovidoTemplate.NextButtonInstance", "VavavovidoTemplate.submitButtonInstance",
                               "LoadGameBubleInstance", "VavavovidoTemplate.ComplMissBubleInstance"})
        SetChildVisible(hidden, false);
    SetChildVisible("VavavovidoTemplate.LightBlinkInstance", true);
    Light(0, false);
    SetChildVisible("FirstBubleInstance", true);
    ProcessLocalization();
    for (const char* hidden : {"SaveBubleInstance", "cmbutton", "rightArrowInst", "leftArrowInst"})
        SetChildVisible(hidden, false);
    m_iTimer = 0;
    m_bBlink = false;
}

// Sets the plain labels. ShowStartLabels later replaces the continue and load ones with coloured
// text, so a language change in the start layer needs that call after this one.
void CSwfVavavovidoTemplate::ProcessLocalization() {
    SetChildString("LoadGame", FE_UNDR_LOAD_SAVED_GAME);
    SetChildString("NewGame", FE_UNDR_NEW_GAME);
    SetChildString("ContinueGame", PS_CONTINUE);
}

void CSwfVavavovidoTemplate::Finalize() {
    // Lets go of the list's arrows, which Show looks up again. Until then Frame gets null for them
    // and does nothing.
    m_listUp.reset();
    m_listDown.reset();
}

// The position is kept because StopDrag brings none of its own; OnFSCommand compares the stored
// one with the rows' rectangles.
void CSwfVavavovidoTemplate::UpdateCursor(int x, int y, int) {
    m_iCursorX = x;
    m_iCursorY = y;
}

void CSwfVavavovidoTemplate::Show() {
    PradixMenu* menu = Menu();
    gameswf::character* bubble = FindChild("VavavovidoTemplate.ComplMissBubleInstance");
    // The old handles are dropped first, so that none from an earlier movie remains if the bubble
    // is not found this time.
    m_listUp.reset();
    m_listDown.reset();
    if (menu && bubble) {
        // The search starts at the list's bubble because the briefing bubble has arrows of the
        // same names. On these arrows frame 4 means there is more in that direction and frame 1
        // that there is not.
        m_listUp = menu->Hold(menu->Find("UpArrowNew", bubble));
        m_listDown = menu->Hold(menu->Find("DownArrowNew", bubble));
        Frame(m_listUp.get(), 1);
        Frame(m_listDown.get(), 1);
    }
    ResetBriefingPosition();
    CSwfMenu::Show();
}

// ---- rooms and layers

void CSwfVavavovidoTemplate::SendGameData(const GAME_DATA& data, ROOM_CHUNK* room) {
    // The choice and the position go back to the start before the new room is stored, so an answer
    // given in the last room is not read as one for this room.
    m_iCurrentOption = 1;
    m_inum_read_messages = 0;
    m_iDataFromRoom = -1;
    m_iCarSelectNumber = -1;
    m_GameData = data;
    // Only the pointer is kept. The room must stay alive while the hub can still browse it, or be
    // replaced by another call.
    m_pRoom = room;
    // Counts up to the first empty option, so empty ones must stand at the end. Unheard, heard,
    // unheard, empty gives 2.
    for (int i = 0; room && i < kRoomOptions; ++i) {
        if (room[i].flags & ROOM_OPTION_EMPTY) break;
        if (!(room[i].flags & ROOM_OPTION_HEARD)) ++m_inum_read_messages;
    }
    // The sounds loaded before are released first; the message channel is muted and locked only
    // after the motel's bank is in, and SetMissionSound raises it again when a briefing opens.
    ReleaseSounds();
    LoadSounds("motel.zss", 0);
    UnPauseSounds();
    SetSoundVol(kMessageChannel, kSilent);
    LockSoundChannel(kMessageChannel);
    // Fills in the first option's title and text without its sound. Typing waits until the
    // briefing bubble is visible.
    SetMissionName(0);
    // This is the one place where the chapter moves on, so each room must be handed over once: a
    // second call for the same room would count another chapter.
    UpdateChapterLine();
}

void CSwfVavavovidoTemplate::ShowStartLabels() {
    // Zeroed, so that a slot the profile manager does not fill in does not read as valid.
    _LOADSAVES_SLOTS slots[kSaveSlots] = {};
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    bool any = false;
    for (const _LOADSAVES_SLOTS& s : slots) any = any || s.valid == 1;
    // One valid slot is enough to light both labels; with none they are grey and the entries below
    // are disabled.
    const char* open = any ? "<font color = \"#E0631D\">" : "<font color=\"#555555\">";
    SetChildText("ContinueGame", (std::string(open) + GetStringByID(PS_CONTINUE) + "</font>").c_str(), true);
    SetChildText("LoadGame", (std::string(open) + GetStringByID(FE_UNDR_LOAD_SAVED_GAME) + "</font>").c_str(), true);
    SetChildEnabled("ContinueGameText", any);
    SetChildEnabled("LoadGameText", any);
}

void CSwfVavavovidoTemplate::SetVavavovidoState(int state) {
    // Stored before the switch because Update and MenuBack go by it. A layer hides just the clips
    // it names, so whoever adds a clip must hide it in every layer that can follow.
    m_iState = state;
    switch (state) {
        case UC_STATE_ROOM: {
            StopBackgroundMusic();
            m_iTimer = 0;
            // With the timer at zero this starts the one-second wait after which Update shows the
            // message bubble and plays the light.
            m_bBlink = true;
            Light(0, false);
            SetChildVisible("VavavovidoTemplate.CassetButtonInstance", true);
            SetChildVisible("cmbutton", true);
            for (const char* hidden : {"SaveBubleInstance", "FirstBubleInstance", "VavavovidoTemplate.PrevButtonInstance",
                                       "VavavovidoTemplate.NextButtonInstance", "VavavovidoTemplate.PauseButtonInstance",
                                       "VavavovidoTemplate.submitButtonInstance", "VavavovidoTemplate.BrifingBubleInstance",
                                       "VavavovidoTemplate.MessageBubleInstance"})
                SetChildVisible(hidden, false);
            // Deliberate: a room with no unheard message (every message heard, or no room handed
            // over yet, as when a saved story is loaded) shows no count line rather than the last
            // room's; the texts have no line for none. Counting stops at the room's four options,
            // so only a count past them is an error.
            if (m_inum_read_messages >= 1 && m_inum_read_messages <= 4) {
                // One message gives 837, four give 840.
                SetChildString("txtYouHave", SUBTITLES_MSG1 + m_inum_read_messages - 1);
            } else {
                SetChildText("txtYouHave", "");
                if (m_inum_read_messages != 0)
                    LogTextF("ERROR IN VAVAVOVIDO TEMPLATE: m_inum_read_messages is not in case [1..4]");
            }
            break;
        }
        case UC_STATE_BRIEFING:
            // The message count's bubble and its blinking light belong to the room view: a briefing
            // opened within the room's first second would otherwise get the bubble, with its save
            // button, over its text a second after the typing ends. The room view starts it again.
            m_bBlink = false;
            Light(0, false);
            for (const char* shown : {"VavavovidoTemplate.PrevButtonInstance", "VavavovidoTemplate.NextButtonInstance",
                                      "VavavovidoTemplate.PauseButtonInstance", "VavavovidoTemplate.submitButtonInstance",
                                      "VavavovidoTemplate.BrifingBubleInstance"})
                SetChildVisible(shown, true);
            for (const char* hidden :
                 {"cmbutton", "VavavovidoTemplate.MessageBubleInstance", "VavavovidoTemplate.CassetButtonInstance"})
                SetChildVisible(hidden, false);
            // Restarts the option's text and message. m_iState already says briefing at this
            // point, so the next Update does not silence the message.
            SetMission(m_iCurrentOption - 1);
            ResetBriefingPosition();
            // Reads the position that the line above has just set, so it has to come after it.
            // Update repeats the call each frame as the text grows.
            UpdateBriefingArrows();
            break;
        case UC_STATE_START:
            // The check lets music that is already playing go on when the player comes back from
            // the load layer. The room layer stops it, so leaving a room starts it again.
            if (!IsBackgroundMusicPlaying()) PlayBackgroundMusic(0);
            m_bBlink = false;
            Light(0, false);
            SetChildVisible("Corner", true);
            SetChildVisible("FirstBubleInstance", true);
            for (const char* hidden : {"cmbutton", "LoadGameBubleInstance", "VavavovidoTemplate.CassetButtonInstance",
                                       "VavavovidoTemplate.MessageBubleInstance"})
                SetChildVisible(hidden, false);
            SetShared("");
            ShowStartLabels();
            break;
        case UC_STATE_LOAD:
            ShowLoadLayer();
            break;
        case UC_STATE_SAVE:
            ShowSaveLayer();
            break;
        case UC_STATE_COMPLETED:
            OpenCompletedList();
            break;
        // Accepted without touching the movie. MenuBack has no case for these states and does
        // nothing in them.
        case UC_STATE_IDLE_1:
        case UC_STATE_IDLE_2:
            break;
        default:
            LogTextF(" [CSwfVavavovidoTemplate] ERROR: SetState --> default? ");
            break;
    }
}

// ---- option texts, messages and the chapter line

void CSwfVavavovidoTemplate::SetMissionName(int index) {
    // Cleared before the early return and before the option's kind is known. StartMission takes -1
    // in both to mean an ordinary mission, so a number left from the last option would turn a
    // mission into a car or joke.
    m_iJokeNumber = -1;
    m_iCarSelectNumber = -1;
    if (!m_pRoom || index < 0 || index >= kRoomOptions) return;
    const ROOM_CHUNK& option = m_pRoom[index];
    // The briefing texts are the system's own words, copied as plain text (never used as a format).
    if (option.flags & ROOM_OPTION_CARSELECT) {
        SetChildString("txtMission", UN_CARSELECT);
        m_iCarSelectNumber = option.number;
        SetChildEnabled("VavavovidoTemplate.submitButtonInstance", true);
        m_sTyped.clear();
        // Car 1 gives id 886. A number above 2 has no text: the briefing stays empty and typing is
        // not started.
        CopyText(m_szBriefing, sizeof m_szBriefing, option.number <= 2 ? GetStringByID(SUBTITLES_CAR001 + option.number) : "");
        m_iTypePos = 0;
        m_bTyping = m_szBriefing[0] != 0;
    } else if (option.flags & ROOM_OPTION_JOKE) {
        SetChildString("txtMission", UN_JOKE);
        m_iJokeNumber = option.number;
        // A joke is only listened to, so there is nothing to submit; StartMission ignores it as
        // well.
        SetChildEnabled("VavavovidoTemplate.submitButtonInstance", false);
        m_sTyped.clear();
        // Joke 2 gives id 891; above 3 the text is empty.
        CopyText(m_szBriefing, sizeof m_szBriefing, option.number <= 3 ? GetStringByID(SUBTITLES_JOKE000 + option.number) : "");
        m_iTypePos = 0;
        m_bTyping = m_szBriefing[0] != 0;
    } else {
        // The title follows the command's param when the option has a command, while the briefing
        // below goes by option.number. The two can name different missions.
        const int mission = option.command ? option.command->param : option.number;
        if (const char* title = MissionTitle(mission)) {
            SetChildText("txtMission", title);
            SetChildEnabled("VavavovidoTemplate.submitButtonInstance", true);
        }
        // Emptied before the lookup, so a mission without a briefing does not show the last
        // option's text.
        m_szBriefing[0] = 0;
        m_sTyped.clear();
        if (const char* briefing = MissionBriefing(option.number)) {
            CopyText(m_szBriefing, sizeof m_szBriefing, briefing);
            m_iTypePos = 0;
            m_bTyping = m_szBriefing[0] != 0;
        } else {
            m_bTyping = false;
        }
    }
    // m_sTyped is empty on every path that gets here, so this blanks the field before Update types
    // into it.
    SetChildText("txtBrief", m_sTyped.c_str());
}

void CSwfVavavovidoTemplate::SetMissionSound(int index) {
    // Index -1 silences the channel. Any other index outside the room, or an empty option, returns
    // without touching what is playing.
    if (index == -1) {
        SetSoundVol(kMessageChannel, kSilent);
        StopSound(kMessageChannel);
        return;
    }
    if (!m_pRoom || index < 0 || index >= kRoomOptions) return;
    if (m_pRoom[index].flags & ROOM_OPTION_EMPTY) return;
    SetSoundVol(kMessageChannel, 0);
    // The room is published in room_data first, since the call below passes nothing but the index.
    room_data = m_pRoom;
    PlayRoomMessage(index);
}

// Starts the option from its beginning, text and sound together. The pause button, next, previous
// and opening the briefing all go through here.
void CSwfVavavovidoTemplate::SetMission(int index) {
    SetMissionName(index);
    SetMissionSound(index);
}

void CSwfVavavovidoTemplate::UpdateChapterLine() {
    // The flag is spent by one room. A story loaded at chapter 3 shows 3 for its first room and 4
    // for the next; without the flag loading alone would add a chapter.
    if (m_bKeepChapter)
        m_bKeepChapter = false;
    else
        ++m_iChapter;
    char line[kSharedInfoBytes];
    // The French pack puts a space before the colon. Both formats take the same arguments in the
    // same order and must stay that way.
    std::snprintf(line, sizeof line, GetCurrentStringMngPack() == kFrenchPack ? "%s : %s %d " : "%s: %s %d ",
                  CityName(m_GameData.city), GetStringByID(UN_CHAPTER), int(m_iChapter));
    SetShared(line);
    // The copy is what MenuBack puts back after the save or completed layer has used the corner
    // line for its heading.
    CopyText(m_szSharedInfo, sizeof m_szSharedInfo, line);
}

// ---- the briefing arrows

// The briefing's own arrows and text clip, inside its bubble (the completed list has arrows of the
// same names in its bubble).
gameswf::character* CSwfVavavovidoTemplate::InBriefing(const char* path) const {
    PradixMenu* menu = Menu();
    gameswf::character* bubble = FindChild("VavavovidoTemplate.BrifingBubleInstance");
    return menu && bubble ? menu->Find(path, bubble) : nullptr;
}

// Back to the top of the text: _y 25 is the unscrolled position, the value UpdateBriefingArrows
// tests with y > 24.
void CSwfVavavovidoTemplate::ResetBriefingPosition() {
    Frame(InBriefing("UpArrowNew"), 1);
    Frame(InBriefing("DownArrowNew"), 1);
    if (gameswf::character* story = InBriefing("BriefStory")) story->set_member("_y", gameswf::as_value(25.0));
}

void CSwfVavavovidoTemplate::UpdateBriefingArrows() {
    gameswf::character* story = InBriefing("BriefStory");
    gameswf::character* field = InBriefing("BriefStory.txtBrief");
    if (!story) return;
    gameswf::as_value v;
    const int y = story->get_member("_y", &v) ? int(v.to_number()) : 0;
    const int height = field && field->get_member("textHeight", &v) ? int(v.to_number()) : 0;
    gameswf::character* up = InBriefing("UpArrowNew");
    gameswf::character* down = InBriefing("DownArrowNew");
    // At _y 25 there is nothing above, so frame 1; once the text has moved up to 24 or less, frame
    // 4.
    Frame(up, y > 24 ? 1 : 4);
    // At the top, 25 + 133 is 158, so a text up to that height fits whole and the arrow keeps the
    // frame ResetBriefingPosition gave it. A text 300 high shows the arrow at _y 25 (158 is below
    // 300) and loses it at _y -167, where 167 + 133 reaches 300.
    if (height > 158) {
        Frame(down, 4);
        if (std::abs(y) + 133 >= height) Frame(down, 1);
    }
}

// ---- per frame

void CSwfVavavovidoTemplate::Update(int ms) {
    UpdateSound(1);
    OpenAl_UpdateDriver(int(timeGetTime()));
    // Checked each frame, so the message stops whichever way the briefing was left and no layer
    // change has to do it.
    if (m_iState != UC_STATE_BRIEFING) {
        SetSoundVol(kMessageChannel, kSilent);
        StopSound(kMessageChannel);
    }
    // One timer in milliseconds serves both typing and the message bubble. Every typed character
    // sets it back to zero, so the bubble's second cannot run out while text is being typed.
    m_iTimer += ms;
    if (m_iTimer >= 10) {
        gameswf::character* bubble = FindChild("VavavovidoTemplate.BrifingBubleInstance");
        // Needs the bubble on screen: SendGameData already prepares a text while the briefing is
        // still hidden.
        if (m_bTyping && bubble && bubble->get_visible()) {
            m_iTimer = 0;
            // One character a frame, read as the text field reads it: a letter of several bytes
            // (UTF-8) goes in whole, so that the text shown never ends in a part of one (which the
            // field would draw as boxes).
            const size_t length = std::strlen(m_szBriefing);
            // The position is held to the text's length, so a shorter text copied in meanwhile
            // cannot put the read past its end.
            const char* next = m_szBriefing + std::min(size_t(m_iTypePos), length);
            const char* const from = next;
            gameswf::decode_next_unicode_character(&next);
            // Adds exactly the bytes the decoder stepped over: a two-byte letter at position 4
            // moves m_iTypePos to 6 in one go.
            m_sTyped.append(from, size_t(next - from));
            SetChildText("txtBrief", m_sTyped.c_str());
            m_iTypePos = int32_t(next - m_szBriefing);
            if (size_t(m_iTypePos) >= length) {
                m_bTyping = false;
                m_iTypePos = 0;
            }
        }
        if (m_iTimer >= 1000) {
            m_iTimer = 0;
            if (m_bBlink) {
                // Cleared so the bubble comes up once per visit to the room; after that the timer
                // just starts over every second.
                m_bBlink = false;
                Light(1, true);
                SetChildVisible("VavavovidoTemplate.MessageBubleInstance", true);
            }
        }
    }
    UpdateBriefingArrows();
}

// ---- commands

void CSwfVavavovidoTemplate::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    // With nothing to continue the command ends before the click sound, so the button stays
    // silent.
    if (Is(command, "DoEvent") && Is(arguments, "ContinueGame") && CProfileManager::GetInstance().ExContinueGame() == -1)
        return;
    FE_PlayClickSound();
    // Replays the current option from the start; nothing is resumed from where it stopped.
    if (Is(command, "PauseButtonInstance")) {
        ResetBriefingPosition();
        SetMission(m_iCurrentOption - 1);
    } else if (Is(command, "LoadFromSlot")) {
        LoadFromSlot(arguments);
    } else if (Is(command, "SaveToSlot")) {
        SaveToSlot(arguments);
    } else if (Is(command, "DragOver") || Is(command, "StartDrag")) {
    } else if (Is(command, "StopDrag")) {
        // A release counts as a tap only when OnEvent saw no scroll step since the last one and
        // the shown city has rows.
        if (!m_bDragged && !m_bListEmpty) {
            // The rows' tap rectangles in the movie's pixels.
            static constexpr int gRArray[2][4] = {{37, 124, 407, 64}, {36, 192, 407, 64}};
            // The rectangles are x, y, width and height with the far edges excluded: the first row
            // takes y 124 to 187, the second 192 to 255, and the gap between them hits nothing.
            for (int row = 0; row < 2; ++row) {
                const int* r = gRArray[row];
                if (m_iCursorX < r[0] || m_iCursorX >= r[0] + r[2] || m_iCursorY < r[1] || m_iCursorY >= r[1] + r[3])
                    continue;
                // With the list at entry 5, a tap on the second row means entry 6. The city test
                // after it keeps a blank second row from starting the next city's mission.
                const int at = m_iListPos + row;
                if (at >= int(m_Completed.size())) {
                    LogTextF("Completed missions: row %d is past the end of the list", at);
                } else if (RowOfShownCity(at)) {
                    LogTextF("%s ", m_Completed[size_t(at)].name.c_str());
                    PushRequest(kRqMission, m_Completed[size_t(at)].mission_number);
                }
                break;
            }
        }
        // Cleared on every release, or the scroll just ended would swallow the next tap.
        m_bDragged = false;
    } else if (Is(command, "SelectMissionAtIndex")) {
        // The argument is a row on the screen, counted from m_iListPos: position 4 and argument 1
        // give entry 5.
        int n = -1;
        const bool number = Number(arguments, n);
        if (!m_bDragged && number && !m_Completed.empty() && n >= 0 && !m_bListEmpty &&
            size_t(m_iListPos) + size_t(n) < m_Completed.size()) {
            const SComplitedMissionsData& row = m_Completed[size_t(m_iListPos + n)];
            LogTextF("%s ", row.name.c_str());
            PushRequest(kRqMission, row.mission_number);
        }
        m_bDragged = false;
    } else if (Is(command, "NextCity")) {
        // The four cities form a ring: next after 3 is 0, and previous before 0 is 3.
        ShowCity(m_iCity == 3 ? 0 : m_iCity + 1);
    } else if (Is(command, "PrevCity")) {
        ShowCity(m_iCity == 0 ? 3 : m_iCity - 1);
    } else if (Is(command, "DoEvent")) {
        if (Is(arguments, "MenuBack")) {
            // Back goes one layer up: briefing to room, room to start, start to the main menu.
            switch (m_iState) {
                case UC_STATE_ROOM:
                    m_iDataFromRoom = -2;
                    SetChildVisible("cmbutton", false);
                    SetVavavovidoState(UC_STATE_START);
                    break;
                case UC_STATE_BRIEFING:
                    // Shows the first option's title again but leaves m_iCurrentOption alone, so
                    // opening the briefing once more returns to the option that was left.
                    SetMissionName(0);
                    SetVavavovidoState(UC_STATE_ROOM);
                    break;
                case UC_STATE_START:
                    CSwfMenuManager_SwitchMenu("MenuMain");
                    break;
                case UC_STATE_LOAD:
                    SetVavavovidoState(UC_STATE_START);
                    break;
                case UC_STATE_SAVE:
                    SetChildVisible("VavavovidoTemplate.CassetButtonInstance", true);
                    // The save layer put its heading in the corner; this brings the room's chapter
                    // line back.
                    SetShared(m_szSharedInfo);
                    SetVavavovidoState(UC_STATE_ROOM);
                    break;
                case UC_STATE_COMPLETED:
                    SetShared(m_szSharedInfo);
                    m_bBlink = true;
                    SetChildVisible("VavavovidoTemplate.CassetButtonInstance", true);
                    SetChildVisible("cmbutton", true);
                    // The room layer does not hide the list's own clips, so they have to go here
                    // before it is entered.
                    for (const char* hidden : {"VavavovidoTemplate.ComplMissBubleInstance", "rightArrowInst", "leftArrowInst"})
                        SetChildVisible(hidden, false);
                    SetVavavovidoState(UC_STATE_ROOM);
                    break;
                default:
                    break;
            }
        } else if (Is(arguments, "ShowBrifingBuble")) {
            SetVavavovidoState(UC_STATE_BRIEFING);
        } else if (Is(arguments, "StartNewGame")) {
            // Only asks. The new game starts in StartNewGameConfirmator, once the popup has its
            // answer.
            CSwfPopUpMenu::Instance().GeneratePopUp(GetStringByID(MM_CONF_START_NEW_GAME), StartNewGameConfirmator,
                                                    GetStringByID(PS_YES), GetStringByID(PS_NO));
        } else if (Is(arguments, "ShowLoadLayer")) {
            SetVavavovidoState(UC_STATE_LOAD);
        } else if (Is(arguments, "StartMission")) {
            // Three outcomes: a car goes out as a request with its number in a record, a joke does
            // nothing, and a mission leaves its index in m_iDataFromRoom for the state machine to
            // pick up.
            if (m_iCarSelectNumber != -1) {
                auto record = std::make_shared<SRqRecord>();
                record->first = 1;
                record->second = m_iCarSelectNumber;
                CAsyncRq::GetInstance().PushRequest({kRqRoomCarSelect, 0, record});
                // Keeps a second press from queuing the same car again. SetMissionName enables the
                // button when a car or titled mission is shown next.
                SetChildEnabled("VavavovidoTemplate.submitButtonInstance", false);
            } else if (m_iJokeNumber == -1) {
                m_iDataFromRoom = m_iCurrentOption - 1;
            }
        } else if (Is(arguments, "NextMission")) {
            // Deliberate: every option of the room can be browsed, heard or not (the unheard count
            // would hide the options after a heard one).
            ResetBriefingPosition();
            // Counts up to the first empty option, so the step below stops at the last one.
            // Pressing next there plays that option again.
            int options = 0;
            while (m_pRoom && options < kRoomOptions && !(m_pRoom[options].flags & ROOM_OPTION_EMPTY)) ++options;
            if (m_iCurrentOption < options) ++m_iCurrentOption;
            SetMission(m_iCurrentOption - 1);
        } else if (Is(arguments, "PrevMission")) {
            ResetBriefingPosition();
            // Stops at the first option without wrapping; the call below still restarts it.
            if (m_iCurrentOption > 1) --m_iCurrentOption;
            SetMission(m_iCurrentOption - 1);
        } else if (Is(arguments, "ContinueGame")) {
            ContinueGame();
        } else if (Is(arguments, "ShowSaveLayer")) {
            SetVavavovidoState(UC_STATE_SAVE);
        } else if (Is(arguments, "ShowComlMissionsLayer")) {
            SetVavavovidoState(UC_STATE_COMPLETED);
        }
        // DoEvent ends here even with an argument none of the branches knows; the base class does
        // not see it.
        return;
    } else {
        CSwfMenu::OnFSCommand(command, arguments);
    }
}

// ---- the completed-missions list

bool CSwfVavavovidoTemplate::RowOfShownCity(int row) const {
    // Any index may be passed, also one past the end, so callers can ask for the row after the
    // last without a check of their own.
    return row >= 0 && size_t(row) < m_Completed.size() && m_Completed[size_t(row)].city == m_iCity;
}

void CSwfVavavovidoTemplate::OpenCompletedList() {
    SetChildVisible("VavavovidoTemplate.CassetButtonInstance", false);
    m_bBlink = false;
    SetChildVisible("cmbutton", false);
    m_iCity = 0;
    for (int32_t& c : m_aiCityCount) c = 0;
    SetChildVisible("VavavovidoTemplate.ComplMissBubleInstance", true);
    Light(0, false);
    SetChildVisible("VavavovidoTemplate.MessageBubleInstance", false);
    m_iListPos = 0;
    m_iRowOffset = 0;
    SetChildVisible("rightArrowInst", true);
    SetChildVisible("leftArrowInst", true);
    // Must run before the heading replaces the corner line two lines down, or MenuBack would
    // restore the heading.
    CopyText(m_szSharedInfo, sizeof m_szSharedInfo, SharedText().c_str());
    SetChildString("cm0t", FE_CITY_MIAMI);
    SetChildString("txtsharedInfo", MM_COMPLITED_MISSIONS);

    m_Completed.clear();
    const std::vector<_SComplitedMissions>& records = CProfileManager::GetInstance().exCompleted();
    for (size_t i = 0; i < records.size(); ++i) {
        const _SComplitedMissions& r = records[i];
        const char* title = MissionTitle(r.mission);
        // A record without a title gets no row, so positions in m_Completed can differ from those
        // in the profile; row.index keeps the profile's.
        if (!title) continue;
        const char* difficulty = GetStringByID(r.difficulty == 1 ? TEXT_EASY : TEXT_ORIGINAL_KOLVEX);
        char second[512];
        std::snprintf(second, sizeof second, "%s - %s ", GetStringByID(OPT_DIFFICULTY), difficulty);
        std::string numbered = title;
        // Numbers run per city: levels 0, 2, 0 give "1) ", "1) ", "2) ". The same counters later
        // tell how far each city can scroll. A level outside 0..3 gets no number and is not shown,
        // since m_iCity stays within 0..3.
        if (r.level >= 0 && r.level <= 3) numbered = std::to_string(++m_aiCityCount[r.level]) + ") " + numbered;
        // Removes the last line break of the title, as the label adds one of its own before the
        // difficulty.
        if (const size_t at = numbered.rfind('\n'); at != std::string::npos) numbered.erase(at, 1);
        SComplitedMissionsData row;
        row.name = numbered;
        row.label = numbered + "\n" + second;
        row.index = int32_t(i);
        row.mission_number = r.mission;
        row.chapter = r.chapter;
        row.city = r.level;
        m_Completed.push_back(std::move(row));
    }
    FindComplMiss();
}

void CSwfVavavovidoTemplate::ShowCity(int city) {
    m_iCity = city;
    SetChildString("cm0t", FE_CITY_MIAMI + city);
    FindComplMiss();
}

// Goes to the first entry of the shown city. Scrolling and the second row step to neighbours in
// m_Completed, so a city's entries have to stand together there.
void CSwfVavavovidoTemplate::FindComplMiss() {
    Frame(m_listUp.get(), 1);
    Frame(m_listDown.get(), 1);
    // Two rows fit on the screen, so there is something below only from the third entry on.
    if (m_aiCityCount[m_iCity] > 2) Frame(m_listDown.get(), 4);
    int first = -1;
    for (size_t i = 0; i < m_Completed.size(); ++i)
        if (m_Completed[i].city == m_iCity) {
            first = int(i);
            break;
        }
    if (first < 0) {
        SetChildText("cm1.cm1i.cm1t", "");
        SetChildText("cm2.cm2i.cm2t", "");
        // Makes taps do nothing while the rows are blank, as m_iListPos still points at the city
        // shown before.
        m_bListEmpty = true;
        return;
    }
    // m_iListPos minus m_iRowOffset is the city's first entry; OnEvent must always move both
    // together.
    m_iListPos = first;
    m_iRowOffset = 0;
    m_bListEmpty = false;
    SetChildText("cm1.cm1i.cm1t", m_Completed[size_t(first)].label.c_str());
    SetChildText("cm2.cm2i.cm2t", RowOfShownCity(first + 1) ? m_Completed[size_t(first + 1)].label.c_str() : "");
}

void CSwfVavavovidoTemplate::EventOnDrag() {
    // Blanked first, so at the city's last entry the second row does not keep the text from before
    // the step.
    SetChildText("cm2.cm2i.cm2t", "");
    if (m_iListPos < 0 || size_t(m_iListPos) >= m_Completed.size()) {
        LogTextF("Completed missions: row %d is past the end of the list", int(m_iListPos));
        return;
    }
    if (RowOfShownCity(m_iListPos)) SetChildText("cm1.cm1i.cm1t", m_Completed[size_t(m_iListPos)].label.c_str());
    if (RowOfShownCity(m_iListPos + 1)) SetChildText("cm2.cm2i.cm2t", m_Completed[size_t(m_iListPos + 1)].label.c_str());
}

namespace {
std::string currentElement;   // the element of the last press or accepted drag step
}  // namespace

void CSwfVavavovidoTemplate::OnEvent(Pradix::Event& event) {
    // Flash coordinates come in twentieths of a pixel; the thresholds below are in pixels.
    const float y = event.y / 20.0f;
    const char* name = event.name ? event.name : "";
    if (event.kind == Pradix::EVENT_PRESS) {
        m_fDragY = y;
        currentElement = name;
        return;
    }
    if (event.kind != Pradix::EVENT_DRAG) return;
    // A drag is looked at only when it reaches another element, so moving about within one row
    // does not scroll.
    if (currentElement == name) return;
    currentElement = name;
    // Two entries fit on the screen together, so a shorter list has nothing to scroll.
    if (m_Completed.size() < 3) return;
    m_iCityCount = m_aiCityCount[m_iCity];
    // Ten pixels down the screen steps forward by one row. The start point moves along, so each
    // further step needs another ten.
    if (y - m_fDragY >= 10) {
        ++m_iRowOffset;
        m_fDragY = y;
        ++m_iListPos;
        // k is the place of the second visible row within the city. With 4 entries the first step
        // gives k 2, and the second gives 3, the last row, so the down arrow goes off. A third
        // gives 4, which is past the end, and both counters are put back.
        const int k = m_iRowOffset + 1;
        if (k >= m_iCityCount - 1) Frame(m_listDown.get(), 1);
        if (k < m_iCityCount) {
            Frame(m_listUp.get(), 4);
            EventOnDrag();
        } else {
            --m_iListPos;
            --m_iRowOffset;
        }
        // Set even when the step was taken back: the finger moved, so its release must not start a
        // mission.
        m_bDragged = true;
    } else if (m_fDragY - y >= 10) {
        m_fDragY = y;
        --m_iRowOffset;
        if (m_iRowOffset == 0) Frame(m_listUp.get(), 1);
        // Already at the first row: the offset returns to 0 and m_iListPos has not been touched
        // yet, so the two still agree.
        if (m_iRowOffset < 0) {
            m_iRowOffset = 0;
            m_bDragged = true;
            return;
        }
        --m_iListPos;
        EventOnDrag();
        m_bDragged = true;
        Frame(m_listDown.get(), 4);
    }
}

// ---- saving, loading and new game

std::string CSwfVavavovidoTemplate::Caption() const {
    const char* word = GetStringByID(CProfileManager::GetInstance().getMissionDifficult() == 1 ? TEXT_EASY : TEXT_ORIGINAL_KOLVEX);
    // These ids do not follow one another, so they are listed by city number, unlike the run
    // CityName uses. A city outside 0..3 leaves its place in the caption empty.
    static constexpr int kCityWords[4] = {FE_CITY_MIAMI, CUT_CITY_SF, CUT_CITY_LA, CUT_CITY_NY};
    const int city = m_GameData.city;
    const std::string difficulty = std::string("( ") + word + " ) ";
    return " " + difficulty + " " + (city >= 0 && city < 4 ? GetStringByID(kCityWords[city]) : "") + " " +
           GetStringByID(UN_CHAPTER) + " " + std::to_string(m_iChapter);
}

void CSwfVavavovidoTemplate::SaveGame(int slot) {
    // Built once, so the text stored in the slot and the text shown in its row are the same.
    const std::string caption = Caption();
    // A slot that could not be written keeps what it held, and so does its row.
    if (!CProfileManager::GetInstance().saveGame(slot, caption.c_str())) return;
    char field[64];
    // Slots count from zero but the save rows' clips from one: slot 2 is "s3.s3s.s3t". The ending
    // s3t is the same for every row.
    std::snprintf(field, sizeof field, "s%d.s%ds.s3t", slot + 1, slot + 1);
    SetChildText(field, caption.c_str());
}

void CSwfVavavovidoTemplate::ShowLoadLayer() {
    SetChildVisible("FirstBubleInstance", false);
    // The corner line is not kept here, because going back leads to the start layer, which empties
    // it.
    SetChildString("txtsharedInfo", FE_UNDR_LOAD_SAVED_GAME);
    SetChildVisible("LoadGameBubleInstance", true);
    SetChildVisible("cmbutton", false);
    _LOADSAVES_SLOTS slots[kSaveSlots] = {};
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    for (int n = 0; n < kSaveSlots; ++n) {
        char field[32];
        // The load rows count from zero, unlike the save rows: slot 2 is "l2t.s3t".
        std::snprintf(field, sizeof field, "l%dt.s3t", n);
        SetChildText(field, slots[n].caption);
    }
}

void CSwfVavavovidoTemplate::ShowSaveLayer() {
    m_bBlink = false;
    SetChildVisible("cmbutton", false);
    SetChildVisible("VavavovidoTemplate.CassetButtonInstance", false);
    // Taken before the save heading overwrites the corner; MenuBack writes it back.
    CopyText(m_szSharedInfo, sizeof m_szSharedInfo, SharedText().c_str());
    for (const char* hidden : {"VavavovidoTemplate.ComplMissBubleInstance", "rightArrowInst", "leftArrowInst"})
        SetChildVisible(hidden, false);
    SetChildString("txtsharedInfo", FL_SAVE_GAME);
    SetChildVisible("SaveBubleInstance", true);
    Light(0, false);
    SetChildVisible("VavavovidoTemplate.MessageBubleInstance", false);
    _LOADSAVES_SLOTS slots[kSaveSlots] = {};
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    for (int n = 0; n < kSaveSlots; ++n) {
        char field[64];
        std::snprintf(field, sizeof field, "s%d.s%ds.s3t", n + 1, n + 1);
        SetChildText(field, slots[n].caption);
    }
}

void CSwfVavavovidoTemplate::LoadFromSlot(const char* argument) {
    int n = -1;
    if (!Number(argument, n) || n < 0) return;
    _LOADSAVES_SLOTS slots[kSaveSlots] = {};
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    // The range test comes first, so slots[n] is read only for an existing slot.
    if (n >= kSaveSlots || slots[n].valid != 1) return;
    PushRequest(kRqLoadGame, n);
    // The request is only queued, yet the room layer opens at once. For kind 0 the hub stays in
    // its layer and the next room counts a new chapter.
    if (slots[n].kind != 0) {
        // The room view waits for the loaded story's room: until it is handed over, no count.
        m_inum_read_messages = 0;
        SetChildVisible("LoadGameBubleInstance", false);
        SetVavavovidoState(UC_STATE_ROOM);
        // Spent by the UpdateChapterLine call that comes with the loaded story's room.
        m_bKeepChapter = true;
    } else {
        m_bKeepChapter = false;
    }
}

void CSwfVavavovidoTemplate::ContinueGame() {
    const int slot = CProfileManager::GetInstance().ExContinueGame();
    // The slot indexes the array below, so a value outside it, including -1 for nothing to
    // continue, ends here.
    if (slot < 0 || slot >= kSaveSlots) return;
    PushRequest(kRqLoadGame, slot);
    _LOADSAVES_SLOTS slots[kSaveSlots] = {};
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    if (slots[slot].kind != 0) {
        m_bKeepChapter = true;
        m_inum_read_messages = 0;   // as for a load: no count until the story's room arrives
        SetVavavovidoState(UC_STATE_ROOM);
    } else {
        m_bKeepChapter = false;
    }
}

void CSwfVavavovidoTemplate::SaveToSlot(const char* argument) {
    int n = -1;
    // Saving starts at slot 1, whereas LoadFromSlot also takes slot 0.
    if (!Number(argument, n) || n < 1) return;
    // Deliberate: only the five slot records exist; a number past them saves nothing.
    if (n >= kSaveSlots) {
        LogTextF("Story hub: there is no save slot %d", n);
        return;
    }
    _LOADSAVES_SLOTS slots[kSaveSlots] = {};
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    // Cleared before either path saves. The overwrite path clears it again in ResaveConfirmator,
    // since time passes until the popup is answered.
    game_data.checkpoint_mark = 0;
    if (slots[n].valid == 1) {
        // The popup's callback gets nothing but the answer, so the slot waits here for it.
        m_iResaveSlot = n;
        const std::string text = std::string(GetStringByID(MM_Q_OVER)) + "\n" + slots[n].caption;
        CSwfPopUpMenu::Instance().GeneratePopUp(text.c_str(), ResaveConfirmator, GetStringByID(PS_YES), GetStringByID(PS_NO));
    } else {
        SaveGame(n);
    }
}

void CSwfVavavovidoTemplate::ResaveConfirmator(unsigned answer) {
    // Zero is the answer that goes ahead; with any other the slot keeps its save.
    if (answer != 0) return;
    CSwfVavavovidoTemplate& hub = Instance();
    game_data.checkpoint_mark = 0;
    hub.SaveGame(hub.m_iResaveSlot);
}

void CSwfVavavovidoTemplate::StartNewGameConfirmator(unsigned answer) {
    if (answer != 0) return;
    CSwfVavavovidoTemplate& hub = Instance();
    hub.m_bKeepChapter = false;
    gbUseMissionCheat = 0;
    char line[kSharedInfoBytes];
    std::snprintf(line, sizeof line, "%s, %s 1", GetStringByID(FE_CITY_MIAMI), GetStringByID(UN_CHAPTER));
    hub.SetShared(line);
    // Together with the cleared flag this makes the first room chapter 1, the number already
    // written into the line above.
    hub.m_iChapter = 0;
    PushRequest(kRqNewGame, 0);
}

// ---- what the menu manager reaches

CSwfMenu& CSwfVavavovidoTemplate_Screen() { return CSwfVavavovidoTemplate::Instance(); }
// Neither builds the hub: a hub not built yet has no position to keep and no handles to forget.
void CSwfVavavovidoTemplate_UpdateCursor(int x, int y, int pressed) {
    if (g_hub) g_hub->UpdateCursor(x, y, pressed);
}
void CSwfVavavovidoTemplate_Finalize() {
    if (g_hub) g_hub->Finalize();
}
