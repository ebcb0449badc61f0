// Linked into every test program: tests run headless (SDL's dummy video and audio drivers, Mesa's
// rasteriser in the test's own thread) unless the caller chose otherwise; each case draws into a
// one-pixel surface unless it reads the picture (support/pictures_read.h); sanitizer builds ignore
// the leaks of Mesa's software rasteriser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/display/display.h"
#include "support/pictures_read.h"

namespace {
// The files and the cases (Suite.Case) that read the picture.
std::set<std::string>& PictureReaders() {
    static std::set<std::string> readers;
    return readers;
}

// Before each case: the surface drawn whole only for a case that reads the picture.
class PictureModePerCase : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        const bool reads = ReadsPictures(info.file(), info.test_suite_name(), info.name());
        setenv(kPictureUnreadVariable, reads ? "0" : "1", 1);
    }
};

struct HeadlessByDefault {
    HeadlessByDefault() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Mesa's software rasteriser draws in the test's own thread: the suite runs tests side by
        // side on every core, where a rasteriser thread per core in each test only adds switching.
        setenv("LP_NUM_THREADS", "0", 0);
        if (!getenv(kPictureUnreadVariable))
            testing::UnitTest::GetInstance()->listeners().Append(new PictureModePerCase);
    }
} const kHeadlessByDefault;
}  // namespace

bool RegisterPictureReadingFile(const char* file) {
    PictureReaders().insert(file);
    return true;
}

bool RegisterPictureReadingCase(const char* suite, const char* name) {
    PictureReaders().insert(std::string(suite) + "." + name);
    return true;
}

bool ReadsPictures(const char* file, const char* suite, const char* name) {
    const std::set<std::string>& readers = PictureReaders();
    return (file && readers.count(file)) || readers.count(std::string(suite) + "." + name);
}

// Read by LeakSanitizer in sanitizer builds (unused otherwise). Mesa's generated drawing code
// allocates with calloc and realloc from frames without symbols, so those reports can only be
// matched by the allocator; the game's own code calls neither.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libGLX_mesa\n"
           "leak:libEGL_mesa\n"
           "leak:libX11\n"
           "leak:calloc\n"
           "leak:realloc\n";
}
