/*
 * Checks the layer around the GL functions that can record each state or draw call with its
 * arguments and still pass it on. A GlCallRecorder turns recording on for its lifetime, and the
 * kept list can be searched or judged for repeated state. The recording tests need an open
 * headless screen, while the redundancy test works on a hand-written list without GL. CheckGLError
 * is tested through the debug log it writes.
 */
#include "D3DGlide/gl_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gl_fixture.h"
#include "support/temp_root.h"

namespace {

TEST(GlCallLog, RecordsNamesAndArgumentsOnlyWhileOn) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    glEnable(GL_BLEND);   // before recording: not kept
    {
        // The inner scope ends the recorder's life, which is what switches recording off for the
        // checks after it.
        GlCallRecorder log;
        glBlendFunc(GL_ONE, GL_ZERO);
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        const GLfloat positions[4] = {};
        glVertexPointer(2, GL_FLOAT, 0, positions);
        // A pointer is kept only as set or null, since its address would differ between runs.
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        glLoadIdentity();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);   // queries are not recorded
        (void)glIsEnabled(GL_BLEND);
        (void)glGetError();

        // Two blend and clear calls, two array pointers and one identity make five; the enable
        // before the recorder and the three queries are left out.
        ASSERT_EQ(log.calls().size(), 5u) << log.Describe();
        EXPECT_STREQ(log.calls()[0].name, "glBlendFunc");
        EXPECT_EQ(log.calls()[0].args, (std::vector<double>{GL_ONE, GL_ZERO}));
        EXPECT_EQ(log.calls()[1].args, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
        EXPECT_EQ(log.calls()[2].args, (std::vector<double>{2, GL_FLOAT, 0, 1}));   // a pointer: 1
        EXPECT_EQ(log.calls()[3].args.back(), 0.0);                                  // null: 0
        EXPECT_STREQ(log.calls()[4].name, "glLoadIdentity");
        EXPECT_TRUE(log.calls()[4].args.empty());
    }
    EXPECT_FALSE(gl_call_log::recording);
    // The calls stay readable after the recorder is gone, so a count taken now reveals a later
    // addition.
    const size_t kept = gl_call_log::Calls().size();
    glDisable(GL_BLEND);
    EXPECT_EQ(gl_call_log::Calls().size(), kept);   // stopped: nothing added
    // The calls reached GL.
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_ONE);
}

TEST(GlCallLog, EachArgumentIsEvaluatedOnce) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    GlCallRecorder log;
    int evaluations = 0;
    // A wrapper macro that used its argument twice would raise the counter twice and could record
    // one value and pass on another. Once gives GL_NEVER + 1 = GL_LESS; a second time would give
    // GL_EQUAL.
    glDepthFunc(GLenum(GL_NEVER + (++evaluations)));
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(log.calls()[0].args, std::vector<double>{GL_LESS});
}

TEST(GlErrorCheck, LogsThePendingErrorOnceAndOnlyThen) {
    // Must exist before the check runs, as the log is read from its documents folder.
    TempDataRoot root;
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    CheckGLError("module", 7);   // no error: no line
    EXPECT_EQ(ReadTextFile(root.documents("debug.log")).find("GL error"), std::string::npos);

    // No capability has this value, so GL stores an error without changing any state.
    glEnable(0x7FFF);   // GL_INVALID_ENUM
    CheckGLError("..\\Win32/..\\..\\sources\\Some\\module", 1234);
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("\tGL error : ..\\Win32/..\\..\\sources\\Some\\module at 1234 0x0500\n"), std::string::npos)
        << log;
    // Reading an error clears it in GL, so none is left once the check has logged it.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace

// The judge replays the list and remembers the last value set. The first setting of a value is not
// redundant, because the state before the list is unknown. Enables of GL_TEXTURE_2D and texture
// bindings are remembered per texture unit, but a texture's parameters belong to the texture
// itself, whichever unit it is bound to.
TEST(GlCallLog, RedundantStateCallsAreThoseThatRepeatTheValueAlreadySet) {
    const std::vector<GlCall> calls = {
        {"glEnable", {GL_BLEND}},
        {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
        {"glEnable", {GL_BLEND}},                                 // 1: blending is on already
        {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},  // 2: same factors
        {"glBlendFunc", {GL_ONE, GL_ZERO}},                       // a change
        {"glDisable", {GL_BLEND}},
        {"glEnable", {GL_BLEND}},                                 // a change back: not redundant
        {"glBindTexture", {GL_TEXTURE_2D, 5}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}},
        {"glActiveTexture", {GL_TEXTURE1}},
        {"glBindTexture", {GL_TEXTURE_2D, 5}},                    // another unit: its own binding
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}},   // 3: texture 5 has it
        {"glActiveTexture", {GL_TEXTURE1}},                       // 4
        {"glEnable", {GL_TEXTURE_2D}},                            // per unit: unit 1's first
        {"glActiveTexture", {GL_TEXTURE0}},
        {"glEnable", {GL_TEXTURE_2D}},                            // unit 0's first
        {"glBindTexture", {GL_TEXTURE_2D, 5}},                    // 5: unit 0 holds 5 already
        {"glColor4ub", {255, 0, 0, 255}},
        {"glColor4f", {1, 0, 0, 1}},                              // 6: the same colour
        {"glLoadIdentity", {}},
        {"glLoadIdentity", {}},                                   // matrices are not judged
        {"glVertexPointer", {3, GL_FLOAT, 24, 1}},
        {"glVertexPointer", {3, GL_FLOAT, 24, 1}},                // pointers are not judged
        {"glDrawArrays", {GL_TRIANGLES, 0, 3}},
    };
    const gl_call_log::RedundantCalls r = gl_call_log::FindRedundantStateCalls(calls);
    EXPECT_EQ(r.total, 6);
    using Entry = std::pair<std::string, int>;
    std::vector<Entry> got;
    for (const auto& [name, count] : r.by_function) got.push_back({name, count});
    // The comparison depends on order: functions are listed by their first redundant call, so
    // glTexParameteri comes before glBindTexture although a binding appears earlier in the list.
    EXPECT_EQ(got, (std::vector<Entry>{{"glEnable", 1}, {"glBlendFunc", 1}, {"glTexParameteri", 1},
                                        {"glActiveTexture", 1}, {"glBindTexture", 1}, {"glColor4f", 1}}));
}
