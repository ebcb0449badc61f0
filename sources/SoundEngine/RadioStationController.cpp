/*
 * Parses the station file once, in the constructor, and afterwards only draws songs from memory.
 * Song names of all stations share one vector, and each station holds indices into it. ReadGmap
 * reads one block per call and leaves the file position after it, so the calls must follow the
 * order of the file. Each station has a fixed song list and a bag that selectRandomSong empties
 * and refills from that list.
 */
#include "SoundEngine/RadioStationController.h"

#include <cstdlib>
#include <cstring>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"

namespace {
const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}
}  // namespace

bool RadioStationController::ReadLine(FILE* file, std::string* line) {
    line->clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line->push_back(char(c));
    }
    // Separates the end of the file from a blank line, which returns true with an empty string; a
    // last line without a newline still counts.
    if (!any) return false;
    while (!line->empty() && (line->back() == '\r' || line->back() == '\n')) line->pop_back();
    if (line->size() > size_t(kMaxLine)) {
        LogFailure("radiostation.txt: a line of %zu characters ignored", line->size());
        line->clear();
    }
    return true;
}

RadioStationController::RadioStationController() {
    resetFrequencies();
    // Overrides the value resetFrequencies has just set, which is play_limit_, so a new controller
    // starts counting from 0.
    play_counter_ = 0;
    FILE* file = InternalFOpen("audio/radio/radiostation.txt", 1, "rt");
    if (!file) {
        LogFailure("radiostation.txt: cannot open; no radio stations");
        return;
    }
    std::string line;
    char* end = nullptr;
    long count = ReadLine(file, &line) ? std::strtol(line.c_str(), &end, 10) : 0;
    // end stays null when the file is empty and strtol never ran; it equals the start of the line
    // when no digits were found.
    if (!end || end == line.c_str() || count < 0) {
        LogFailure("radiostation.txt: no station count");
        count = 0;
    }
    if (count > kMaxStations) {
        LogFailure("radiostation.txt: %ld stations, only %d read", count, kMaxStations);
        count = kMaxStations;
    }
    for (long i = 0; i < count; ++i) song_lists_.push_back(ReadGmap(file));
    // The bags start as full copies; song_lists_ stays untouched as the source for refills.
    bags_ = song_lists_;
    std::fclose(file);
}

SIndexList RadioStationController::ReadGmap(FILE* file) {
    SIndexList list;
    std::string line;
    bool opened = false;
    // Skips everything up to the line with the opening parenthesis; the rest of that line is not
    // parsed. At the end of the file the station gets an empty list.
    while (ReadLine(file, &line))
        if (line.find('(') != std::string::npos) {
            opened = true;
            break;
        }
    if (!opened) return list;
    while (ReadLine(file, &line)) {
        const char* text = line.c_str();
        if (std::strstr(text, "stationId")) {
            const char* eq = std::strchr(text, '=');
            if (!eq) {
                LogFailure("radiostation.txt: stationId without \"=\"");
                continue;
            }
            const char* from = SkipBlanks(eq + 1);
            // Cuts at the last comma, so "stationId = abc," gives "abc", while an earlier comma
            // stays part of the id.
            const char* comma = std::strrchr(from, ',');
            std::string id = comma ? std::string(from, comma) : std::string(from);
            if (int(station_ids_.size()) < kMaxNames) station_ids_.push_back(id);
            else LogFailure("radiostation.txt: more than %d station ids", kMaxNames);
        } else if (std::strstr(text, "songs")) {
            const char* p = std::strchr(text, '[');
            if (!p || !std::strchr(p, ']')) {
                LogFailure("radiostation.txt: songs line without \"[\" and \"]\"");
                continue;
            }
            std::vector<std::string> names;
            p = SkipBlanks(p + 1);
            // For "[a, b]" the first pass takes "a" and steps over the comma and blank, and the
            // second takes "b" and ends at the bracket. "[]" adds no names.
            while (*p && *p != ']') {
                const char* start = p;
                while (*p && *p != ' ' && *p != ',' && *p != ']') ++p;
                names.emplace_back(start, p);
                if (*p == ']' || !*p) break;
                p = SkipBlanks(p + 1);
            }
            // A second "songs" line replaces the first.
            list.indices.clear();
            for (const std::string& name : names) {
                if (int(song_names_.size()) >= kMaxNames) {
                    LogFailure("radiostation.txt: more than %d songs; \"%s\" left out", kMaxNames, name.c_str());
                    continue;
                }
                // The index is the position the name is about to take, so it must be stored before
                // the push. Names from a replaced "songs" line stay in the vector and still count
                // towards the limit.
                list.indices.push_back(int32_t(song_names_.size()));
                song_names_.push_back(name);
            }
        } else if (std::strstr(text, "jingles")) {
            // Tested before the closing parenthesis, so a jingles line containing one does not end
            // the block.
            continue;
        } else if (std::strchr(text, ')')) {
            break;
        }
    }
    return list;
}

int RadioStationController::selectRandomSong(int station) {
    if (station < 0 || station >= station_count()) return -1;
    SIndexList& bag = bags_[size_t(station)];
    // With songs 4, 5 and 6, drawing 5 leaves 4 and 6; after three draws the bag is empty and the
    // fourth refills it. The last song of one round can therefore be the first of the next.
    if (bag.indices.empty()) bag = song_lists_[size_t(station)];
    if (bag.indices.empty()) return -1;   // a station without songs plays nothing
    const size_t j = size_t(std::rand()) % bag.indices.size();
    const int32_t song = bag.indices[j];
    bag.indices.erase(bag.indices.begin() + long(j));
    return song;
}

const char* RadioStationController::getRadioTrack(int station) {
    const int song = selectRandomSong(station);
    // The pointer stays valid because song_names_ is not changed after the constructor.
    return song < 0 ? nullptr : song_names_[size_t(song)].c_str();
}

void RadioStationController::resetFrequencies() {
    static const int32_t kStart[6] = {0, 0, 0, 1, 2, 2};
    std::memcpy(frequencies_, kStart, sizeof frequencies_);
    play_counter_ = play_limit_;
}
