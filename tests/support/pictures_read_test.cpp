// Which cases draw the whole picture: a case that is not named as reading it (by its file or by
// itself) runs with GAME_PICTURE_UNREAD=1, and a probe of its picture fails the case; a case named
// as reading it draws it whole.
#include "support/pictures_read.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/display.h"
#include "support/gl_fixture.h"

namespace {
// The headless display opened as the drawing system opens it, closed again at the end of the scope.
class OpenDisplay {
public:
    OpenDisplay() {
        Display_ForceHeadless(true);
        open_ = Display_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == 0;
        Display_GL_SetAttribute(kGLAttrContextMajorVersion, 1);
        open_ = open_ && Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, SDL_OPENGL);
    }
    ~OpenDisplay() {
        Display_Shutdown();
        Display_ForceHeadless(false);
    }
    bool open() const { return open_; }

private:
    bool open_ = false;
};
}  // namespace

TEST(PicturesRead, ACaseThatDoesNotReadThePictureDrawsIntoOnePixelAndAProbeFailsIt) {
    const char* mode = getenv(kPictureUnreadVariable);
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode, "1");
    OpenDisplay display;
    ASSERT_TRUE(display.open()) << Display_GetError();
    EXPECT_NONFATAL_FAILURE(SurfaceSnapshot snapshot, "The picture could not be read");
}

TEST_READS_PICTURES(PicturesRead, ACaseNamedAsReadingThePictureDrawsItWhole);
TEST(PicturesRead, ACaseNamedAsReadingThePictureDrawsItWhole) {
    const char* mode = getenv(kPictureUnreadVariable);
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode, "0");
    OpenDisplay display;
    ASSERT_TRUE(display.open()) << Display_GetError();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SurfaceSnapshot snapshot;
    ASSERT_TRUE(snapshot.ok());
    for (auto [x, y] : {std::pair{0, 0}, std::pair{kSurfaceWidth - 1, kSurfaceHeight - 1}})
        EXPECT_TRUE(NearColour(snapshot.Portrait(x, y), {255, 0, 0, 255})) << ToString(snapshot.Portrait(x, y));
}

TEST(PicturesRead, AFileNamedAsReadingThePictureCoversEachOfItsCasesAndNoOther) {
    RegisterPictureReadingFile("/src/tests/menus/some_screen_test.cpp");
    EXPECT_TRUE(ReadsPictures("/src/tests/menus/some_screen_test.cpp", "AnySuite", "AnyCase"));
    EXPECT_FALSE(ReadsPictures("/src/tests/menus/other_screen_test.cpp", "AnySuite", "AnyCase"));
    EXPECT_FALSE(ReadsPictures(nullptr, "AnySuite", "AnyCase"));
    EXPECT_TRUE(ReadsPictures(nullptr, "PicturesRead", "ACaseNamedAsReadingThePictureDrawsItWhole"));
    EXPECT_FALSE(ReadsPictures(nullptr, "PicturesRead", "ACaseNamedAsReadingThePicture"));
}
