#include "Game/shell/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/glesDev/glesDev.h"
#include "Game/hud/touch_state.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/world/weather.h"
#include "fakes/fakes.h"
#include "platform/display/display.h"
#include "support/call_log.h"

// ---- Recording fakes of the subsystems that start-up and shut-down call. Some record whether the
// drawing system is up, which places the real drawing-system steps in the sequence.
namespace {
std::string N(long v) { return std::to_string(v); }
std::string Drawing() { return glide_active ? " [drawing]" : ""; }
int MenuUpdates = 0;

// Of the lower layers' calls (fakes/), start-up observes the chairs, the mixer, the sound system's
// start and end, the overlay quad and the HUD atlas that the input system's set-up loads (once for
// each touch state); the level teardown of the last game is the game initialisation's test's concern.
void RecordChairs(const std::string& call) {
    if (call == "InitialiseChairs" || call == "vomixInitialize" || call == "vomixDestroy" || call == "DeInitSoundSystem")
        Record(call);
    if (call == "ShutdownChairs" || call == "EnumerateSoundCards") Record(call + Drawing());
    if (call.rfind("Draw2DTexturedQuadTC_NEW", 0) == 0) Record(call);   // the overlay renderer's quad
    if (call.rfind("CHudRender_LoadHudAtlas", 0) == 0) Record(call);
}
}  // namespace
#define FAKE(name) \
    void name() { Record(#name); }
#define FAKE_DRAWING(name) \
    void name() { Record(std::string(#name) + Drawing()); }
FAKE(SetDefaultOptions)
FAKE(CSwfMenuManager_FirtsAppStart)
FAKE(UpdateSavedOptions)
FAKE(CProfileManager_LoadCompletedMissions)
FAKE(CProfileManager_ExLoadCompletedMissions)
FAKE(ReadKeyTextFile)
FAKE_DRAWING(DestroyCameras)
FAKE(DestroyWaypoints)
void CProfileManager_Init() { Record(std::string("CProfileManager_Init") + (g_StringEngine ? " [strings]" : "")); }
int LoadSavedOptions() {
    Record("LoadSavedOptions");
    return 0;   // no options record yet: a first start
}
int SetDirectorMode(int mode, int arg, int value) {
    Record("SetDirectorMode(" + N(mode) + "," + N(arg) + "," + N(value) + ")");
    return 0;
}
class CLogo {};
CLogo* CLogo_GetInstance() {
    static CLogo logo;
    return &logo;
}
void CLogo_StartDisplayWait(CLogo* logo, const char* texture, float ms) {
    EXPECT_NE(logo, nullptr);
    Record(std::string("Logo ") + texture + " " + N(long(ms)) + Drawing());
}
void CSwfMenuManager_Update() {
    if (++MenuUpdates == 3) g_bAppExit = 1;   // the window is closed on the third pass
    Record("MenuUpdate");
}

namespace {
class Startup : public testing::Test {
protected:
    void SetUp() override {
        Display_ForceHeadless(true);
        g_bAppExit = 0;
        exit_code = 0;
        MenuUpdates = 0;
        ResetFakes();
        FakeRecorder = RecordChairs;
        ResetInterruptState();
        ResetFrontendState();
        TouchState_ResetModule();
        ClearCallLog();
    }
    void TearDown() override {
        got_3d_hardware = 0;
        TouchState_ResetModule();
        ResetFakes();
    }
};

std::string ExeDir() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    std::string s(path);
    return s.substr(0, s.rfind('/') + 1);
}

TEST(DataRoot, FromTheProgramsOwnPath) {
    struct Case {
        const char* argv0;
        std::string want;
    };
    const Case cases[] = {
        {"./game", ExeDir()},                              // begins with a full stop
        {"game", ExeDir()},                                // no slash
        {"/opt/game/bin/game", ExeDir()},                  // no backslash (practically always)
        {nullptr, ExeDir()},
        {"/opt/a\\b/game", "/opt/a\\b/"},                  // both separators: the argument stays
        {"C:\\games\\x/y\\game", "C:\\games\\x/y\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv0 ? c.argv0 : "(null)");
        char out[PATH_MAX];
        ASSERT_TRUE(FindDataRoot(c.argv0, out, sizeof out));
        EXPECT_EQ(std::string(out), c.want);
    }
}

TEST(DataRoot, APathThatDoesNotFitIsRefused) {
    char small[8];
    EXPECT_FALSE(FindDataRoot("./game", small, sizeof small));      // the executable's path is longer
    EXPECT_FALSE(FindDataRoot("/a\\very/long\\path/game", small, sizeof small));
}

TEST_F(Startup, StartsInOrderRunsTheFrontEndAndShutsDownInReverse) {
    char program[] = "./game";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(ProgramMain(1, argv), 0);
    const std::vector<std::string> want = {"vomixInitialize",
                                           "InitialiseChairs",
                                           "SetDirectorMode(0,0,0)",
                                           "LoadSavedOptions",
                                           "SetDefaultOptions",
                                           "CSwfMenuManager_FirtsAppStart",
                                           "UpdateSavedOptions",
                                           "EnumerateSoundCards [drawing]",
                                           "CProfileManager_Init [strings]",
                                           "CProfileManager_LoadCompletedMissions",
                                           "CProfileManager_ExLoadCompletedMissions",
                                           "Logo logoq 3000 [drawing]",
                                           "Logo logoz 3000 [drawing]",
                                           // the input system's set-up: both touch states
                                           "CHudRender_LoadHudAtlas(data\\hud\\description.txt)",
                                           "CHudRender_LoadHudAtlas(data\\hud\\description.txt)",
                                           "ReadKeyTextFile",
                                           "LoadSavedOptions",      // the front end is loaded
                                           "MenuUpdate",
                                           "MenuUpdate",
                                           "MenuUpdate",
                                           "UpdateSavedOptions",    // the front end is left
                                           "LoadSavedOptions",      // the last game is ended
                                           "UpdateSavedOptions",
                                           "ShutdownChairs [drawing]",
                                           "DeInitSoundSystem",
                                           "DestroyCameras",
                                           "DestroyWaypoints",
                                           "SetDirectorMode(0,0,0)",
                                           "vomixDestroy"};
    EXPECT_EQ(CallLog(), want) << DescribeCalls();
    EXPECT_EQ(glide_active, 0);
    EXPECT_EQ(g_StringEngine, nullptr);
    EXPECT_EQ(display_width, 480);
    EXPECT_EQ(display_height, 320);
    EXPECT_EQ(gDoFrontend, 1);
    EXPECT_EQ(gUserLanguage, 5u);
    EXPECT_EQ(gScreen[2], 1);
    EXPECT_EQ(gInputSystemInit, 1);   // the input system was set up
    EXPECT_EQ(TouchState_GetCurrentConst(), &mainTouchState);
}

TEST_F(Startup, TheDevicesTexturedQuadsAreConnectedToTheOverlayRenderer) {
    SetGlesQuadHooks({nullptr});
    char program[] = "./game";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(ProgramMain(1, argv), 0);
    ClearCallLog();
    grDraw2DTexturedQuad(1, 2, 3, 4, nullptr);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"Draw2DTexturedQuadTC_NEW(1,2,3,4,0,0,1,1,0)"});
    SetGlesQuadHooks({nullptr});
}

TEST_F(Startup, TheEndOfTheProgramAsOneCall) {
    int32_t flag = 5;
    EXPECT_EQ(test_and_set(&flag, 9), 5);
    EXPECT_EQ(flag, 9);
    EXPECT_EQ(test_and_set(nullptr, 9), 0);

    exit_code = 100;
    EXPECT_EQ(IPhoneMainEnd(), 100);
    const std::vector<std::string> want = {"LoadSavedOptions",   // the last game is ended
                                           "UpdateSavedOptions",
                                           "ShutdownChairs",
                                           "DeInitSoundSystem",
                                           "DestroyCameras",
                                           "DestroyWaypoints",
                                           "SetDirectorMode(0,0,0)",
                                           "vomixDestroy"};
    EXPECT_EQ(CallLog(), want) << DescribeCalls();
    exit_code = 0;
}

// The end of a game leaves the next one (and the front end) no interview, training run, night,
// rain or snow.
TEST_F(Startup, TheEndOfAGameClearsItsKindAndItsWeather) {
    gDoInterview = gDoTraining = gNight = gDoRain = gDoSnow = 1;
    EndGame();
    EXPECT_EQ(gDoInterview, 0);
    EXPECT_EQ(gDoTraining, 0);
    EXPECT_EQ(gNight, 0);
    EXPECT_EQ(gDoRain, 0);
    EXPECT_EQ(gDoSnow, 0);
}

TEST_F(Startup, WithoutADrawingDeviceTheProgramEndsWithAFailureStatus) {
    got_3d_hardware = 1;   // a device probe of another kind: the OpenGL ES device is not chosen
    got_3d_device = 0;
    char program[] = "./game";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(ProgramMain(1, argv), 1);
    EXPECT_EQ(FindCall("EnumerateSoundCards"), -1);   // nothing after the device step ran
    EXPECT_EQ(CallsAmong({"UpdateSavedOptions", "DestroyCameras", "DestroyWaypoints", "vomixDestroy"}),
              (std::vector<std::string>{"UpdateSavedOptions", "DestroyCameras", "DestroyWaypoints", "vomixDestroy"}));
}

TEST_F(Startup, AUserDataFolderThatCannotBeWrittenStopsTheStartWithAMessage) {
    // A data root whose "Documents" is taken by a plain file. The program's path names it with
    // both separators, so it is used as given: "<temp>/d\\/game" has the data root "<temp>/d\\/".
    const std::string temp = (std::filesystem::temp_directory_path() / "startroot-XXXXXX").string();
    std::string made = temp;
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    const std::string root = made + "/d\\/";
    ASSERT_TRUE(std::filesystem::create_directory(made + "/d\\"));
    std::FILE* blocker = std::fopen((root + "Documents").c_str(), "wb");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);

    std::string program = root + "game";
    char* argv[] = {program.data(), nullptr};
    testing::internal::CaptureStderr();
    const int status = ProgramMain(1, argv);
    const std::string printed = testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(made);

    EXPECT_NE(status, 0);
    EXPECT_NE(printed.find("The user-data folder " + root + "Documents cannot be used (it is not a folder)"),
              std::string::npos)
        << printed;
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"vomixInitialize", "vomixDestroy"})) << DescribeCalls();
}

