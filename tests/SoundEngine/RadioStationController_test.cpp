/*
 * Checks that a station list is parsed into stations and songs, and that a station plays each of
 * its songs once before repeating. The controller is given no path and finds the list through the
 * temporary data root, so a test makes the root and writes the text before constructing it. Song
 * names of all stations share one list with room for 128. A station with nothing to play answers
 * with a null track and index -1.
 */
#include "SoundEngine/RadioStationController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "fixtures/fixture_files.h"
#include "support/temp_root.h"

namespace {

void WriteStations(const TempDataRoot& root, const std::string& text) {
    ASSERT_TRUE(WriteFixtureText(root.path(), "audio/radio/radiostation.txt", text));
}

TEST(RadioStations, ReadsBlocksSongsAndIds) {
    TempDataRoot root;
    WriteStations(root,
                  "3\r\n"
                  "(\n stationId = 1,\n songs = [track01, track02, track03]\n jingles = [jingle01]\n)\n"
                  "( stationId = 7,\n\tsongs = [a,,b]\n)\n"
                  "(\n stationId =\tjazz\n songs = [x]\n songs = [y, z]\n)\n");
    RadioStationController radio;
    ASSERT_EQ(radio.station_count(), 3);
    // The second block's opening line is skipped whole, so it has no id; the third has no ",".
    EXPECT_EQ(radio.station_ids(), (std::vector<std::string>{"1", "jazz"}));
    // Names stay in file order across stations. The gap in "a,,b" counts as an empty name, and x
    // stays listed although its station no longer plays it.
    EXPECT_EQ(radio.song_names(), (std::vector<std::string>{"track01", "track02", "track03", "a", "", "b", "x", "y", "z"}));
    std::set<std::string> third;
    // Two draws are one full cycle of y and z, so both must turn up whatever the order.
    for (int i = 0; i < 2; ++i) third.insert(radio.getRadioTrack(2));
    EXPECT_EQ(third, (std::set<std::string>{"y", "z"}));   // the second songs line replaced the first
}

TEST(RadioStations, EverySongOncePerCycle) {
    TempDataRoot root;
    WriteStations(root, "1\n(\nsongs = [one, two, three]\n)\n");
    RadioStationController radio;
    std::srand(7);
    for (int cycle = 0; cycle < 3; ++cycle) {
        // Starts empty each cycle: order is free, but a song repeated or left out within three
        // draws fails.
        std::multiset<std::string> drawn;
        for (int i = 0; i < 3; ++i) drawn.insert(radio.getRadioTrack(0));
        EXPECT_EQ(drawn, (std::multiset<std::string>{"one", "two", "three"})) << "cycle " << cycle;
    }
}

TEST(RadioStations, EmptyMissingAndDamagedStationsPlayNothing) {
    struct Case { const char* name; std::string text; int stations; };
    const Case cases[] = {
        {"station without songs", "2\n(\nstationId = 1,\n)\n(\nsongs = []\n)\n", 2},
        {"count beyond the blocks", "3\n(\nstationId = 1,\n)\n", 3},
        {"songs without brackets", "1\n(\nsongs = one, two\n)\n", 1},
        {"songs without closing bracket", "1\n(\nsongs = [one, two\n)\n", 1},
        {"no count", "many\n(\nsongs = [one]\n)\n", 0},
        {"negative count", "-4\n", 0},
        {"line too long", "1\n(\nsongs = [" + std::string(300, 'a') + "]\n)\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        WriteStations(root, c.text);
        RadioStationController radio;
        EXPECT_EQ(radio.station_count(), c.stations);
        // Runs one index past both ends, so out-of-range stations are checked too.
        for (int s = -1; s <= c.stations; ++s) {
            EXPECT_EQ(radio.getRadioTrack(s), nullptr);
            EXPECT_EQ(radio.selectRandomSong(s), -1);
        }
    }
    TempDataRoot none;
    RadioStationController missing;
    EXPECT_EQ(missing.station_count(), 0);
    EXPECT_EQ(missing.getRadioTrack(0), nullptr);
}

TEST(RadioStations, TooManySongsAreLeftOut) {
    std::string text = "2\n";
    for (int s = 0; s < 2; ++s) {
        text += "(\nsongs = [";
        for (int i = 0; i < 30; ++i) text += "s" + std::to_string(s * 100 + i) + (i < 29 ? ", " : "");
        text += "]\n)\n";
    }
    // Five blocks of 30 names: 128 fit.
    text[0] = '5';
    // Both copies are taken before the append and skip the "5\n" header, leaving six blocks under
    // a count of five.
    text += text.substr(2) + text.substr(2);
    TempDataRoot again;
    WriteStations(again, text);
    RadioStationController radio;
    EXPECT_EQ(radio.station_count(), 5);
    // Four stations use 4 x 30 = 120 names, leaving 8 places.
    EXPECT_EQ(radio.song_names().size(), 128u);
    EXPECT_NE(radio.getRadioTrack(4), nullptr);   // the fifth got 8 songs
}

}  // namespace
