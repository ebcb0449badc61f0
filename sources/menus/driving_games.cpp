/*
 * Runs the menu screens on which the player picks a driving game and then a city, route or dirt
 * track. The game list stores a game type, hands its caption to the next screen and switches
 * there. The later screens store the choice in their own fields and push a request, and the
 * functions at the end of the file let the request queue read those fields back. A choice must
 * therefore be stored before its request is pushed. City locks depend on gNumCitiesOpen and one
 * cheat, which the labels and the selection code test separately.
 */
#include "menus/driving_games.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/runtime/string_engine.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CAsyncRq.h"
#include "menus/cheats.h"
#include "menus/front_end_screens.h"
#include "menus/menu_choices.h"
#include "menus/menus_local.h"
#include "saves/game_data.h"

using menus_local::DecimalArgument;
using menus_local::Is;

namespace {
// FE_CITY_MIAMI is the first of four consecutive string ids, 111 to 114, in city order. The code
// adds the city number to it, so 113 is Los Angeles.
constexpr int FE_CHOOSE_GAME = 305, FE_CITY_MIAMI = 111, FE_HIGH_DIRT_TRACK = 30;
constexpr int FE_PRACTISE = 115, FE_TIME_TRIAL = 116, UN_TRACK = 308, MODEL_NAME_18 = 397;
constexpr int kAllCitiesCheat = 6;
constexpr int kLosAngeles = 2, kNewYork = 3;
// Event coordinates are divided by 20 before the comparison, so this threshold equals 100 event
// units.
constexpr float kDragPixels = 5.0f;
// GotoFrame counts frames from 0, so these are not the clips' first frames.
constexpr int kArrowAtEnd = 1, kArrowMore = 4;   // frames of the scroll arrows

// The game list: each button, the string of its label, its game type, the caption the next screen
// gets (0: none) and that screen.
enum class Next { kDrivingCity, kCutCity, kDirtTrack };
// One row drives both directions: its name is the path prefix when the labels are written and the
// event name when a button is released.
struct GameButton {
    const char* name;
    int label;
    int32_t type;      // 0: the type stays as it was
    int caption;
    Next next;
};
// PursuitInst, for example, shows string 89, sets type 4 and opens the route list captioned with
// string 89. The dirt track row has type 0 and caption 0 because that screen keeps its own game
// type and caption.
constexpr GameButton kGames[] = {
    {"PursuitInst", 89, 4, 89, Next::kDrivingCity}, {"GAinst", 90, 5, 90, Next::kDrivingCity},
    // Deliberate: the checkpoint race's caption is the string the game has always shown there.
    {"CSCinst", 91, 2, MODEL_NAME_18, Next::kDrivingCity}, {"TBInst", 92, 1, 92, Next::kDrivingCity},
    {"SVVInst", 93, 3, 93, Next::kCutCity},             {"DTInst", 94, 0, 0, Next::kDirtTrack},
    {"CGinst", 95, 7, 95, Next::kCutCity},
};

// The route buttons, by variant (the city is the variant / 2, the route its parity).
constexpr const char* kRoutes[] = {"Miami1", "Miami2", "sanfran1", "sanfran2", "losang1", "losang2", "newy1", "newy2"};
// The index is the city number, so the order must match the string ids from FE_CITY_MIAMI and the
// constants kLosAngeles and kNewYork.
constexpr const char* kCutCities[] = {"miami", "sanfran", "losang", "newy"};

bool AllCitiesCheat() { return gCheatsAllowed[kAllCitiesCheat] != 0; }

// Los Angeles is open from three cities on, New York from four, every city with the cheat.
bool CityLocked(int city) {
    if (AllCitiesCheat()) return false;
    // With two cities open both are locked, with three only New York, with four neither. Cities 0
    // and 1 are never locked.
    return (city == kLosAngeles && gNumCitiesOpen <= 2) || (city == kNewYork && gNumCitiesOpen <= 3);
}

bool HasArgument(const char* arguments) { return arguments && arguments[0] != '\0'; }

// An event without a name matches nothing, which keeps strcmp away from a null pointer.
bool Named(const Pradix::Event& e, const char* name) { return e.name && std::strcmp(e.name, name) == 0; }

// Sends a scroll arrow (or any clip) to `frame`, stopped.
void ArrowTo(PradixMenu* menu, gameswf::character* arrow, int frame) {
    // A clip that the movie lacks is skipped, so callers can pass the result of FindChild
    // unchecked.
    if (menu && arrow) menu->GotoFrame(arrow, frame, false);
}
}  // namespace

