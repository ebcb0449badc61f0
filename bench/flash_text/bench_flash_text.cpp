// A full menu screen of text drawn by the Flash UI runtime on the headless surface (320 x 480): 40
// edit texts in three DejaVu faces at sizes from 12 to 28 pixels, plain and HTML with colour
// spans, wrapped and aligned, a third of them under glow or drop-shadow filters, and a static
// text. After a warm-up, each run times frames of two kinds and as many GL-only replays of one
// captured frame's calls (gl_replay.h): frames that only draw the texts, and frames that set every
// text again first (so each is laid out anew, as a screen whose values change does). Printed per
// kind: milliseconds per frame, the frame-to-replay ratio, GL calls per frame, and the glyph
// images rendered into the glyph cache and the texture uploads per frame once warm (both must be
// 0). Usage: bench_flash_text [FRAMES [RUNS]]
#include <GLES/gl.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "D3DGlide/glide2x.h"
#include "common/bench_args.h"
#include "common/bench_stats.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/swf_writer.h"
#include "flash_ui/pradix.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/glyph_texture_cache.h"
#include "platform/display/display.h"
#include "world_frame/gl_replay.h"

// Texture uploads, counted through the linker (--wrap).
namespace {
// Builds a one-frame menu movie in memory, saves it to a temporary directory, loads it through
// Pradix and times its frames against a replay of their GL calls. MenuScreen and the text setter
// in main both take their strings from TextOf, and they find the same fields by the names "text0"
// to "text39". The wrapped GL functions add to this counter, which main reads just before and just
// after the timed frames, together with the glyph cache's own count. A rise in either makes the
// program exit with 1.
int TextureUploads = 0;
}
extern "C" {
void __real_glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const GLvoid*);
// With --wrap the linker sends calls of glTexSubImage2D here and resolves the __real_ name to the
// library's function. Both need C linkage, since the linker matches the plain names; without the
// option the __real_ names stay undefined and the link fails.
void __wrap_glTexSubImage2D(GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum ty,
                            const GLvoid* p) {
    ++TextureUploads;
    __real_glTexSubImage2D(t, l, x, y, w, h, f, ty, p);
}
void __real_glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*);
// Counts each call whatever its pixels are, so creating a texture with a null pointer counts as an
// upload too.
void __wrap_glTexImage2D(GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty,
                         const GLvoid* p) {
    ++TextureUploads;
    __real_glTexImage2D(t, l, i, w, h, b, f, ty, p);
}
}

