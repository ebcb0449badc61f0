// Shared set-up of the tests of the player's stores: a fresh data root, every store module back at
// program start, option writes allowed (as in the front end), and helpers for the user-data files
// and the log.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Game/hud/touch_state.h"
#include "Game/shell/frontend_loop.h"
#include "saves/high_scores.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "support/temp_root.h"

using Bytes = std::vector<uint8_t>;

class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        CProfileManager::GetInstance().Reset();
        ResetOptionsModule();
        ResetHighScores();
        TouchState_ResetModule();
        gDoFrontend = 1;
        gDisableConfig = 0;
        gbGameDemo = 0;
        exit_flag = 0;
    }
    void TearDown() override {
        CProfileManager::GetInstance().Reset();
        TouchState_ResetModule();
    }

    // A file of the flat user-data folder by its real (mapped) name.
    std::string Doc(const std::string& mapped) const { return root.documents(mapped); }
    Bytes ReadDoc(const std::string& mapped) const { return ReadWholeFile(Doc(mapped)); }
    bool HasDoc(const std::string& mapped) const { return FileExists(Doc(mapped)); }
    void WriteDoc(const std::string& mapped, const Bytes& bytes) const {
        std::ofstream out(Doc(mapped), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The lines of the run's log that contain `text`.
    std::vector<std::string> LogLines(const std::string& text) const {
        std::vector<std::string> found;
        std::istringstream in(ReadTextFile(Doc("debug.log")));
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

    TempDataRoot root;
};

// Little-endian pokes into an expected byte image.
inline void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline uint32_t Get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
