#include "menus/choice_screens.h"

#include <cstdint>
#include <cstdio>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfMenuManager.h"
#include "menus/CSwfPopUpMenu.h"
#include "menus/cheats.h"
#include "menus/front_end.h"
#include "menus/front_end_screens.h"
#include "menus/menu_choices.h"
#include "menus/menus_local.h"
#include "saves/game_data.h"

using menus_local::Is;

namespace {
constexpr int FE_CITY_MIAMI = 111;   // to 114 New York, in city order
constexpr int FE_TRN_CAR_PARK = 101, FE_TRN_DESERT = 102;
constexpr int MM_SELECT_GAME_MODE = 352, FE_DRV_DAY = 96, FE_DRV_NIGHT = 97;
constexpr int kAllCitiesCheat = 6;   // the entry of gCheatsAllowed the cheats screen switches
constexpr int kLosAngeles = 2, kNewYork = 3;
constexpr int32_t kByDay = 1, kByNight = 0;
constexpr int32_t kCarParkCourse = 200, kDesertCourse = 250;

const char* const kCityFields[] = {"miami.textfield.txt", "sanfran.textfield.txt", "losang.textfield.txt",
                                   "newy.textfield.txt"};

bool AllCitiesCheat() { return gCheatsAllowed[kAllCitiesCheat] != 0; }

void PushRequest(int32_t kind, int32_t payload) { CAsyncRq::GetInstance().PushRequest({kind, payload, nullptr}); }
}  // namespace

// ---- city ----

CSwfSelectCity::CSwfSelectCity() : CSwfMenu("SelectCityMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfSelectCity::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfSelectCity::ProcessLocalization() {
    for (int city = 0; city < 4; ++city) SetChildString(kCityFields[city], FE_CITY_MIAMI + city);
}

void CSwfSelectCity::Show() {
    if (m_calledFrom == kFromCheats || AllCitiesCheat()) {
        SetChildVisible("laLocker", false);
        SetChildVisible("nyLock", false);
    } else {
        SetChildVisible("laLocker", gNumCitiesOpen < 3);
        SetChildVisible("nyLock", gNumCitiesOpen < 4);
    }
    CSwfMenu::Show();
}

bool CSwfSelectCity::ShowLockIfLocked(int city) {
    if (AllCitiesCheat()) return false;
    const char* lock = nullptr;
    if (city == kLosAngeles && gNumCitiesOpen <= 2) lock = "SelectCityMenu.losang";
    if (city == kNewYork && gNumCitiesOpen <= 3) lock = "SelectCityMenu.newy";
    if (!lock) return false;
    if (PradixMenu* menu = Menu()) menu->GotoFrame(FindChild(lock), 0, false);
    return true;
}

void CSwfSelectCity::DayOrNightConfirmator(unsigned choice) {
    if (choice == 0) PushRequest(kRqTakeRide, kByDay);
    if (choice == 1) PushRequest(kRqTakeRide, kByNight);
}

void CSwfSelectCity::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (m_calledFrom == kFromMainMenu) {
        if (Is(command, "SelectIndex")) {
            m_selectedCity = menus_local::DecimalArgument(arguments);
            if (ShowLockIfLocked(m_selectedCity)) return;
            if (m_selectedCity == kLosAngeles) {
                // Deliberate: Los Angeles is always ridden by night.
                PushRequest(kRqTakeRide, kByNight);
                FE_PlayClickSound();
                return;
            }
            // Every other city, a number outside 0 to 3 too (the queue then refuses the ride).
            CSwfPopUpMenu& popup = CSwfPopUpMenu::Instance();
            popup.GeneratePopUp(GetStringByID(MM_SELECT_GAME_MODE), DayOrNightConfirmator, GetStringByID(FE_DRV_DAY),
                                GetStringByID(FE_DRV_NIGHT));
            popup.UnlockBackButton();
            return;
        }
        if (Is(command, "TouchCity")) {
            ShowLockIfLocked(menus_local::DecimalArgument(arguments));
            return;
        }
        CSwfMenu::OnFSCommand(command, arguments);
    } else if (m_calledFrom == kFromCheats) {
        if (Is(command, "SelectIndex")) {
            const int32_t city = menus_local::DecimalArgument(arguments);
            if (city < 0 || city > 3) return;
            m_selectedCity = city;
            CSwfMenu* const trees[] = {&CSwfMiamiTree_Screen(), &CSwfSanFranTree_Screen(), &CSwfLATree_Screen(),
                                       &CSwfNYTree_Screen()};
            CSwfMenuManager::GetInstance().SwitchMenu(trees[city]);
            return;
        }
        CSwfMenu::OnFSCommand(command, arguments);
    }
    // Any other caller: ignored.
}

