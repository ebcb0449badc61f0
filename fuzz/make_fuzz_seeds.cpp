// The seed corpora of the fuzz rows, written from the fixture writers:
//   make_fuzz_seeds DIR         writes DIR/<row>/<seed> for every row (folders made as needed), and
//                               DIR/swf_reader/<seed> for the SWF reader's program (not a row)
//   make_fuzz_seeds --list      prints each row and what it drives
//   make_fuzz_seeds --hex FILE  prints FILE as the hexadecimal text of the stored crash inputs
//   make_fuzz_seeds --help      prints this
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "fixtures/menu_movie_writer.h"
#include "fixtures/swf_writer.h"
#include "fuzz/fuzz_local.h"

namespace {
const char kUsage[] = "usage: make_fuzz_seeds DIR | --list | --hex FILE | --help\n";

int Usage(const char*) {
    std::fputs(kUsage, stderr);
    return 2;
}

int Help() {
    std::fputs(kUsage, stdout);
    std::fputs("\n"
               "  DIR         writes the seed corpus of every fuzz row into DIR/<row>/ (and the SWF reader's\n"
               "              into DIR/swf_reader/), folders made as needed; prints nothing\n"
               "  --list      prints each row and the loader it drives, tab-separated\n"
               "  --hex FILE  prints FILE as the hexadecimal text of the stored crash inputs\n",
               stdout);
    return 0;
}

bool WriteSeedFolder(const std::filesystem::path& folder, const std::vector<FuzzSeed>& seeds) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const FuzzSeed& seed : seeds) {
        std::ofstream out(folder / ("seed-" + seed.name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
            return false;
        }
    }
    return true;
}

// The SWF reader's program starts from movies of the SWF writer: the in-game menu (buttons with
// labelled animations, scripts, texts), packed and plain, and a small movie of a shape, a bitmap and
// a labelled sprite.
std::vector<FuzzSeed> SwfReaderSeeds() {
    using namespace swf_fixture;
    SwfWriter small(64, 48);
    small.Background({10, 20, 30});
    const int box = small.DefineRectangle(0, 0, 400, 300, {200, 40, 40});
    const int picture = small.DefineBitmapRgba(2, 2, std::vector<uint8_t>(16, 0x80));
    Timeline clip;
    clip.PlaceAt(box, 1).FrameLabel("first").ShowFrame().FrameLabel("second").ShowFrame();
    const int sprite = small.DefineSprite(clip);
    small.Export(sprite, "clip");
    small.Root().PlaceAt(sprite, 1, Matrix::Translate(100, 100), "child").PlaceAt(picture, 2).ShowFrame();
    return {{"menu-packed", InGameMenuMovie(true)}, {"menu-plain", InGameMenuMovie(false)},
            {"small-movie", small.Bytes(false)}};
}

int WriteSeeds(const std::filesystem::path& dir) {
    for (const FuzzTarget& row : FuzzTargets())
        if (!WriteSeedFolder(dir / row.name, row.seeds())) return 1;
    return WriteSeedFolder(dir / "swf_reader", SwfReaderSeeds()) ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) return Help();
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const FuzzTarget& row : FuzzTargets()) std::printf("%s\t%s\n", row.name, row.loader);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--hex") {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) return Usage(argv[0]);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::printf("%s\n", ToHex(bytes).c_str());
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') return Usage(argv[0]);
    return WriteSeeds(argv[1]);
}
