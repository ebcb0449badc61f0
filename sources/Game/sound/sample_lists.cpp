// Sample lists (".zss"): one sound file per line with switches, read into the sample table and
// registered with the sound back end.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/sound_calls.h"

namespace {

constexpr size_t kMaxLineChars = 131;   // after the blanks are folded

// The number after a switch: an optional '-' and decimal digits up to the next space or the end of
// the line; any other character (or nothing) gives 0. Held within int32.
int32_t ReadNumber(const std::string& line, size_t at) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    size_t i = at;
    const bool negative = i < end && line[i] == '-';
    if (negative) ++i;
    if (i == end) return 0;
    int64_t value = 0;
    for (; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) return 0;
        if (value < 0x80000000LL) value = value * 10 + (line[i] - '0');
    }
    if (value > 0x7FFFFFFFLL) value = negative ? 0x80000000LL : 0x7FFFFFFFLL;
    return int32_t(negative ? -value : value);
}

// Where the text after a switch begins; false when the line has no such switch.
bool FindSwitch(const std::string& line, const char* name, size_t* after) {
    const size_t at = line.find(name);
    if (at == std::string::npos) return false;
    *after = at + std::strlen(name);
    return true;
}

void ParseLine(const std::string& line, SAMPLE& smp, std::string& file_name) {
    smp = SAMPLE{};   // the defaults of a line: all clear, priority 8
    file_name = line.substr(0, line.find(' '));
    size_t at = 0;
    if (line.find("/LOOP") != std::string::npos) smp.flags |= SAMPLE_LOOP;
    if (line.find("/2D") != std::string::npos) smp.flags |= SAMPLE_2D;
    if (FindSwitch(line, "/FREQ=", &at)) smp.frequency = ReadNumber(line, at);
    if (FindSwitch(line, "/VOL=", &at)) smp.volume = int16_t(ReadNumber(line, at));
    if (FindSwitch(line, "/PRI=", &at)) smp.priority = uint8_t(ReadNumber(line, at));
    if (line.find("/STREAM") != std::string::npos) smp.stream = 1;
    if (line.find("/IGNORE") != std::string::npos) smp.ignore = 1;
    if (line.find("/CROSS") != std::string::npos) smp.cross = 1;
    if (line.find("/UNI") != std::string::npos) smp.unique = 1;
    if (FindSwitch(line, "/REPLACE", &at)) {
        smp.replace = 1;
        // One character (written "=") is skipped whatever it is, then the interval.
        smp.replace_interval = at < line.size() ? uint8_t(ReadNumber(line, at + 1)) : 0;
    }
    if (line.find("/NOFADE") != std::string::npos) smp.no_fade = 1;
}

// Takes one folded, upper-cased sample line into the next slot.
void TakeLine(const char* list, const std::string& line) {
    const int i = NumSamples;
    SAMPLE& smp = Samples[i];
    std::string file_name;
    if (line.size() > kMaxLineChars) {
        // No room for it: the line keeps its slot (so the later ids of a bank stay), unusable.
        LogTextF("%s: sample line %d longer than %zu characters; refused", list, i, kMaxLineChars);
        smp = SAMPLE{};
        smp.flags = SAMPLE_UNUSABLE;
        ++NumSamples;
        return;
    }
    ParseLine(line, smp, file_name);
    if (smp.ignore) {
        if (gDebugLogKeyGame) LogTextF("Ignore sample %s", line.c_str());
        smp.flags = SAMPLE_UNUSABLE;
    } else {
        smp.frequency = SoundCalls.LoadSoundBuffer ? SoundCalls.LoadSoundBuffer(i, file_name.c_str(), &smp) : -1;
        if (smp.frequency == -1) {
            if (gDebugLogKeyFatalError) LogText("Error while loading sample");
            smp.flags = SAMPLE_UNUSABLE;
        } else {
            OpenAl_PingSample(i);
        }
    }
    ++NumSamples;
}

}  // namespace

int LoadSounds(const char* list, int bank) {
    if (!SoundEnabled || !list) return 0;
    if (bank != 0) {
        if ((bank >> 12) >= kSoundBanks || bank < 0) {
            LogTextF("LoadSounds: %s: bank id 0x%X out of range; refused", list, unsigned(bank));
            return 0;
        }
        SoundIDFixups[bank >> 12] = NumSamples;
    }
    FILE* f = InternalFOpen(list, 1, "r");
    if (!f) return 0;
    std::string line;
    bool pending_blank = false;
    bool full_logged = false;
    auto finish_line = [&]() {
        if (pending_blank && !line.empty()) line += ' ';
        pending_blank = false;
        if (line.empty() || line[0] == ';') {
            line.clear();
            return;
        }
        if (NumSamples >= kMaxSamples) {
            if (!full_logged) LogTextF("LoadSounds: %s: the sample table's %d slots are full; rest refused", list, kMaxSamples);
            full_logged = true;
        } else {
            TakeLine(list, line);
        }
        line.clear();
    };
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c == '\n' || c == '\r') {
            finish_line();
        } else if (c == ' ' || c == '\t') {
            pending_blank = true;
        } else {
            if (pending_blank && !line.empty()) line += ' ';
            pending_blank = false;
            line += char(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    finish_line();
    std::fclose(f);
    return 0;
}
