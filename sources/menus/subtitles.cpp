/*
 * Turns a video's subtitle file into a list of timed texts and plays that list against a
 * millisecond clock. Loading reads one buffer, which FillStrings splits into kept lines;
 * ParseLines then takes them in order, a time line leaving its times for the text line that
 * follows. Fire moves a single iterator through the entries and writes the current text into one
 * static buffer that the overlay reads. Init has to come before a load, because loading appends to
 * whatever entries are already there.
 */
#include "menus/subtitles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Core/runtime/string_names.h"

CSubtitlesManager CSubtitlesManager::m_instance;

namespace {
constexpr size_t kSubtitleTextBytes = 512;
char subtitles[kSubtitleTextBytes] = {};

// `count` decimal digits of `line` from `at`; false when they run outside the line or one is not
// a digit.
bool Digits(const std::string& line, long at, int count, uint32_t* value) {
    // `at` is signed so that a colon close to the line's start, which gives a negative position,
    // is refused here and not used as an index.
    if (at < 0 || at + count > long(line.size())) return false;
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[size_t(at + i)]);
        if (!std::isdigit(c)) return false;
        v = v * 10 + uint32_t(c - '0');
    }
    *value = v;
    return true;
}

// One time from the colon pair (a, b): hours before a, minutes before b, seconds after b, ms three
// characters further on.
bool TimeAt(const std::string& line, long a, long b, uint32_t* ms) {
    uint32_t h = 0, m = 0, s = 0, f = 0;
    // In "00:00:01,000" the colons are at 2 and 5, so the fields are read from 0, 3, 6 and 9. The
    // separator at b + 3 is not looked at.
    if (!Digits(line, a - 2, 2, &h) || !Digits(line, b - 2, 2, &m) || !Digits(line, b + 1, 2, &s) ||
        !Digits(line, b + 4, 3, &f))
        return false;
    *ms = CSubtitlesManager::ConvertToMlSec(int(h), int(m), int(s), int(f));
    return true;
}
}  // namespace

void setSubtitlesSimpleText(const char* text) {
    if (!text) text = "";
    const size_t n = std::min(std::strlen(text), kSubtitleTextBytes - 1);
    // memmove allows `text` to overlap the buffer, as when a caller passes back the pointer from
    // SubtitlesText.
    std::memmove(subtitles, text, n);
    subtitles[n] = '\0';
}

char* SubtitlesText() { return subtitles; }

CSubtitlesManager* CSubtitlesManager::getInstance() { return &m_instance; }

void CSubtitlesManager::Init() {
    entries_.clear();
    current_ = entries_.end();
    elapsed_ = 0;
    line_count_ = 0;
    lines_.clear();
}

uint32_t CSubtitlesManager::ConvertToMlSec(int h, int m, int s, int ms) {
    return uint32_t(ms) + uint32_t(h) * 3600000u + uint32_t(m) * 60000u + uint32_t(s) * 1000u;
}

int CSubtitlesManager::LoadSubtitles(const char* path) {
    if (!enabled_ || !path) return 0;
    FILE* file = std::fopen(path, "rb");
    if (!file) return 0;
    names_.clear();
    for (const STRING_TYPE_STRING& row : asStringTypeStrings) names_[row.name] = row.id;
    // Deliberate: each file starts from zero times, not from the last file's last time line.
    current_header_ = SSubtitlesHeader{};
    lines_.clear();
    line_count_ = 0;
    FillStrings(file);
    for (int i = 0; i < line_count_; ++i) {
        if (!ParseLines(lines_[size_t(i)].c_str())) {
            std::fclose(file);
            LogTextF("Error parsing %s: line %d (\"%.40s\") is not a time or a string name; subtitles cut there", path,
                     i + 1, lines_[size_t(i)].c_str());
            current_ = entries_.begin();
            return 0;
        }
    }
    std::fclose(file);
    // After Init the iterator stands at end(), and appending to a list does not move it; without
    // this line Fire would take the new list as finished.
    current_ = entries_.begin();
    return 1;
}

