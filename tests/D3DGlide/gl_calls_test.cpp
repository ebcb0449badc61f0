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
        GlCallRecorder log;
        glBlendFunc(GL_ONE, GL_ZERO);
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        const GLfloat positions[4] = {};
        glVertexPointer(2, GL_FLOAT, 0, positions);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        glLoadIdentity();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);   // queries are not recorded
        (void)glIsEnabled(GL_BLEND);
        (void)glGetError();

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
    glDepthFunc(GLenum(GL_NEVER + (++evaluations)));
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(log.calls()[0].args, std::vector<double>{GL_LESS});
}

TEST(GlErrorCheck, LogsThePendingErrorOnceAndOnlyThen) {
    TempDataRoot root;
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    CheckGLError("module", 7);   // no error: no line
    EXPECT_EQ(ReadTextFile(root.documents("debug.log")).find("GL error"), std::string::npos);

    glEnable(0x7FFF);   // GL_INVALID_ENUM
    CheckGLError("..\\Win32/..\\..\\sources\\Some\\module", 1234);
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("\tGL error : ..\\Win32/..\\..\\sources\\Some\\module at 1234 0x0500\n"), std::string::npos)
        << log;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
