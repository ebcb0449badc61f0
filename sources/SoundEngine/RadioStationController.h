// The radio stations: reads "audio/radio/radiostation.txt" (a station count, then one block per
// station with its "stationId" and "songs = [a, b, ...]" lines) and hands out each station's songs
// from a shuffle bag, so every song of a station plays once before any repeats. The sound manager
// owns one, built with it. Game thread only.
//
// Limits: 128 song names and 128 station ids over the file, 128 stations, lines of 255
// characters. Beyond them, and for a missing file, a count that is not a number, a "songs" line
// without "[" or "]" or a "stationId" line without "=", the reader logs once and keeps what it could
// read (a station without songs plays nothing).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct SIndexList {
    std::vector<int32_t> indices;
};

class RadioStationController {
public:
    static constexpr int kMaxNames = 128;
    static constexpr int kMaxStations = 128;
    static constexpr int kMaxLine = 255;
    static constexpr int s_playFreqs[3] = {3, 1, 2};

    RadioStationController();   // reads the station file at once
    ~RadioStationController() = default;

    int station_count() const { return int(song_lists_.size()); }
    // The next song of the station (valid while the controller lives); null for a station without
    // songs or out of range.
    const char* getRadioTrack(int station);
    // The same draw as an index into the song names; -1 when there is none.
    int selectRandomSong(int station);
    // Sets the unused frequency table to 0, 0, 0, 1, 2, 2 and the play counter to the limit.
    void resetFrequencies();

    const std::vector<std::string>& song_names() const { return song_names_; }
    const std::vector<std::string>& station_ids() const { return station_ids_; }

private:
    // Reads one station block; its song list (indices into the song names).
    SIndexList ReadGmap(FILE* file);
    bool ReadLine(FILE* file, std::string* line);

    std::vector<std::string> song_names_;
    std::vector<std::string> station_ids_;
    std::vector<SIndexList> song_lists_;
    std::vector<SIndexList> bags_;
    int32_t frequencies_[6] = {};
    int32_t play_limit_ = 6;
    int32_t play_counter_ = 0;
};
