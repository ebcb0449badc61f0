// Rows of the menus' loaders: the subtitle files of the videos, read from a file of the RAM data
// root by the subtitle manager as the video player reads them.
#include <string>

#include "fixtures/video_writer.h"
#include "fuzz/fuzz_local.h"
#include "menus/subtitles.h"

namespace {

FuzzSeed Seed(std::string name, const std::string& text, bool accepted = true) {
    return {std::move(name), std::vector<uint8_t>(text.begin(), text.end()), accepted};
}

constexpr const char* kSubtitleFile = "videos/fuzz.srt";

void PrepareSubtitles() {
    PrepareFuzzDataRoot();
    MakeRootFolder("videos");
}

// Accepted: every stored line parsed. Then the clock walks the entries, as a video would.
bool RunSubtitles(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WriteRootFile(kSubtitleFile, input)) return false;
    CSubtitlesManager* m = CSubtitlesManager::getInstance();
    m->Init();
    const bool loaded = m->LoadSubtitles((FuzzRoot() + kSubtitleFile).c_str()) == 1;
    m->RestartSubtitles();
    for (int i = 0; i < 64; ++i) m->Fire(250);
    m->onEndMovie();
    return loaded;
}

std::vector<FuzzSeed> SubtitleSeeds() {
    const std::string sample = SubtitleText(SampleSubtitles());
    std::string many;
    for (int i = 0; i < 600; ++i) many += "0\rTEXT_ON\rTEXT_ON\r\r";
    return {Seed("sample", sample),
            Seed("line-feeds", SubtitleText(SampleSubtitles(), "\r\n")),
            Seed("empty", ""),
            Seed("1100-lines", many),
            Seed("three-colons", "1\r00:00:03,000 --> 00:00,000\rPS_CONTINUE\r\r", false),
            Seed("colon-first", "1\r:00:01,000 --> 00:00:02,000\rPS_CONTINUE\r\r", false),
            Seed("short-ms", "1\r00:00:03,000 --> 00:00:04,0\rPS_CONTINUE\r\r", false)};
}

const FuzzTarget kMenusTargets[] = {
    {"subtitles", "a video's subtitle file through CSubtitlesManager::LoadSubtitles and Fire", PrepareSubtitles,
     RunSubtitles, SubtitleSeeds},
};

}  // namespace

std::span<const FuzzTarget> MenusFuzzTargets() { return kMenusTargets; }