// ---- the game list ----

CSwfDrivingGamesMenu::CSwfDrivingGamesMenu() : CSwfMenu("DrivingGamesMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

// Only the registration and the texts are renewed. The game type chosen earlier survives a reload.
void CSwfDrivingGamesMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfDrivingGamesMenu::ProcessLocalization() {
    SetChildString("ChooseGametxt", FE_CHOOSE_GAME);
    for (const GameButton& g : kGames) {
        const std::string name = g.name;
        SetChildString((name + ".textfield.txt").c_str(), g.label);
        SetChildString((name + ".text_shadow.txt").c_str(), g.label);
    }
}

void CSwfDrivingGamesMenu::Show() {
    // The list goes back to its top, and the arrows must be set to match, because otherwise they
    // change only on drag events.
    SetChildNumber("DragInstance", "_y", -19);
    ArrowTo(Menu(), FindChild("DownArrowNew"), kArrowMore);
    ArrowTo(Menu(), FindChild("UpArrowNew"), kArrowAtEnd);
    CSwfMenu::Show();
}

// Looks the released button up in kGames, stores its type, prepares the next screen and switches
// to it. A null or unknown name changes nothing.
void CSwfDrivingGamesMenu::SelectGame(const char* target) {
    const GameButton* chosen = nullptr;
    for (const GameButton& g : kGames)
        if (target && std::strcmp(target, g.name) == 0) chosen = &g;
    if (!chosen) return;
    // For the dirt tracks the previous game type stays stored; that path reads its type from
    // CSwfDirtTrackMenu.
    if (chosen->type != 0) m_gameType = chosen->type;
    CSwfMenu* next = nullptr;
    switch (chosen->next) {
    case Next::kDrivingCity:
        // SetCaption also rewrites the city labels and blanks the locked ones, so each entry from
        // here shows the current locks.
        CSwfDrivingCityMenu::Instance().SetCaption(GetStringByID(chosen->caption));
        next = &CSwfDrivingCityMenu::Instance();
        break;
    case Next::kCutCity:
        CSwfCutCityMenu::Instance().SetCaption(GetStringByID(chosen->caption));
        next = &CSwfCutCityMenu::Instance();
        break;
    case Next::kDirtTrack: next = &CSwfDirtTrackMenu::Instance(); break;
    }
    CSwfMenuManager::GetInstance().SwitchMenu(next);
}

void CSwfDrivingGamesMenu::OnEvent(Pradix::Event& event) {
    if (Named(event, "lalala") || Named(event, "zagluwkadg")) return;
    switch (event.kind) {
    case Pradix::EVENT_PRESS: m_dragStart = event.y / 20.0f; break;
    case Pradix::EVENT_DRAG: {
        // The fraction is cut towards zero: -19.8 becomes -19 and still counts as the top, while
        // -20 does not. In the same way -100.6 becomes -100 and counts as the bottom.
        const int y = int(std::trunc(GetChildNumber("DragInstance", "_y")));
        const bool top = !(y < -19);
        ArrowTo(Menu(), FindChild("UpArrowNew"), top ? kArrowAtEnd : kArrowMore);
        ArrowTo(Menu(), FindChild("DownArrowNew"), !top && y == -100 ? kArrowAtEnd : kArrowMore);
        // Once set, the flag holds until the release, so moving the finger back does not turn a
        // drag into a tap. A press at 400 units is 20 pixels; at 300 units the distance is 5 and
        // the drag begins.
        if (std::fabs(m_dragStart - event.y / 20.0f) >= kDragPixels) m_dragging = 1;
        break;
    }
    case Pradix::EVENT_RELEASE:
    case Pradix::EVENT_RELEASE_OUTSIDE:
        // A drag that ends on a button must not start its game, so the flag is tested here and
        // cleared only afterwards.
        if (!m_dragging) SelectGame(event.name);
        m_dragging = 0;
        break;
    default: break;
    }
}

void CSwfDrivingGamesMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- the city and route list ----

CSwfDrivingCityMenu::CSwfDrivingCityMenu() : CSwfMenu("DrivingCityMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfDrivingCityMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfDrivingCityMenu::ProcessLocalization() {
    for (int variant = 0; variant < 8; ++variant) {
        char label[128];
        // Variant 5 gives string 111 + 2 = 113 and number 5 % 2 + 1 = 2, the label for losang2.
        std::snprintf(label, sizeof label, "%s %d", GetStringByID(FE_CITY_MIAMI + variant / 2), variant % 2 + 1);
        const std::string name = kRoutes[variant];
        SetChildText((name + ".textfield.txt").c_str(), label);
        SetChildText((name + ".text_shadow.txt").c_str(), label);
    }
}

void CSwfDrivingCityMenu::SetCaption(const char* text) {
    SetChildText("CaptionText", text);
    SetChildText("CaptionShadow", text);
    // This writes all eight labels, so it has to run before the blanking below, which it would
    // otherwise undo.
    ProcessLocalization();
    if (AllCitiesCheat()) return;
    // These limits repeat those in CityLocked and must change with them. Blanking affects only the
    // text; the release handler does the actual refusing.
    if (gNumCitiesOpen <= 2) {
        SetChildText("losang1.textfield.txt", "");
        SetChildText("losang2.textfield.txt", "");
    }
    if (gNumCitiesOpen <= 3) {
        SetChildText("newy1.textfield.txt", "");
        SetChildText("newy2.textfield.txt", "");
    }
}

void CSwfDrivingCityMenu::Show() {
    ArrowTo(Menu(), FindChild("DownArrowNew"), kArrowMore);
    ArrowTo(Menu(), FindChild("UpArrowNew"), kArrowAtEnd);
    SetChildNumber("DragZone", "_y", 10);
    CSwfMenu::Show();
}

void CSwfDrivingCityMenu::OnEvent(Pradix::Event& event) {
    if (Named(event, "dgc_zagluwka") || Named(event, "tralala")) return;
    switch (event.kind) {
    case Pradix::EVENT_PRESS: m_dragStart = event.y / 20.0f; break;
    case Pradix::EVENT_DRAG: {
        const int y = int(std::trunc(GetChildNumber("DragZone", "_y")));
        // The top is 10 here, so after truncation 10.4 is the top and 9.9 is not.
        const bool top = y > 9;
        ArrowTo(Menu(), FindChild("UpArrowNew"), top ? kArrowAtEnd : kArrowMore);
        ArrowTo(Menu(), FindChild("DownArrowNew"), !top && y == -140 ? kArrowAtEnd : kArrowMore);
        if (std::fabs(m_dragStart - event.y / 20.0f) >= kDragPixels) m_dragging = 1;
        break;
    }
    case Pradix::EVENT_RELEASE: {
        PradixMenu* menu = Menu();
        if (m_dragging) {
            if (menu && event.target) menu->GotoFrame(event.target, 0, false);
        } else {
            for (int variant = 0; variant < 8; ++variant) {
                if (!Named(event, kRoutes[variant])) continue;
                // Stored before the lock test, so even a locked route becomes the current variant.
                // The request carries no route itself, hence the store must also precede the push.
                m_variant = variant;
                if (CityLocked(variant / 2)) {
                    if (menu && event.target) menu->GotoFrame(event.target, 0, false);
                } else {
                    CAsyncRq::GetInstance().PushRequest({kRqDrivingGame, 0, nullptr});
                    FE_PlayClickSound();
                }
                // Leaves the loop, not the switch, so the drag flag below is still cleared.
                break;
            }
        }
        m_dragging = 0;
        break;
    }
    default: break;   // a release outside selects nothing and leaves the drag as it was
    }
}

void CSwfDrivingCityMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- the city alone ----

CSwfCutCityMenu::CSwfCutCityMenu() : CSwfMenu("CutCityMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfCutCityMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfCutCityMenu::ProcessLocalization() {
    for (int city = 0; city < 4; ++city) {
        const std::string name = std::string("CutCityMenu.") + kCutCities[city];
        SetChildString((name + ".textfield.txt").c_str(), FE_CITY_MIAMI + city);
        SetChildString((name + ".text_shadow.txt").c_str(), FE_CITY_MIAMI + city);
    }
}

void CSwfCutCityMenu::SetCaption(const char* text) {
    SetChildText("CutCityMenu.CaptionText", text);
    SetChildText("CutCityMenu.CaptionShadow", text);
    ProcessLocalization();
    if (AllCitiesCheat()) return;
    if (gNumCitiesOpen <= 2) SetChildText("CutCityMenu.losang.textfield.txt", "");
    if (gNumCitiesOpen <= 3) SetChildText("CutCityMenu.newy.textfield.txt", "");
}

void CSwfCutCityMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    if (!Is(command, "City")) {
        CSwfMenu::OnFSCommand(command, arguments);
        return;
    }
    // Without a number the earlier city stays stored and nothing is requested.
    if (!HasArgument(arguments)) return;
    m_city = DecimalArgument(arguments);
    if (CityLocked(m_city)) {
        // Only cities 2 and 3 can be locked, so two clip names are enough.
        const char* lock = m_city == kLosAngeles ? "CutCityMenu.losang" : "CutCityMenu.newy";
        if (PradixMenu* menu = Menu()) menu->GotoFrame(FindChild(lock), 0, false);
        return;
    }
    // This puts a city number where the route list puts a route number: 2 means Los Angeles here
    // but sanfran1 there. Game types 3 and 7 are the ones that come through this screen.
    CSwfDrivingCityMenu::Instance().SetVariant(m_city);
    CAsyncRq::GetInstance().PushRequest({kRqDrivingGame, 0, nullptr});
    FE_PlayClickSound();
}