namespace {

using swf_fixture::Matrix;
using swf_fixture::SwfWriter;

// SWF measures in twips, 20 to a pixel: Px(320) is 6400.
int Px(int pixels) { return pixels * 20; }

// Gives the runtime a font file for the names used in MenuScreen. The two flags are ignored, and a
// name other than "Serif" or "Mono" gets the Sans file, so the answer is true for any name.
bool FontFile(const char* name, bool, bool, char* buffer, int size) {
    const std::string n = name;
    const char* file = n == "Serif" ? kDejaVuSerifFile : n == "Mono" ? kDejaVuMonoFile : kDejaVuSansFile;
    std::snprintf(buffer, size_t(size), "%s", file);
    return true;
}

// The escapes are UTF-8 bytes, there to bring accented letters into the glyph cache. The last of
// them is split from its "e" because e is a hex digit and would be read as part of the escape.
const char* const kWords[] = {"Continue", "New game", "Load game", "Options", "Audio", "Controls", "Camera",
                              "Help",     "Extras",   "High scores", "Profiles", "Language", "\xC3\x89l\xC3\xA8ve",
                              ("Stra\xC3\x9F" "e"), "Quit"};

// The texts of a frame: each field's text, with a number that changes when `serial` does.
std::string TextOf(int field, int serial) {
    const std::string word = kWords[size_t(field) % std::size(kWords)];
    // The test field % 4 == 1 also sets e.html in MenuScreen and the HTML argument of SetText; all
    // three must agree, or the tags would be shown as text. It comes before the wrapping test, so
    // field 17, which meets both, gets the HTML string in a narrow wrapped box.
    if (field % 4 == 1) return word + " <font color=\"#FF8040\">" + std::to_string(serial % 100) + "</font>";
    if (field % 7 == 3) return word + " " + word + " " + word + " " + std::to_string(serial % 10);
    return word + " " + std::to_string(field + serial % 3);
}

// Returns the bytes of the movie, with its variety taken from remainders of the field number i.
// Faces go by 3 and sizes by 5, so the 40 fields meet all 15 pairs; alignment also goes by 3, so
// each face keeps one alignment.
std::vector<uint8_t> MenuScreen() {
    SwfWriter w(320, 480, 30);
    const int background = w.DefineRectangle(0, 0, Px(320), Px(480), {20, 20, 60, 255});
    const int faces[3] = {w.DefineFont("Sans"), w.DefineFont("Serif"), w.DefineFont("Mono")};
    const int sizes[5] = {12, 16, 20, 24, 28};
    auto& root = w.Root();
    root.PlaceAt(background, 1);
    for (int i = 0; i < 40; ++i) {
        SwfWriter::EditText e;
        e.font = faces[i % 3];
        e.height = Px(sizes[i % 5]);
        e.colour = {255, 255, uint8_t(i % 2 ? 255 : 120), 255};
        // Wrapped fields get a narrower box, 140 pixels, so that their repeated word has to break.
        // The height is three times the font size: field 3 at 24 pixels gets 72.
        e.x1 = Px(i % 7 == 3 ? 140 : 300);
        e.y1 = Px(sizes[i % 5] * 3);
        e.align = i % 3;
        e.html = i % 4 == 1;
        e.multiline = e.word_wrap = i % 7 == 3;
        e.text = TextOf(i, 0);
        swf_fixture::Place p;
        p.character = w.DefineEditText(e);
        // A depth holds one character in SWF, so each field has its own, from 10 to 49, above the
        // background at 1.
        p.depth = 10 + i;
        p.name = "text" + std::to_string(i);
        p.has_matrix = true;
        // Two columns, with a row every 24 pixels: fields 38 and 39 share row 19 at y = 456, still
        // inside the 480 high screen.
        p.m = Matrix::Translate(Px(i % 2 ? 170 : 5), Px((i / 2) * 24));
        if (i % 3 == 0) {
            swf_fixture::Filter f;
            // In SWF, filter 0 is a drop shadow and 2 a glow. Of the 14 filtered fields the 7 even
            // ones get the shadow and the 7 odd ones the glow. Distance and angle (45 degrees in
            // radians) belong to the shadow; SWF's glow has neither.
            f.kind = i % 2 ? 2 : 0;
            f.colour = i % 2 ? swf_fixture::Colour{0, 255, 255, 255} : swf_fixture::Colour{0, 0, 0, 200};
            f.blur_x = f.blur_y = 2;
            f.distance = 3;
            f.angle = 0.785398;
            f.strength_high = 8;
            p.filters = {f};
        }
        root.PlaceObject(p);
    }
    root.DoAction(swf_fixture::Actions().Stop()).ShowFrame();
    return w.Bytes();
}

// One kind of timed frame: its heading in the output, and whether frame() sets the texts again
// before drawing.
struct Kind {
    const char* name;
    bool relayout;
};

}  // namespace