int CSubtitlesManager::FillStrings(FILE* file) {
    std::unique_ptr<char[]> buffer(new char[kSubtitleReadBytes]);
    buffer[0] = '\0';
    if (!file || !std::fgets(buffer.get(), kSubtitleReadBytes, file)) buffer[0] = '\0';
    std::string line;
    int c = 0;
    bool cut = false;
    for (const char* p = buffer.get(); *p && !cut; ++p) {
        if (*p == '\r' || *p == '\n') {
            // c is the line's place in a block of four: 0 index, 1 time, 2 text, 3 blank. Empty
            // lines step it too, so a block needs exactly four breaks for the next index line to
            // land on 0 and be dropped.
            c = c + 1 > 3 ? 0 : c + 1;
            if (!line.empty()) {
                if (line_count_ >= kSubtitleLines) {
                    cut = true;
                    break;
                }
                lines_.push_back(line);
                ++line_count_;
                line.clear();
            }
        } else if (c != 0) {
            line += *p;
        }
    }
    if (cut) LogTextF("Subtitles: more than %d lines; the rest is not read", kSubtitleLines);
    return 1;
}

int CSubtitlesManager::ParseLines(const char* text) {
    if (!text || !*text) return 0;
    const std::string line = text;
    std::vector<long> colons;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == ':') colons.push_back(long(i));
    if (!colons.empty()) {
        // A time line: exactly two times of two colons each, every field digits inside the line.
        uint32_t start = 0, end = 0;
        // In "00:00:01,000 --> 00:00:04,000" the colons are at 2, 5, 19 and 22, giving 1000 and
        // 4000 ms. The stored times change only when both have been read.
        if (colons.size() != 4 || !TimeAt(line, colons[0], colons[1], &start) || !TimeAt(line, colons[2], colons[3], &end))
            return 0;
        current_header_.start = start;
        current_header_.end = end;
        return 1;
    }
    const auto found = names_.find(line);
    SSubtitlesHeader entry = current_header_;
    entry.text = found != names_.end() ? GetStringByID(found->second) : "";
    entries_.push_back(entry);
    return 1;
}

void CSubtitlesManager::RestartSubtitles() {
    elapsed_ = 0;
    current_ = entries_.begin();
}

void CSubtitlesManager::Fire(unsigned long ms) {
    if (entries_.empty() || current_ == entries_.end()) {
        elapsed_ = 0;
        line_count_ = 0;
        return;
    }
    elapsed_ += uint32_t(ms);
    if (current_->start <= elapsed_ && elapsed_ < current_->end) setSubtitlesSimpleText(current_->text);
    // If an entry runs from 1000 to 4000 ms and the clock goes from 3990 to 4023, the text is
    // emptied here; the next entry, even one already due, waits for the next call.
    if (elapsed_ >= current_->end) {
        setSubtitlesSimpleText("");
        ++current_;
    }
}

void CSubtitlesManager::onEndMovie() {
    entries_.clear();
    current_ = entries_.end();
    line_count_ = 0;
    lines_.clear();
    elapsed_ = 0;
    names_.clear();
}

void CSubtitlesManager::LoadTestText() {
    SetTextOnTime(0, 0, 1, 0, 0, 0, 4, 0, "Test subtitle one");
    SetTextOnTime(0, 0, 5, 0, 0, 0, 8, 0, "Test subtitle two");
}

void CSubtitlesManager::SetTextOnTime(uint32_t start, uint32_t end, const char* text) {
    // Only the pointer is stored, so `text` must stay valid as long as the entry does.
    entries_.push_back(SSubtitlesHeader{start, end, text ? text : ""});
}

void CSubtitlesManager::SetTextOnTime(int h0, int m0, int s0, int ms0, int h1, int m1, int s1, int ms1,
                                      const char* text) {
    SetTextOnTime(ConvertToMlSec(h0, m0, s0, ms0), ConvertToMlSec(h1, m1, s1, ms1), text);
}