// ---- the dirt tracks ----

CSwfDirtTrackMenu::CSwfDirtTrackMenu() : CSwfMenu("DirtTrackMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfDirtTrackMenu::ReloadMenu() {
    // The mode is reset first because ProcessLocalization picks the mode's text from it.
    m_mode = kPractice;
    m_gameType = kPracticeGame;
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfDirtTrackMenu::ProcessLocalization() {
    SetChildString("DirtTrackMenu.TextCaption", FE_HIGH_DIRT_TRACK);
    // The mode shown is the mode chosen (practice after every reload), also when the texts are
    // written again after a language change.
    SetChildString("DirtTrackMenu.GameText", m_mode == kPractice ? FE_PRACTISE : FE_TIME_TRIAL);
    for (int track = 1; track <= 4; ++track) {
        char label[128];
        std::snprintf(label, sizeof label, "%s %d", GetStringByID(UN_TRACK), track);
        const std::string name = "track" + std::to_string(track);
        SetChildText((name + ".textfield.txt").c_str(), label);
        SetChildText((name + ".text_shadow.txt").c_str(), label);
    }
}

// Text, mode and game type change together: the mode decides the next toggle and the text after a
// reload or language change, while the queue reads the game type.
void CSwfDirtTrackMenu::ToPractice() {
    SetChildString("DirtTrackMenu.GameText", FE_PRACTISE);
    m_mode = kPractice;
    m_gameType = kPracticeGame;
}

void CSwfDirtTrackMenu::ToTimeTrial() {
    SetChildString("DirtTrackMenu.GameText", FE_TIME_TRIAL);
    m_mode = kTimeTrial;
    m_gameType = kTimeTrialGame;
}

void CSwfDirtTrackMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    if (Is(command, "ToPractice") || Is(command, "ToTraining")) {
        // Either command toggles between the two modes.
        if (m_mode == kTimeTrial)
            ToPractice();
        else
            ToTimeTrial();
        // The toggles are handled completely here and do not reach the base class.
        return;
    }
    if (Is(command, "SelectTrack")) {
        if (!HasArgument(arguments)) return;
        // The request holds only its kind, so the track must be in place before the push.
        m_track = DecimalArgument(arguments);
        CAsyncRq::GetInstance().PushRequest({kRqDirtTrack, 0, nullptr});
        FE_PlayClickSound();
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- the accessors and the request queue's bridge ----

CSwfMenu& CSwfDrivingGamesMenu_Screen() { return CSwfDrivingGamesMenu::Instance(); }
CSwfMenu& CSwfDrivingCityMenu_Screen() { return CSwfDrivingCityMenu::Instance(); }
CSwfMenu& CSwfCutCityMenu_Screen() { return CSwfCutCityMenu::Instance(); }
CSwfMenu& CSwfDirtTrackMenu_Screen() { return CSwfDirtTrackMenu::Instance(); }
// Gives 0 until a game with a type of its own has been chosen.
int CSwfDrivingGamesMenu_GetGameType() { return CSwfDrivingGamesMenu::Instance().GetGameType(); }
int CSwfDrivingCityMenu_GetVariant() { return CSwfDrivingCityMenu::Instance().GetVariant(); }
// Separate from the game list's type: 6 for practice or 11 for time trial.
int CSwfDirtTrackMenu_GetGameType() { return CSwfDirtTrackMenu::Instance().GetGameType(); }
int CSwfDirtTrackMenu_GetTrack() { return CSwfDirtTrackMenu::Instance().GetTrack(); }