// ---- day or night ----

CSwfDayOrNightMenu::CSwfDayOrNightMenu() : CSwfMenu("DayOrNightMenu") { CSwfMenuManager::GetInstance().RegisterMenu(this); }

void CSwfDayOrNightMenu::ReloadMenu() { CSwfMenuManager::GetInstance().RegisterMenu(this); }

void CSwfDayOrNightMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (Is(command, "Day") || Is(command, "Night")) {
        PushRequest(kRqTakeRide, Is(command, "Day") ? kByDay : kByNight);
        FE_PlayClickSound();
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- training ----

CSwfTrainingMenu::CSwfTrainingMenu() : CSwfMenu("TrainingMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfTrainingMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfTrainingMenu::ProcessLocalization() {
    // Deliberate: "TainingCarPark" is the movie's own spelling.
    SetChildString("TainingCarPark.txt", FE_TRN_CAR_PARK);
    SetChildString("TrainingDesert.txt", FE_TRN_DESERT);
}

void CSwfTrainingMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (Is(command, "PlayCarPar") || Is(command, "PlayDesert")) {
        PushRequest(kRqTraining, Is(command, "PlayCarPar") ? kCarParkCourse : kDesertCourse);
        FE_PlayClickSound();
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- render picker ----

namespace {
// The videos the picker steps through, 71 entries: the opening video and the story's videos by
// number, the mission videos with their second videos (100 to 117), the last video.
constexpr CSwfSelectRender::MovieFile kMovieFiles[] = {
    {0, -1},   {1, -1},   {2, -1},   {3, -1},   {5, -1},   {6, -1},   {7, -1},   {8, -1},   {9, -1},
    {10, -1},  {11, -1},  {12, -1},  {13, -1},  {14, -1},  {15, -1},  {16, -1},  {17, -1},  {18, -1},
    {19, -1},  {20, -1},  {21, -1},  {22, -1},  {23, -1},  {24, -1},  {25, -1},  {26, -1},  {27, -1},
    {28, -1},  {29, -1},  {30, -1},  {31, -1},  {32, -1},  {33, -1},  {34, -1},  {35, -1},  {36, -1},
    {37, -1},  {38, -1},  {39, -1},  {40, -1},  {41, -1},  {42, -1},  {43, -1},  {44, -1},  {45, -1},
    {46, -1},  {47, -1},  {48, -1},  {49, -1},  {50, -1},  {51, 100}, {52, 104}, {53, 105}, {54, 106},
    {55, 107}, {56, 108}, {57, 109}, {58, 110}, {59, 101}, {59, 102}, {59, 103}, {60, 111}, {60, 112},
    {61, 113}, {61, 114}, {62, 115}, {62, 116}, {62, 117}, {63, -1},  {64, -1},  {70, -1},
};
constexpr int kMovieFileCount = int(sizeof kMovieFiles / sizeof kMovieFiles[0]);
static_assert(kMovieFileCount == 71);
}  // namespace

CSwfSelectRender::CSwfSelectRender() : CSwfMenu("RendersMenu") { CSwfMenuManager::GetInstance().RegisterMenu(this); }

void CSwfSelectRender::ReloadMenu() { CSwfMenuManager::GetInstance().RegisterMenu(this); }

const CSwfSelectRender::MovieFile* CSwfSelectRender::MovieFiles(int* count) {
    if (count) *count = kMovieFileCount;
    return kMovieFiles;
}

void CSwfSelectRender::WriteCounter() const {
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(m_renderIndex));
    SetChildText("RenderCounter", text);
}

void CSwfSelectRender::Show() {
    WriteCounter();
    CSwfMenu::Show();
}

void CSwfSelectRender::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (Is(command, "RenderNext")) {
        if (m_renderIndex < kMovieFileCount - 1) ++m_renderIndex;
        WriteCounter();
    } else if (Is(command, "RenderPrev")) {
        if (m_renderIndex > 0) --m_renderIndex;
        WriteCounter();
    } else if (Is(command, "PlayRender")) {
        const MovieFile& file = kMovieFiles[m_renderIndex];
        PlayRender(file.render, file.variant);
    } else {
        CSwfMenu::OnFSCommand(command, arguments);
    }
}

// ---- the accessors and the request queue's bridge ----

CSwfMenu& CSwfSelectCity_Screen() { return CSwfSelectCity::Instance(); }
CSwfMenu& CSwfDayOrNightMenu_Screen() { return CSwfDayOrNightMenu::Instance(); }
CSwfMenu& CSwfTrainingMenu_Screen() { return CSwfTrainingMenu::Instance(); }
unsigned CSwfSelectCity_GetSelectedCity() { return CSwfSelectCity::Instance().GetSelectedCity(); }