int main(int argc, char** argv) {
    long frames_given = 100, runs_given = 7;
    if (const int status = ParseBenchArgs(
            argc, argv, "bench_flash_text",
            "Draws a menu screen of 40 Flash edit texts headless; prints per run milliseconds per frame\n"
            "for frames that only draw the texts and for frames that set every text again first,\n"
            "against a GL-only replay of one frame's calls, with GL calls per frame and the glyph\n"
            "images rendered and texture uploads per frame once warm.\n",
            {{"FRAMES", "frames per run", &frames_given, 1, 100000}, {"RUNS", "runs", &runs_given, 1, 1000}});
        status >= 0)
        return status;
    const int frames = int(frames_given);
    const int runs = int(runs_given);

    std::string dir = (std::filesystem::temp_directory_path() / "bench-flash-text-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    const std::string movie = dir + "/menu.swf";
    {
        const std::vector<uint8_t> bytes = MenuScreen();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the movie is loaded from it.
        std::ofstream(movie, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    display_width = 480;
    display_height = 320;
    Display_ForceHeadless(true);
    grSetDevice(0, 0, 0);
    if (grSstWinOpen(0, 2, 0, 0, 0, 2, 1) != 1) {
        std::fprintf(stderr, "bench_flash_text: no headless GL surface\n");
        return 1;
    }
    // Registered before the movie is loaded, since its fonts are given by name only and their
    // files are found through this callback.
    gameswf::register_fontfile_callback(FontFile);
    Pradix::InitializationParameters parameters;
    parameters.glyphCacheWidth = parameters.glyphCacheHeight = 512;
    parameters.bitmapGlyphCacheWidth = parameters.bitmapGlyphCacheHeight = 512;
    Pradix::Initialize(parameters);
    int result = 0;
    {
        // The inner block ends the life of ui before Pradix::Finalize runs.
        Pradix ui;
        ui.Load(movie.c_str(), nullptr);
        if (!ui.GetRoot()) {
            std::fprintf(stderr, "bench_flash_text: the menu movie did not load\n");
            result = 1;
        } else {
            ui.SetViewport(0, 0, 320, 480);
            gameswf::glyph_texture_cache* cache = Pradix::s_default_context->m_glyph_provider->get_texture_cache();
            // The movie was built with serial 0, so the first setting uses 1. TextOf's numbers
            // repeat after 100, 10 or 3 steps; the 120 warm-up frames therefore go through every
            // string that the timed frames can show.
            int serial = 0;
            auto set_texts = [&] {
                ++serial;
                for (int i = 0; i < 40; ++i) {
                    const std::string path = "text" + std::to_string(i);
                    ui.SetText(path.c_str(), TextOf(i, serial).c_str(), i % 4 == 1);
                }
            };
            // Draws first and then advances the movie by a fixed step, so its progress does not
            // depend on how fast the machine runs.
            auto frame = [&](bool relayout) {
                if (relayout) set_texts();
                ui.Render();
                ui.Update(10, true);
            };
            // Warm-up: every glyph and variant the frames will use (the numbers go round) is in
            // the cache, uploaded.
            for (int i = 0; i < 120; ++i) frame(true);
            glFinish();
            std::printf("menu screen of 40 edit texts (3 faces, 5 sizes, HTML, wrapping, 14 filtered), 320 x 480 "
                        "headless; %d runs of %d frames (median, smallest .. largest)\n",
                        runs, frames);
            const Kind kinds[] = {{"drawing only", false}, {"texts set and laid out anew, then drawn", true}};
            for (const Kind& kind : kinds) {
                std::vector<double> frame_ms, replay_ms, ratio, calls, renders, uploads;
                for (int run = 0; run < runs; ++run) {
                    // The captured frame is an extra one ahead of the timing, so the cost of
                    // recording stays out of it. It is of the same kind as the timed frames, which
                    // makes the replay comparable.
                    gl_replay::BeginCapture();
                    frame(kind.relayout);
                    gl_replay::EndCapture();
                    // Finishes the captured frame's GL work before the clock starts. The glFinish
                    // after each loop below then brings that loop's own work into its time.
                    glFinish();
                    // Both counts are taken after the capture and read again before the replay
                    // starts, so neither of these adds to the figures.
                    const int renders_before = cache->renders(), uploads_before = TextureUploads;
                    auto start = std::chrono::steady_clock::now();
                    for (int i = 0; i < frames; ++i) frame(kind.relayout);
                    glFinish();
                    const double engine = SecondsSince(start);
                    renders.push_back(double(cache->renders() - renders_before) / frames);
                    uploads.push_back(double(TextureUploads - uploads_before) / frames);
                    start = std::chrono::steady_clock::now();
                    for (int i = 0; i < frames; ++i) gl_replay::Replay();
                    glFinish();
                    const double replay = SecondsSince(start);
                    frame_ms.push_back(1000.0 * engine / frames);
                    replay_ms.push_back(1000.0 * replay / frames);
                    // With 100 frames in 0.30 s and their replay in 0.20 s the ratio is 1.5: the
                    // runtime adds half as much again to the bare GL calls. A replay too short for
                    // the clock gives 0 in place of a division by zero.
                    ratio.push_back(replay > 0 ? engine / replay : 0);
                    calls.push_back(double(gl_replay::CapturedCalls()));
                }
                std::printf("%s:\n", kind.name);
                std::printf("  frame:                %s ms\n", Describe(Summarise(frame_ms), "%.3f").c_str());
                std::printf("  GL-only replay:       %s ms\n", Describe(Summarise(replay_ms), "%.3f").c_str());
                std::printf("  frame / replay:       %s\n", Describe(Summarise(ratio), "%.2f").c_str());
                std::printf("  GL calls per frame:   %s\n", Describe(Summarise(calls), "%.0f").c_str());
                std::printf("  glyph images rendered per frame once warm: %s (must be 0)\n",
                            Describe(Summarise(renders), "%.2f").c_str());
                std::printf("  texture uploads per frame once warm:       %s (must be 0)\n",
                            Describe(Summarise(uploads), "%.2f").c_str());
                const RunStats r = Summarise(renders), u = Summarise(uploads);
                // Tests the largest run and not the printed text: one render in 1000 frames is
                // 0.001, which prints as 0.00 and still makes the exit status 1.
                if (r.high > 0 || u.high > 0) result = 1;
            }
        }
        // Reached when the movie failed to load as well, so both paths go through the same
        // shutdown.
        ui.Unload();
    }
    Pradix::Finalize();
    gameswf::register_fontfile_callback(nullptr);
    grSstWinClose();
    Display_Shutdown();
    std::error_code ec;
    // Taking ec keeps a failed removal from throwing; the exit status remains that of the
    // measurements.
    std::filesystem::remove_all(dir, ec);
    return result;
}
