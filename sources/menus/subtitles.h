// The subtitles of a full-screen video: a SubRip-like file whose text lines name localised strings
// (string_names.h) is read into a list of {start, end, text}, and a clock in ms advanced by the
// video player walks it, putting the current text into the overlay (setSubtitlesSimpleText). One
// instance for the program; the video player initialises it, loads one file, runs it and empties it
// again. Game thread only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <vector>

struct SSubtitlesHeader {
    uint32_t start = 0;            // ms on the subtitle clock
    uint32_t end = 0;
    const char* text = "";         // owned by the string engine; never null
};

inline constexpr int kSubtitleLines = 1024;          // lines the file reader keeps at most
inline constexpr int kSubtitleReadBytes = 20480;     // the reader's one read: 20479 characters

class CSubtitlesManager {
public:
    static CSubtitlesManager* getInstance();

    // Deletes every entry; clock and line count to 0.
    void Init();
    // Reads the subtitle file at `path` (a real path). Returns 1 when every stored line parsed; 0
    // when loading is switched off, the file does not open, or a line does not parse ("Error
    // parsing <path>: ..." is logged and the entries read before it stay: the subtitles are cut
    // there). The reader keeps the file's first 1024 lines (a longer file is cut, logged).
    int LoadSubtitles(const char* path);
    // Clock to 0, back to the first entry.
    void RestartSubtitles();
    // Advances the clock by `ms` and sets the overlay's text: the current entry's text while the
    // clock is in [start, end); "" and on to the next entry once it reaches its end (one step per
    // call). With no entries, or all done: clock and line count back to 0.
    void Fire(unsigned long ms);
    // Deletes every entry, clock and line count to 0, empties the names map.
    void onEndMovie();

    // The reader: one read of at most 20479 characters (it ends after the first line feed, so the
    // file's lines must end in a lone carriage return), split into lines of which the index line
    // of each block is dropped (see the .cpp); the rest are kept, at most kSubtitleLines. 1.
    int FillStrings(FILE* file);
    // One kept line: a time line "HH:MM:SS,mmm --> HH:MM:SS,mmm" sets the times for the next text
    // line; any other line is a string name and appends an entry with those times (its text "" for
    // an unknown name). 0 for an empty line or a line with ':' that is not such a time line.
    int ParseLines(const char* line);

    // Not called by the game.
    void LoadTestText();
    void SetTextOnTime(uint32_t start, uint32_t end, const char* text);
    void SetTextOnTime(int h0, int m0, int s0, int ms0, int h1, int m1, int s1, int ms1, const char* text);
    static uint32_t ConvertToMlSec(int h, int m, int s, int ms);

    // Read-outs for tests.
    const std::list<SSubtitlesHeader>& entries() const { return entries_; }
    int line_count() const { return line_count_; }
    uint32_t elapsed() const { return elapsed_; }
    // The on flag: subtitle files load only while it is set (the options screen switches it).
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled) { enabled_ = enabled; }

private:
    CSubtitlesManager() = default;
    static CSubtitlesManager m_instance;

    std::list<SSubtitlesHeader> entries_;
    std::list<SSubtitlesHeader>::iterator current_ = entries_.end();
    std::vector<std::string> lines_;        // the kept lines, at most kSubtitleLines
    int line_count_ = 0;
    uint32_t elapsed_ = 0;
    std::map<std::string, int> names_;
    bool enabled_ = true;
    SSubtitlesHeader current_header_;      // the times of the last time line read
};

// Copies `text` into the overlay's subtitle text (511 characters at most; longer texts are cut).
void setSubtitlesSimpleText(const char* text);
// The overlay's subtitle text (512 bytes, always ended).
char* SubtitlesText();
