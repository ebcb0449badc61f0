/*
 * Puts localised texts into three front-end screens of the Flash movie and answers their commands.
 * Each constructor registers its screen with the menu manager and fills the texts, and ReloadMenu
 * repeats both steps. The about screen also animates: ResetStates takes hold of the text clip and
 * measures its text, and Update moves that clip until the measured height is used up. The other
 * two screens click and pass their commands on to the base class, apart from the news button,
 * which is handled completely here.
 */
#include "menus/info_screens.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CSwfMenuManager.h"
#include "menus/front_end_screens.h"
#include "platform/device/PDL.h"

namespace {
constexpr int FE_MAIN_CHEATS = 19, TEXT_EXTRAS = 296, TEXT_PROFILES = 297;
constexpr int MM_GAME_INFO = 346, MM_TEXT_HELP = 347, MM_TEXT_ABOUT = 348;
constexpr int CREDITS_SEPARATE_1 = 1544, CREDITS_END = 1928;
constexpr float kTwipsPerPixel = 20.0f;
constexpr double kShowCreditsStep = 5, kShowCreditsEnd = -5874;

// False for a null `a`, so a missing command or argument matches nothing; `b` is expected to be a
// literal.
bool Is(const char* a, const char* b) { return a && stricmp_internal(a, b) == 0; }
}  // namespace

// ---- about ----

CSwfAboutMenu::CSwfAboutMenu() : CSwfMenu("about") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfAboutMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

// Both bounds are included, so 385 strings are joined (1928 - 1544 + 1). The version follows the
// second of them, which ties this loop to the order of the string table: a string inserted before
// 1545 would move the version to the wrong place.
std::string CSwfAboutMenu::AboutText() {
    std::string text;
    for (int id = CREDITS_SEPARATE_1; id <= CREDITS_END; ++id) {
        text += GetStringByID(id);
        if (id == CREDITS_SEPARATE_1 + 1) text += std::string(" ") + kGameVersion + "\n\n";
    }
    return text;
}

// The text has to be in the field before ResetStates runs, because that reads the field's height.
// In the other order the scroll would wrap by the height of the previous language's text.
void CSwfAboutMenu::ProcessLocalization() {
    m_credits = AboutText();
    SetChildText("about_text.txt", m_credits.c_str(), true);
    SetChildString("about_caption", MM_TEXT_ABOUT);
    ResetStates();
}

// Without a loaded movie the clip reference becomes null, and Update then does nothing. The
// position is set here in pixels through "_y", while Update writes the same position in twips
// through the matrix.
void CSwfAboutMenu::ResetStates() {
    PradixMenu* menu = Menu();
    m_textClip = menu ? menu->Hold(FindChild("about_text")) : nullptr;
    SetChildNumber("about_text", "_y", kStartY);
    m_textHeight = GetChildNumber("about_text.txt", "textHeight");
}

void CSwfAboutMenu::Show() {
    m_speed = -1.0f;
    CSwfMenu::Show();
}

// Rewinding on the way out means that the next Show starts from the first line without having to
// reset anything itself.
void CSwfAboutMenu::Hide() {
    ResetStates();
    CSwfMenu::Hide();
}

// Works on a copy of the clip's matrix and hands it back whole, so scale and rotation are kept. At
// speed -1 a frame takes 40 twips off: 226 pixels are 4520 twips, then 4480, and so on. With a
// text 1000 pixels high the clip goes back to 4520 once it is beyond -20000.
void CSwfAboutMenu::Update() {
    if (m_held || !m_textClip || !IsBound()) return;
    gameswf::matrix m = m_textClip->m;
    float y = m.m[1][2] + kScrollTwips * m_speed;
    // The absolute value is compared, so the start position counts too: the first step gives 224
    // pixels, and only a text at least that high scrolls on.
    if (std::fabs(y) / kTwipsPerPixel > m_textHeight) y = kStartY * kTwipsPerPixel;
    m.m[1][2] = y;
    m_textClip->override_matrix(m);
}

// Counting from 226 in steps of 5, the 1220th call reaches -5874 exactly, which is still allowed;
// the next one would give -5879 and returns to 226.
void CSwfAboutMenu::ShowCredits() {
    double y = GetChildNumber("about_text", "_y") - kShowCreditsStep;
    if (y < kShowCreditsEnd) y = kStartY;
    m_scroll = int(y);
    SetChildNumber("about_text", "_y", y);
}

// Roll-out counts as letting go, because a finger that slides off the text would otherwise leave
// the scroll stopped.
void CSwfAboutMenu::OnEvent(Pradix::Event& event) {
    if (event.kind == Pradix::EVENT_PRESS) m_held = true;
    if (event.kind == Pradix::EVENT_RELEASE || event.kind == Pradix::EVENT_ROLL_OUT) m_held = false;
}

void CSwfAboutMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- extras ----

CSwfExtrasMenu::CSwfExtrasMenu() : CSwfMenu("ExtrasMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfExtrasMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfExtrasMenu::ProcessLocalization() {
    SetChildString("ExtrasCaption", TEXT_EXTRAS);
    SetChildString("ExtrasCaptionShadow", TEXT_EXTRAS);
    SetChildString("ProfilesButton.textfield.txt", TEXT_PROFILES);
    SetChildString("CheatsButton.textfield.txt", FE_MAIN_CHEATS);
}

void CSwfExtrasMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- game information ----

CSwfGameInfoMenu::CSwfGameInfoMenu() : CSwfMenu("GameInfo") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfGameInfoMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfGameInfoMenu::ProcessLocalization() {
    SetChildString("GameInfoCaption", MM_GAME_INFO);
    SetChildString("GameInfoCaptionShadow", MM_GAME_INFO);
    SetChildString("HelpButton.textfield.txt", MM_TEXT_HELP);
    SetChildString("HelpButton.text_shadow.txt", MM_TEXT_HELP);
    SetChildString("AboutButton.textfield.txt", MM_TEXT_ABOUT);
    SetChildString("AboutButton.text_shadow.txt", MM_TEXT_ABOUT);
}

void CSwfGameInfoMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    if (Is(command, "TwitterButton")) {
        // The browser runs in its own directory: it is given the page's absolute path.
        const std::string page = std::string(GetFSRootPath()) + kNewsPage;
        char absolute[PATH_MAX];
        struct stat st;
        // The tests run in this order because `absolute` can be relied on only after realpath
        // succeeds; that is also why the first message names `page` and the second `absolute`. The
        // regular-file test keeps a directory of that name from reaching the browser.
        if (!realpath(page.c_str(), absolute) || stat(absolute, &st) != 0 || !S_ISREG(st.st_mode)) {
            LogFailure("Game information: there is no news page %s", page.c_str());
        } else if (PDL_LaunchBrowser(absolute) != PDL_NOERROR) {
            LogFailure("Game information: the browser could not open %s", absolute);
        }
        // The command ends here whether or not the browser opened; the common commands do not see
        // it.
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

CSwfMenu& CSwfAboutMenu_Screen() { return CSwfAboutMenu::Instance(); }
CSwfMenu& CSwfExtrasMenu_Screen() { return CSwfExtrasMenu::Instance(); }
CSwfMenu& CSwfGameInfoMenu_Screen() { return CSwfGameInfoMenu::Instance(); }
