// Shared by the Flash kit's script tests: a fixture that runs frame scripts and reads back the
// root timeline's variables, records the kit's log and FSCommands, and a small movie of nested
// clips to aim scripts at.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/swf_writer.h"
#include "flash_ui/swf/gameswf.h"

namespace swf_test {

// The names every script test uses (with `using namespace swf_test`).
using gameswf::as_value;
using swf_fixture::Actions;
using swf_fixture::Matrix;
using swf_fixture::SwfWriter;
using swf_fixture::Timeline;

inline std::vector<std::string> g_log;
inline void Record(bool, const char* message) { g_log.push_back(message); }

// Log lines holding `part`.
inline int CountLog(const std::string& part) {
    int n = 0;
    for (const std::string& line : g_log) n += line.find(part) != std::string::npos;
    return n;
}

struct FsCall {
    gameswf::character* caller;
    std::string command, args;
};
inline std::vector<FsCall> g_fscommands;
inline void RecordFs(gameswf::character* caller, const char* command, const char* args) {
    g_fscommands.push_back({caller, command, args});
}

class SwfScript : public testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_fscommands.clear();
        gameswf::register_log_callback(Record);
    }
    void TearDown() override {
        gameswf::register_log_callback(nullptr);
        gameswf::register_fscommand_callback(nullptr);
    }

    // Runs the script as the only frame's script of a 100 x 100 movie.
    std::shared_ptr<gameswf::root> Run(const swf_fixture::Actions& script) {
        swf_fixture::SwfWriter w(100, 100, 10);
        w.Root().DoAction(script).ShowFrame();
        root_ = player_.load_memory(w.Bytes());
        return root_;
    }
    // A variable of the root timeline.
    gameswf::as_value Var(const char* name) {
        gameswf::as_value v;
        root_->get_root_movie()->get_member(name, &v);
        return v;
    }

    gameswf::player player_;
    std::shared_ptr<gameswf::root> root_;
};

// The script's bytes without its end action, to splice into another script.
inline std::vector<uint8_t> Body(const swf_fixture::Actions& a) {
    std::vector<uint8_t> bytes = a.Bytes();
    bytes.pop_back();
    return bytes;
}

struct Nested {
    swf_fixture::SwfWriter w{400, 400, 10};
    explicit Nested(const swf_fixture::Actions& root_script,
                    const swf_fixture::Actions& item_script = swf_fixture::Actions()) {
        int square = w.DefineRectangle(0, 0, 2000, 2000, {200, 0, 0, 255});
        swf_fixture::Timeline item;
        item.PlaceAt(square, 1).DoAction(item_script).ShowFrame();
        int item_id = w.DefineSprite(item);
        swf_fixture::Timeline menu;
        menu.FrameLabel("a").PlaceAt(item_id, 1, {}, "item").DoAction(swf_fixture::Actions().Stop()).ShowFrame();
        menu.FrameLabel("b").ShowFrame();
        menu.FrameLabel("c").ShowFrame();
        int menu_id = w.DefineSprite(menu);
        swf_fixture::Timeline box;
        box.PlaceAt(square, 1).DoAction(swf_fixture::Actions().Stop()).ShowFrame().ShowFrame().ShowFrame();
        int box_id = w.DefineSprite(box);
        w.Root().PlaceAt(menu_id, 1, {}, "menu").PlaceAt(box_id, 2, swf_fixture::Matrix::Translate(1000, 1000), "box");
        w.Root().DoAction(root_script).ShowFrame();
    }
};


}  // namespace swf_test
