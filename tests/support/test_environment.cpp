// Linked into every test program: tests run headless (SDL's dummy video and audio drivers) unless
// the caller chose drivers, and sanitizer builds ignore the leaks of Mesa's software rasteriser.
#include <cstdlib>

namespace {
struct HeadlessByDefault {
    HeadlessByDefault() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} const kHeadlessByDefault;
}  // namespace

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