TEST_F(Startup, WithoutADisplayAndNoHeadlessRequestTheProgramStopsWithAdvice) {
    Display_Shutdown();   // a fresh process: no display layer left up (nor its drivers) by an earlier test
    const char* kept_driver = getenv("SDL_VIDEODRIVER");
    const char* kept_display = getenv("DISPLAY");
    const std::string driver = kept_driver ? kept_driver : "", display = kept_display ? kept_display : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    Display_ForceHeadless(false);
    char program[] = "./game";
    char* argv[] = {program, nullptr};
    testing::internal::CaptureStderr();
    const int status = ProgramMain(1, argv);
    const std::string printed = testing::internal::GetCapturedStderr();
    if (kept_driver) setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    if (kept_display) setenv("DISPLAY", display.c_str(), 1);

    EXPECT_NE(status, 0);
    EXPECT_NE(printed.find("no display; set SDL_VIDEODRIVER=dummy to run without a window\n"), std::string::npos)
        << printed;
    EXPECT_EQ(FindCall("Logo logoq 3000"), -1);
    EXPECT_EQ(FindCall("MenuUpdate"), -1);   // no front end without a window
}

TEST_F(Startup, AFatalDisplayErrorEndsTheProcessWithAFailureStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DisplayErrorAndExit("Failed to allocate display"), testing::ExitedWithCode(1), "");
}
}  // namespace
