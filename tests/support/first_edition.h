// The first edition's screen tests' common start and their driver: a fresh data root with the
// sample texts (string id n reads "[en n]"; a few of the main menu's are English words), the
// headless screen (so that desktop key events go through the platform's event queue and the event
// pump, as a player's keys do), every module of the family at its start state, and a script of the loops' passes: keys typed on a pass, actions
// on a pass, and the pass at which a loop takes its injected exit.
#pragma once
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "fixtures/bar_writer.h"
#include "frontend/fe_keydef.h"
#include "frontend/fe_main.h"
#include "frontend/fe_menu.h"
#include "frontend/fe_options.h"
#include "frontend/fe_race.h"
#include "frontend/key_names.h"
#include "frontend/motel_room.h"
#include "menus/cheats.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

// The sample text of string id `id` in English.
inline std::string Text(int id) { return SampleText(0, id); }
inline std::string Str(const char* s) { return s ? s : "(null)"; }

inline SDL_Event KeyEvent(SDLKey key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    return e;
}

// A script of the first edition's loops, installed as the loops' pass hook while it lives.
class LoopScript {
public:
    LoopScript() {
        SetFrontendPassHook([this](const FrontendPass& p) { return Step(p); });
    }
    // Keys still held when the loops ended are let go, and the input layer forgets its last read
    // (a key still down there would not be seen as newly pressed by the next script).
    ~LoopScript() {
        SetFrontendPassHook(nullptr);
        ResetInput();
    }
    LoopScript(const LoopScript&) = delete;
    LoopScript& operator=(const LoopScript&) = delete;

    // The keys go down together before pass `pass` of `loop` and up again before the next pass of
    // whichever loop runs then (a screen opened by the key sees it let go). `run` picks one run of
    // the loop (0 the first), -1 every run.
    LoopScript& Type(const std::string& loop, int pass, std::vector<SDLKey> keys, int run = -1) {
        for (SDLKey k : keys) downs_[{loop, pass}].push_back({run, k});
        return *this;
    }
    // Types the characters of `text` (lower-case letters, digits, space) one per pass from `pass`,
    // each pressed on one pass and released on the next.
    LoopScript& TypeText(const std::string& loop, int pass, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) Type(loop, pass + 2 * int(i), {SDLKey(text[i])});
        return *this;
    }
    LoopScript& At(const std::string& loop, int pass, std::function<void(const FrontendPass&)> action) {
        actions_[{loop, pass}].push_back(std::move(action));
        return *this;
    }
    // The loop takes its injected exit at the start of pass `pass` (that pass runs nothing).
    LoopScript& EndAt(const std::string& loop, int pass) {
        end_at_[loop] = pass;
        return *this;
    }
    // Passes that ran to their end in `loop` (over all its runs).
    int Passes(const std::string& loop) const {
        auto it = passes_.find(loop);
        return it == passes_.end() ? 0 : it->second;
    }
    // The loops in the order their runs started.
    const std::vector<std::string>& Runs() const { return runs_; }

private:
    bool Step(const FrontendPass& p) {
        const std::string loop = p.loop;
        if (p.pass == 0) {
            runs_.push_back(loop);
            ++run_of_[loop];
        }
        const int run = run_of_[loop] - 1;
        for (SDLKey k : release_) {
            SDL_Event e = KeyEvent(k, false);
            SDL_PushEvent(&e);
        }
        release_.clear();

        if (p.pass >= kRunaway) {   // a loop the test forgot to end: fail rather than hang
            ADD_FAILURE() << loop << " ran " << kRunaway << " passes";
            return true;
        }
        auto end = end_at_.find(loop);
        if (end != end_at_.end() && p.pass >= end->second) return true;
        if (auto it = downs_.find({loop, p.pass}); it != downs_.end()) {
            for (const auto& [in_run, k] : it->second) {
                if (in_run != -1 && in_run != run) continue;
                SDL_Event e = KeyEvent(k, true);
                SDL_PushEvent(&e);
                release_.push_back(k);
            }
        }
        if (auto it = actions_.find({loop, p.pass}); it != actions_.end())
            for (auto& action : it->second) action(p);
        ++passes_[loop];
        return false;
    }
    static constexpr int kRunaway = 2000;
    std::map<std::pair<std::string, int>, std::vector<std::pair<int, SDLKey>>> downs_;
    std::map<std::string, int> run_of_;   // runs started of each loop
    std::vector<SDLKey> release_;   // keys pushed down on the last pass
    std::map<std::pair<std::string, int>, std::vector<std::function<void(const FrontendPass&)>>> actions_;
    std::map<std::string, int> end_at_;
    std::map<std::string, int> passes_;
    std::vector<std::string> runs_;
};

// Every module of the family at its start state, the sample texts loaded, the headless screen open.
class FirstEditionTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen_.open());
        ASSERT_TRUE(WriteSampleTexts(root_.path()));
        InitStringMng();
        SetCurrentStringMngPack(kLanguageEnglish);
        ResetFirstEdition();
    }
    void TearDown() override {
        SetFrontendPassHook(nullptr);
        ResetFirstEdition();
        DeinitStringMng();
    }
    static void ResetFirstEdition() {
        ResetFrontendMenus();
        ResetFrontendMainModule();
        ResetFrontendRaceModule();
        ResetFrontendOptions();
        ResetFrontendKeyDef();
        ResetCheatsMenu();
        ResetMotelRoom();
        ResetKeyNames();
        ResetInput();
        ResetFrontendState();
        std::memset(gCheatsAllowed, 0, sizeof gCheatsAllowed);
        std::memset(gCheatFlags, 0, sizeof gCheatFlags);
        gDoMotelRoom = 0;
        gDoFrontend = 1;   // as start-up sets it: the options record is written
        gDisableConfig = 0;
        g_bAppExit = 0;
        want_score = 1;
    }
    TempDataRoot root_;
    HeadlessGlesScreen screen_;
};
