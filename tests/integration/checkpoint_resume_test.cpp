// A story mission resumed from its checkpoint in a new process reaches the end of the mission
// played without a stop. On the sample city, mission 17 (which takes a checkpoint at each
// checkpoint command of its script, whatever the difficulty) drives north to a marker; its script
// takes a checkpoint two seconds in. One process of the game plays it whole and leaves the
// checkpoint, its pad stream and save slot 0 on disk; another process, started afterwards, arms the
// checkpoint and starts the mission: the game begins where the checkpoint was taken (not at the
// start) and is won at the same marker, as the whole game was, at the same tick give or take the
// two silent ticks a load runs. The checkpoint's notice shows for 100 drawn frames. The camera the
// player chose after the checkpoint was taken holds in the resumed game.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/fixture_files.h"
#include "fixtures/loading_screen_writer.h"
#include "fixtures/mission_script_writer.h"
#include "fixtures/sample_data_set.h"
#include "support/temp_root.h"

#ifndef CHECKPOINT_RESUME_HELPER
#define CHECKPOINT_RESUME_HELPER "checkpoint_resume_helper"
#endif

namespace {

// Mission 17: the sample mission's drive north, with a checkpoint two seconds in.
std::string Mission17() {
    return "// Drive north to the marker; a checkpoint on the way.\n"
           "MISSIONID 17\n"
           "COPS_OFF\n"
           "SETPLAYERPOSITION 0 0\n"
           "SETPLAYERYROTATION 0\n"
           "FAILEDMESSAGE \"Too slow!\"\n"
           "COUNTDOWN 40\n"
           "SETTARGET 0 1500 0 12000\n"
           "ENABLETARGET 0\n"
           "INFORMPLAYER 4 \"Drive north to the marker\"\n"
           "OBJECTIVE 2\n"
           "WAIT 2\n"
           "SETCHECKPOINT\n"
           "WAITFOROBJECTIVECOMPLETE\n"
           "STOPTIMER\n"
           "INFORMPLAYER 3 \"Well done!\"\n"
           "MISSIONEND\n";
}

// The helper's report: its lines by their first word (the last line of each word wins, except
// "checkpoint", whose ticks are kept in order).
struct Report {
    std::map<std::string, std::vector<int>> lines;
    std::vector<int> checkpoints;
    std::string text;
    std::vector<int> Line(const std::string& word) const {
        auto it = lines.find(word);
        return it == lines.end() ? std::vector<int>{} : it->second;
    }
};

Report RunGame(const std::string& root, const char* mode) {
    Report r;
    const std::string command = std::string(CHECKPOINT_RESUME_HELPER) + " '" + root + "' " + mode + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        r.text += line;
        std::istringstream in(line);
        std::string word;
        in >> word;
        std::vector<int> values;
        for (int v; in >> v;) values.push_back(v);
        if (word == "checkpoint" && !values.empty()) r.checkpoints.push_back(values[0]);
        r.lines[word] = values;
    }
    r.lines["status"] = {pclose(p)};
    return r;
}

TEST(CheckpointResume, AMissionResumedInANewProcessReachesTheSameEnd) {
    TempDataRoot root;
    const char* failed = WriteSampleDataSet(root.path());
    ASSERT_EQ(failed, nullptr) << failed;
    // Not about the loading screen: without its pictures the loads do not wait for a tap.
    RemoveSampleLoadingScreen(root.path());
    ASSERT_TRUE(WriteSampleMissionScripts(root.path()));
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission17.zms", Mission17()));

    const Report whole = RunGame(root.path(), "whole");
    ASSERT_EQ(whole.Line("status"), std::vector<int>{0}) << whole.text;
    ASSERT_EQ(whole.Line("exit"), std::vector<int>{2}) << whole.text;   // completed
    // The script's checkpoint two seconds in (the mission-start one is taken before the first
    // frame the helper sees).
    ASSERT_EQ(whole.checkpoints.size(), 1u) << whole.text;
    const int checkpoint = whole.checkpoints[0];
    EXPECT_GE(checkpoint, 100);
    EXPECT_LE(checkpoint, 103);
    EXPECT_EQ(whole.Line("notice"), std::vector<int>{100}) << whole.text;
    const std::vector<int> won = whole.Line("won");
    ASSERT_EQ(won.size(), 3u) << whole.text;
    EXPECT_GT(won[0], checkpoint);

    Report resumed = RunGame(root.path(), "resume");
    // The game's log lines about snapshots and checkpoints, to show with a failure.
    std::istringstream log(ReadTextFile(root.documents("debug.log")));
    for (std::string line; std::getline(log, line);)
        if (line.find("napshot") != std::string::npos || line.find("heckpoint") != std::string::npos)
            resumed.text += line + "\n";
    ASSERT_EQ(resumed.Line("status"), std::vector<int>{0}) << resumed.text;
    // The game shows the checkpoint's tick first, the car well on its way north.
    const std::vector<int> first = resumed.Line("first");
    ASSERT_EQ(first.size(), 3u) << resumed.text;
    EXPECT_GE(first[0], checkpoint) << resumed.text;
    EXPECT_LE(first[0], checkpoint + 3) << resumed.text;
    EXPECT_GT(first[2], 1000) << resumed.text;
    // The same end: completed, inside the same marker, about when the whole game got there.
    EXPECT_EQ(resumed.Line("exit"), std::vector<int>{2}) << resumed.text;
    const std::vector<int> won_again = resumed.Line("won");
    ASSERT_EQ(won_again.size(), 3u) << resumed.text;
    EXPECT_LE(std::abs(won_again[0] - won[0]), 2) << whole.text << resumed.text;
    EXPECT_EQ(won_again[1], won[1]);
    const double dz = won_again[2] - 12000.0, dx = won_again[1];
    EXPECT_LT(dx * dx + dz * dz, 1500.0 * 1500.0) << resumed.text;
    EXPECT_LT(resumed.Line("ticks")[0], whole.Line("ticks")[0] - 90) << "the resumed game did not start at its checkpoint";
    // The whole game ran in the car (choice 3, view 2); the resumed one follows the car (choice 1,
    // view 0) as the player now asks, though its checkpoint was taken in the car.
    EXPECT_EQ(whole.Line("camera"), (std::vector<int>{3, 2})) << whole.text;
    EXPECT_EQ(resumed.Line("camera"), (std::vector<int>{1, 0})) << resumed.text;
    std::printf("The whole game:\n%sThe game resumed from its checkpoint:\n%s", whole.text.c_str(), resumed.text.c_str());
}

}  // namespace
