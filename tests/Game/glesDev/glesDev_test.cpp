// A test program of its own: it stands in for the screen orientation, which other tests link.
#include "Game/glesDev/glesDev.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

// Drives the OpenGL ES device through its Glide entry points and checks what reaches GL: queried
// state, the recorded calls and their order, and pixels read back from a headless surface. The
// entry points are global function pointers that choosing the device fills, and much of the
// device's state outlives a single test. The tests therefore either use the fixture, which resets
// the orientation, level and night, or reset the device by hand. Many tests set a state, start or
// clear the call log and repeat the call, since an empty log is what shows that a cache held. The
// orientation comes from a fake variable that tests may change.
TEST_FILE_READS_PICTURES();

// Fake of the options' orientation.
namespace {
int g_orientation = 4;
}  // namespace

// Defined outside the unnamed namespace so that it has external linkage and the device's own calls
// resolve to it at link time.
int GetGameOrientation() { return g_orientation; }

namespace {

std::vector<GLint> Ints(GLenum name, int count) {
    // GL leaves the output untouched when it rejects a name, so the odd filler makes a failed
    // query stand out from a real 0. The count must cover what GL writes for that name: 4 for a
    // viewport or scissor box.
    std::vector<GLint> v(size_t(count), -12345);
    glGetIntegerv(name, v.data());
    return v;
}
GLint Int(GLenum name) { return Ints(name, 1)[0]; }
float Float(GLenum name) {
    // glGetFloatv writes as many values as the name has, up to four for the names used here, so
    // there is room for them even though only the first is returned.
    GLfloat f[4] = {};
    glGetFloatv(name, f);
    return f[0];
}
GLint TexEnv(GLenum name) {
    GLint v = -1;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &v);
    return v;
}

// Calls an entry point with every argument zero (or null).
template <typename R, typename... A>
double CallWithZeros(R (*fn)(A...)) {
    // Folds the return kinds into one double so that a single table can hold all the cases: void
    // gives 0, a pointer gives 1 or 0 for non-null or null, and a number is converted. A void case
    // thus proves only that the call returns; the empty call log proves the rest.
    if constexpr (std::is_void_v<R>) {
        fn(A{}...);
        return 0.0;
    } else if constexpr (std::is_pointer_v<R>) {
        return fn(A{}...) ? 1.0 : 0.0;
    } else {
        return double(fn(A{}...));
    }
}

class GlesDevice : public testing::Test {
protected:
    // The level, the night flag and the orientation are globals that keep their values between
    // tests in one process, so each fixture test starts from the same three.
    void SetUp() override {
        g_orientation = 4;
        GameLevel = 0;
        gNight = 0;
    }
    HeadlessGlesScreen screen;
};

TEST_F(GlesDevice, DoNothingAndConstantEntryPointsMakeNoGLCallAndReturnTheirValue) {
    ASSERT_TRUE(screen.open());
    struct Case {
        const char* name;
        std::function<double()> call;
        double want;
    };
// The name is both turned into text and used as the function pointer, so the label cannot drift
// from what is called. The lambda reads the pointer when it runs, not when the table is built.
#define EMPTY(entry) Case{#entry, [] { return CallWithZeros(entry); }, 0.0}
#define CONSTANT(entry, value) Case{#entry, [] { return CallWithZeros(entry); }, value}
    const std::vector<Case> cases = {
        CONSTANT(gr_SstControl, 1), CONSTANT(grLfbWriteRegion, 1), CONSTANT(grBufferNumPending, 0),
        CONSTANT(grLfbLock, 0), CONSTANT(grLfbReadRegion, 0), CONSTANT(grSstIsBusy, 0), CONSTANT(grSstStatus, 0),
        CONSTANT(grSstVideoLine, 0), CONSTANT(grSstVRetraceOn, 0), CONSTANT(grTexCalcMemRequired, 0),
        CONSTANT(grTexMinAddress, 0), CONSTANT(grTexTextureMemRequired, 0), CONSTANT(gu3dfGetInfo, 0),
        CONSTANT(gu3dfLoad, 0), CONSTANT(guEncodeRLE16, 0), CONSTANT(guEndianSwapBytes, 0),
        CONSTANT(guEndianSwapWords, 0), CONSTANT(guFogTableIndexToW, 0), CONSTANT(guTexAllocateMemory, 0),
        CONSTANT(guTexChangeAttributes, 0), CONSTANT(guTexCreateColorMipMap, 0), CONSTANT(guTexGetCurrentMipMap, 0),
        CONSTANT(guTexGetMipMapInfo, 0), CONSTANT(guTexMemQueryAvail, 0),
        EMPTY(grAADrawLine), EMPTY(grAADrawPoint), EMPTY(grAADrawPolygon), EMPTY(grAADrawPolygonVertexList),
        EMPTY(grAADrawTriangle), EMPTY(grAlphaControlsITRGBLighting), EMPTY(grCheckForRoom), EMPTY(grChromakeyMode),
        EMPTY(grChromakeyValue), EMPTY(grColorCombine), EMPTY(grConstantColorValue), EMPTY(grConstantColorValue4),
        EMPTY(grDisableAllEffects), EMPTY(grDitherMode), EMPTY(grDrawPlanarPolygon),
        EMPTY(grDrawPlanarPolygonVertexList), EMPTY(grDrawPoint), EMPTY(grDrawPolygon),
        EMPTY(grDrawPolygonVertexList), EMPTY(grDrawTriangle), EMPTY(grFogColorValue), EMPTY(grFogTable),
        EMPTY(grGammaCorrectionValue), EMPTY(grGlideGetState), EMPTY(grGlideSetState), EMPTY(grGlideShamelessPlug),
        EMPTY(grHints), EMPTY(grLfbConstantAlpha), EMPTY(grLfbConstantDepth), EMPTY(grLfbWriteColorFormat),
        EMPTY(grLfbWriteColorSwizzle), EMPTY(grRenderBuffer), EMPTY(grResetTriStats), EMPTY(grSplash),
        EMPTY(grSstIdle), EMPTY(grSstOrigin), EMPTY(grSstPerfStats), EMPTY(grSstResetPerfStats), EMPTY(grSstSelect),
        EMPTY(grTexClampMode), EMPTY(grTexCombine), EMPTY(grTexCombineFunction), EMPTY(grTexDetailControl),
        EMPTY(grTexDownloadMipMapLevel), EMPTY(grTexDownloadMipMapLevelPartial), EMPTY(grTexDownloadTable),
        EMPTY(grTexDownloadTablePartial), EMPTY(grTexLodBiasValue), EMPTY(grTexMipMapMode), EMPTY(grTexMultibase),
        EMPTY(grTexMultibaseAddress), EMPTY(grTexNCCTable), EMPTY(grTriStats), EMPTY(guAADrawTriangleWithClip),
        EMPTY(guAlphaSource), EMPTY(guColorCombineFunction), EMPTY(guDrawPolygonVertexListWithClip),
        EMPTY(guDrawTriangleWithClip), EMPTY(guFogGenerateExp), EMPTY(guFogGenerateExp2),
        EMPTY(guFogGenerateLinear), EMPTY(guTexCombineFunction), EMPTY(guTexDownloadMipMap),
        EMPTY(guTexDownloadMipMapLevel), EMPTY(guTexMemReset), EMPTY(guTexSource), EMPTY(gDrawPolygonVertexList),
        EMPTY(gDrawTriangle), EMPTY(gDrawTriangleWithClip), EMPTY(gSetRenderMatrix), EMPTY(gDrawTriangle_REAL3D),
        EMPTY(gDrawPolygonVertexList_REAL3D),
    };
#undef EMPTY
#undef CONSTANT
    // Every entry point of the device's table (126) is either one of the cases above or one of the
    // 30 whose behaviour the render-state, texture, line and window tests cover: none is left
    // untested, none is listed twice.
    const std::set<std::string> working = {
        "gr_GlideInit", "gr_GlideShutdown", "gr_SstQueryHardware", "gr_SstWinClose", "gr_SstWinOpen", "gDrawLine",
        "grAlphaBlendFunction", "grAlphaCombine", "grAlphaTestFunction", "grAlphaTestReferenceValue",
        "grBufferClear", "grBufferSwap", "grClipWindow", "grColorMask", "grCullMode", "grDepthBiasLevel",
        "grDepthBufferFunction", "grDepthBufferMode", "grDepthMask", "grDrawLine", "grFogMode", "grGlideGetVersion",
        "grLfbUnlock", "grSstQueryBoards", "grSstScreenHeight", "grSstScreenWidth", "grTexDownloadMipMap",
        "grTexFilterMode", "grTexMaxAddress", "grTexSource"};
    // Expands the device's own list of entry points into names, so an entry added there without a
    // case here fails the checks below.
    std::vector<std::string> table;
#define NAME(type, entry, parameters) table.push_back(#entry);
    GLIDE_ENTRY_POINTS(NAME)
#undef NAME
    EXPECT_EQ(table.size(), 126u);
    std::set<std::string> listed;
    for (const Case& c : cases) EXPECT_TRUE(listed.insert(c.name).second) << c.name << " listed twice";
    // A sum of 0 means an entry nobody tests, and 2 means one named in both lists. The 96 cases
    // and 30 working names together make up the 126 of the table, so a new entry must go into
    // exactly one of them.
    for (const std::string& entry : table)
        EXPECT_EQ(listed.count(entry) + working.count(entry), 1u) << entry;

    GlCallRecorder log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case so that a GL call is blamed on the entry point that made it.
        log.Clear();
        EXPECT_EQ(c.call(), c.want);
        EXPECT_TRUE(log.calls().empty()) << log.Describe();
    }
    SurfaceSnapshot surface;   // the screen is still the black of the window open
    ASSERT_TRUE(surface.ok());
    EXPECT_TRUE(NearColour(surface.Landscape(240, 160, 4), {0, 0, 0, 255}));
}

// Nothing here opens the screen: constructing the fixture's screen is enough to have the device
// chosen and the table filled.
TEST_F(GlesDevice, ChoosingTheDeviceFillsEveryEntryAndRecordZeroAndAgainTheSame) {
    EXPECT_EQ(FirstEmptyGlideEntryPoint(), nullptr);
    EXPECT_EQ(got_3d_device, 1);
    EXPECT_EQ(device_type, 2);
    EXPECT_EQ(num_3d_devices, 0);
    EXPECT_EQ(devices_3d[0].type, 2);
    EXPECT_STREQ(devices_3d[0].name, "OpenGL ES render");
    EXPECT_EQ(devices_3d[0].memory, nullptr);

    const auto blend = grAlphaBlendFunction;
    const auto line = grDrawLine;
    // Spoils record zero first, so that the values found afterwards must have been written again
    // by the second choice and are not left from the first.
    std::strcpy(devices_3d[0].name, "something else");
    devices_3d[0].type = 9;
    // The index 3 goes into current_3d_device, yet the name and type are still written to record 0
    // and the device count stays 0.
    grSetDevice(3, 7, 7);
    EXPECT_EQ(current_3d_device, 3);
    EXPECT_EQ(num_3d_devices, 0);
    EXPECT_STREQ(devices_3d[0].name, "OpenGL ES render");
    EXPECT_EQ(devices_3d[0].type, 2);
    EXPECT_EQ(grAlphaBlendFunction, blend);
    EXPECT_EQ(grDrawLine, line);
    // Shared device functions.
    EXPECT_EQ(gDrawLine, grDrawLine);
    // Compared as untyped addresses, which sets aside any difference between the two pointer
    // types; what matters is that both names lead to the same function.
    EXPECT_EQ(reinterpret_cast<void*>(gDrawTriangle), reinterpret_cast<void*>(grDrawTriangle));
    EXPECT_EQ(reinterpret_cast<void*>(gDrawTriangleWithClip), reinterpret_cast<void*>(guDrawTriangleWithClip));
    EXPECT_EQ(reinterpret_cast<void*>(gDrawPolygonVertexList), reinterpret_cast<void*>(grDrawPolygonVertexList));
}

TEST(GlesDeviceTable, AnEmptySlotIsNamedAndRefused) {
    // Redirects the data folders first, so the debug.log searched below holds only what this test
    // caused.
    TempDataRoot root;
    ResetGlideDeviceForTest();
    ASSERT_EQ(UseGLESDevice(0), 1);
    const auto saved = grFogMode;
    grFogMode = nullptr;
    EXPECT_EQ(CheckGlideTable(), 0);
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("grFogMode"), std::string::npos);
    // The slot must be filled again before the second check, which shows that the missing entry
    // was the only reason for the refusal.
    grFogMode = saved;
    EXPECT_EQ(CheckGlideTable(), 1);
    ResetGlideDeviceForTest();
}

TEST(GlesDeviceTable, VersionIsExactlyFifteenBytes) {
    ResetGlideDeviceForTest();
    grSetDevice(0, 0, 0);
    char buffer[32];
    // Fills the buffer with a marker byte. The text has 14 characters plus its terminator, so
    // bytes 0 to 14 are written and byte 15 must still hold 0x55.
    std::memset(buffer, 0x55, sizeof buffer);
    grGlideGetVersion(buffer);
    EXPECT_EQ(std::memcmp(buffer, "2.43 ( OGLES )", 15), 0);
    EXPECT_EQ(buffer[14], '\0');
    EXPECT_EQ(buffer[15], 0x55);
    ResetGlideDeviceForTest();
}

TEST(GlesDeviceTable, LfbUnlockTellsWhetherTheWindowIsOpen) {
    HeadlessGlesScreen screen(false);
    EXPECT_EQ(grLfbUnlock(0, 0), 0);
    // The second argument is the resolution: 2 gives 480 x 320 in the tests below. The other tests
    // that open a window directly pass the same number.
    ASSERT_EQ(grSstWinOpen(0, 2, 0, 0, 0, 2, 1), 1);
    EXPECT_EQ(grLfbUnlock(0, 0), 1);
    EXPECT_EQ(grLfbLock(0, 0, 0, 0, 0, nullptr), 0);
    grSstWinClose();
    EXPECT_EQ(grLfbUnlock(0, 0), 0);
}

TEST(GlesDeviceWindow, OpenSetsTheScreenTexelFormatAndStartState) {
    HeadlessGlesScreen screen(false);
    HW_SETTINGS hw{};
    GetHWSettings(&hw);
    EXPECT_EQ(hw.red_bits, 0);   // nothing before the window opens
    EXPECT_EQ(texlookup16[0], 0);

    ASSERT_EQ(grSstWinOpen(0, 2, 0, 0, 0, 2, 1), 1);
    EXPECT_EQ(glide_origin, 0);
    EXPECT_EQ(grSstScreenWidth(), 480u);
    EXPECT_EQ(grSstScreenHeight(), 320u);

    GetHWSettings(&hw);
    // Read as the bits an 8-bit channel loses, these match RGBA 5551: 8 - 3 = 5 bits each for red,
    // green and blue at shifts 11, 6 and 1, and 8 - 7 = 1 bit for alpha at shift 0.
    const int want[8] = {3, 11, 3, 6, 3, 1, 7, 0};
    const int got[8] = {hw.red_bits,  hw.red_shift,  hw.green_bits, hw.green_shift,
                        hw.blue_bits, hw.blue_shift, hw.alpha_bits, hw.alpha_shift};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], want[i]) << i;
    EXPECT_EQ(hw.emulate_8bit, 1);
    EXPECT_EQ(hw.device_kind, 2);
    EXPECT_EQ(hw.conversion, texlookup16);

    // 1555 with bit 15 the transparency flag -> RGBA 5551.
    struct Texel {
        uint16_t in, out;
    };
    // The 15 colour bits move up by one and the inverse of bit 15 becomes the alpha bit. 0x7C00
    // shifted is 0xF800, plus alpha 1 gives 0xF801; 0xFFFF has its flag set, so it becomes 0xFFFE
    // with alpha 0.
    const Texel texels[] = {{0x0000, 0x0001}, {0x8000, 0x0000}, {0x7C00, 0xF801},
                            {0x03E0, 0x07C1}, {0x001F, 0x003F}, {0xFFFF, 0xFFFE}};
    for (const Texel& t : texels) EXPECT_EQ(texlookup16[t.in], t.out) << std::hex << t.in;

    // The state every frame starts from.
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Int(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Int(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(Int(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(Int(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(Ints(GL_SCISSOR_BOX, 4), (std::vector<GLint>{0, 0, 480, 320}));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[3], GL_FALSE);   // the clears leave alpha write-protected
    SurfaceSnapshot surface;
    ASSERT_TRUE(surface.ok());
    EXPECT_TRUE(NearColour(surface.Portrait(160, 240), {0, 0, 0, 255}));
}

TEST(GlesDeviceWindow, ResolutionsWithoutAScreenDoNotOpen) {
    HeadlessGlesScreen screen(false);
    EXPECT_EQ(grSstWinOpen(0, 255, 0, 0, 1, 2, 1), 0);
    // The origin argument, 1 here, is stored even though the open fails, so glide_origin alone
    // does not tell whether a window exists. grLfbUnlock does.
    EXPECT_EQ(glide_origin, 1);
    EXPECT_EQ(grLfbUnlock(0, 0), 0);
    EXPECT_EQ(grSstWinOpen(0, 5, 0, 0, 0, 2, 1), 0);
    EXPECT_EQ(grLfbUnlock(0, 0), 0);
    // A failed open leaves the size at 0, so callers must not divide by it before a window has
    // opened.
    EXPECT_EQ(grSstScreenWidth(), 0u);
    // Another resolution sets its landscape size; the surface stays 320 x 480.
    ASSERT_EQ(grSstWinOpen(0, 7, 0, 0, 0, 2, 1), 1);
    EXPECT_EQ(grSstScreenWidth(), 640u);
    EXPECT_EQ(grSstScreenHeight(), 480u);
}

TEST_F(GlesDevice, BlendFactorsReachGL) {
    ASSERT_TRUE(screen.open());
    struct Case {
        int source, destination;
        GLenum gl_source, gl_destination;
    };
    // The same number means different things on the two sides: 2 is the destination colour as a
    // source factor but the source colour as a destination factor, and 6 splits the same way.
    // Numbers without a factor of their own on one side still map to something: destination 9
    // becomes GL_ZERO and destination 15 GL_SRC_COLOR.
    const Case cases[] = {
        {1, 5, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {4, 4, GL_ONE, GL_ONE},
        {4, 6, GL_ONE, GL_ONE_MINUS_SRC_COLOR},      {0, 6, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
        {2, 2, GL_DST_COLOR, GL_SRC_COLOR},          {6, 7, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_DST_ALPHA},
        {15, 15, GL_SRC_ALPHA_SATURATE, GL_SRC_COLOR}, {3, 9, GL_DST_ALPHA, GL_ZERO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << ", " << c.destination);
        grAlphaBlendFunction(c.source, c.destination, 0, 0);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(Int(GL_BLEND_SRC), GLint(c.gl_source));
        EXPECT_EQ(Int(GL_BLEND_DST), GLint(c.gl_destination));
    }
    // One times the source plus zero times the destination is plain overwriting, so the device
    // switches blending off instead of sending the pair.
    grAlphaBlendFunction(4, 0, 4, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    GlCallRecorder log;
    // The last two arguments differ from the call before, and still nothing is sent: only the
    // first two take part in the comparison.
    grAlphaBlendFunction(4, 0, 1, 5);   // repeated factors: no GL call
    EXPECT_TRUE(log.calls().empty()) << log.Describe();
}

TEST_F(GlesDevice, BlendFactorsOutOfRangeAreIgnored) {
    TempDataRoot root;
    ASSERT_TRUE(screen.open());
    grAlphaBlendFunction(1, 5, 0, 0);
    GlCallRecorder log;
    // One bad factor drops the whole call, even when the other is valid. 16 is one past the
    // highest factor and -1 one below the lowest; the pair set before stays in GL.
    grAlphaBlendFunction(16, 5, 0, 0);
    grAlphaBlendFunction(1, -1, 0, 0);
    EXPECT_TRUE(log.calls().empty()) << log.Describe();
    EXPECT_EQ(Int(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("grAlphaBlendFunction"), std::string::npos);
}

TEST_F(GlesDevice, MaskedDarkeningSetsCombineAndTestAndTheNextBlendRestoresThem) {
    ASSERT_TRUE(screen.open());
    grAlphaTestFunction(3);           // stored comparison: less or equal
    grAlphaTestReferenceValue(51);    // 0.2
    // The pair 0, 5 is a special case. Elsewhere 5 stands for one minus source alpha, but here the
    // destination becomes one minus source colour, and the device also takes over the texture
    // environment and the alpha test.
    grAlphaBlendFunction(0, 5, 0, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(Int(GL_BLEND_SRC), GL_ZERO);
    EXPECT_EQ(Int(GL_BLEND_DST), GL_ONE_MINUS_SRC_COLOR);
    EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(TexEnv(GL_COMBINE_RGB), GL_MODULATE);
    EXPECT_EQ(TexEnv(GL_COMBINE_ALPHA), GL_MODULATE);
    EXPECT_EQ(TexEnv(GL_SRC0_RGB), GL_PRIMARY_COLOR);
    EXPECT_EQ(TexEnv(GL_SRC0_ALPHA), GL_TEXTURE);
    // With alpha taken from the texture, the comparison against 0.5 cuts out the masked texels.
    // The test's own settings, less or equal and 0.2, are only pushed aside in GL; the device
    // keeps them for the restore below.
    EXPECT_EQ(Int(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_NEAR(Float(GL_ALPHA_TEST_REF), 0.5f, 1e-6);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));

    GlCallRecorder log;
    // Any code that leaves the darkening must do so through the blend entry point, since that is
    // what puts the environment and the alpha test back.
    grAlphaBlendFunction(4, 0, 4, 0);
    // The environment and the stored test come back first, then blending goes off.
    const int env = log.Find("glTexEnvi"), func = log.Find("glAlphaFunc"), off = log.Find("glDisable");
    ASSERT_GE(env, 0) << log.Describe();
    EXPECT_LT(env, func);
    EXPECT_LT(func, off);
    // The first glDisable has to be the one for blending; if the restore had also switched off the
    // alpha test, that call would be found here instead.
    EXPECT_EQ(log.calls()[size_t(off)].args, std::vector<double>{double(GL_BLEND)});
    EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), GL_MODULATE);
    EXPECT_EQ(Int(GL_ALPHA_TEST_FUNC), GL_LEQUAL);
    EXPECT_NEAR(Float(GL_ALPHA_TEST_REF), 0.2f, 1e-6);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));   // the enable is not touched
}

TEST_F(GlesDevice, AlphaTestFunctionAndReference) {
    ASSERT_TRUE(screen.open());
    grAlphaTestFunction(4);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(Int(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_NEAR(Float(GL_ALPHA_TEST_REF), 1.0f, 1e-6);   // the reference starts at 1.0

    grAlphaTestReferenceValue(130);
    EXPECT_NEAR(Float(GL_ALPHA_TEST_REF), 130.0f / 255.0f, 1e-5);

    grAlphaTestFunction(2);   // equal: enabled with the previous comparison
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(Int(GL_ALPHA_TEST_FUNC), GL_GREATER);

    struct Case {
        int glide;
        GLenum gl;
    };
    // Each number differs from the one before it, so no case can pass merely because the last
    // comparison was still in place.
    for (const Case& c : {Case{1, GL_LESS}, Case{3, GL_LEQUAL}, Case{6, GL_GEQUAL}, Case{4, GL_GREATER}}) {
        grAlphaTestFunction(c.glide);
        EXPECT_EQ(Int(GL_ALPHA_TEST_FUNC), GLint(c.gl)) << c.glide;
    }

    grAlphaTestFunction(7);   // always: off, and "always" is the stored comparison
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    // The new reference is sent together with the stored comparison, which is why GL reports
    // "always" while the test itself stays off.
    grAlphaTestReferenceValue(0);
    EXPECT_EQ(Int(GL_ALPHA_TEST_FUNC), GL_ALWAYS);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));   // the reference never enables

    GlCallRecorder log;
    grAlphaTestFunction(7);
    EXPECT_TRUE(log.calls().empty()) << log.Describe();
}

TEST_F(GlesDevice, AlphaCombineTurnsTheTestOffOnlyWhenLocalOrOtherChange) {
    ASSERT_TRUE(screen.open());
    // Sets the local and other values before the test goes on, since this first call may itself
    // count as a change and switch the test off.
    grAlphaCombine(3, 8, 0, 2, 1);
    grAlphaTestFunction(4);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    // Function, factor and invert all differ here, but the third and fourth arguments, 0 and 2,
    // stay the same. The next call changes the fourth from 2 to 1, and that alone turns the test
    // off.
    grAlphaCombine(1, 1, 0, 2, 0);   // same local and other
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    grAlphaCombine(3, 8, 0, 1, 1);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(GlesDevice, DepthStateAndItsCaches) {
    ASSERT_TRUE(screen.open());
    // The Glide number is the index, and GL's comparison constants run in the same order from
    // GL_NEVER, so number n stands for GL_NEVER + n.
    const GLenum functions[8] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    for (int f = 0; f < 8; ++f) {
        grDepthBufferFunction(f);
        EXPECT_EQ(Int(GL_DEPTH_FUNC), GLint(functions[f])) << f;
    }
    grDepthBufferMode(0);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    grDepthBufferMode(2);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    grDepthMask(0);
    GLboolean writes = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_FALSE);
    grDepthMask(1);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_TRUE);

    // The caches compare with the last argument, not with GL: a change made past them is not seen.
    glDisable(GL_DEPTH_TEST);
    GlCallRecorder log;
    // 2 was the last mode sent, and 7 is where the loop above ended, so both calls match their
    // caches and are skipped although GL now has the test off. Code that changes this state
    // directly must bring it back itself or go through the entry points.
    grDepthBufferMode(2);
    grDepthBufferFunction(7);
    EXPECT_TRUE(log.calls().empty()) << log.Describe();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    grDepthMask(1);   // no cache: always reaches GL
    EXPECT_EQ(log.Count("glDepthMask"), 1);
    grCullMode(1);    // changes nothing
    EXPECT_EQ(log.calls().size(), 1u) << log.Describe();
}

GLboolean DepthWrites() {
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    return writes;
}

// The screen projections switch the depth test and depth writes through the device: its caches
// and the depth mask its clear obeys keep saying what GL has, so the entry points still reach GL
// after a 2-D projection and a clear after its end clears depth.
TEST_F(GlesDevice, ScreenProjectionsSwitchDepthThroughTheCaches) {
    ASSERT_TRUE(screen.open());
    grClipWindow(0, 0, 480, 320);
    grDepthBufferMode(2);
    grDepthMask(1);

    // Starts from test on and writes on, so both must visibly change. The projection has to switch
    // them through the device; with direct GL calls the caches would go stale and the later calls
    // would be skipped.
    Begin2DProjection();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(DepthWrites(), GL_FALSE);
    GlCallRecorder log;
    grBufferClear(0, 0, 0xFFFF);   // depth writes are off: GL could not clear depth, and is not asked to
    ASSERT_GE(log.Find("glClear"), 0) << log.Describe();
    EXPECT_EQ(log.calls()[size_t(log.Find("glClear"))].args, std::vector<double>{double(GL_COLOR_BUFFER_BIT)});
    grDepthBufferMode(2);          // the cache knows the test is off: this reaches GL
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Turned off by hand so that the projection's end has something to switch on; otherwise the
    // check after it would pass even if the end did nothing.
    grDepthBufferMode(0);
    End2DProjection();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(DepthWrites(), GL_TRUE);

    // Drops the earlier clear from the log, because Find looks up a call by name and the
    // colour-only clear would otherwise still be there.
    log.Clear();
    grBufferClear(0, 0, 0xFFFF);
    ASSERT_GE(log.Find("glClear"), 0) << log.Describe();
    EXPECT_EQ(log.calls()[size_t(log.Find("glClear"))].args,
              std::vector<double>{double(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)});
    grDepthBufferMode(0);          // the cache knows the projection's end turned it on
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

// A window opened again has a fresh context: whatever the caches held before, each entry point
// reaches GL again, and the clear clears depth since the new context writes depth.
TEST_F(GlesDevice, AWindowOpenedAgainStartsWithCachesThatMatchGL) {
    ASSERT_TRUE(screen.open());
    // These are values a fresh context does not have. They are repeated with the same arguments
    // after the second open, so a cache carried over from the old window would swallow them and
    // leave GL in its start state.
    grDepthBufferMode(0);
    grDepthBufferFunction(1);
    grDepthMask(0);
    grAlphaBlendFunction(1, 5, 4, 4);
    grAlphaTestFunction(4);
    ASSERT_EQ(grSstWinOpen(0, 2, 0, 0, 0, 2, 1), 1);
    ASSERT_TRUE(glIsEnabled(GL_DEPTH_TEST));   // as the window open sets it
    ASSERT_FALSE(glIsEnabled(GL_BLEND));

    grDepthBufferMode(0);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    grDepthBufferFunction(1);
    EXPECT_EQ(Int(GL_DEPTH_FUNC), GL_LESS);
    grAlphaBlendFunction(1, 5, 4, 4);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(Int(GL_BLEND_SRC), GL_SRC_ALPHA);
    grAlphaTestFunction(4);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GlCallRecorder log;
    // Depth writes were off in the old window. If that had been remembered, this clear would leave
    // out the depth bit.
    grBufferClear(0, 0, 0xFFFF);
    ASSERT_GE(log.Find("glClear"), 0) << log.Describe();
    EXPECT_EQ(log.calls()[size_t(log.Find("glClear"))].args,
              std::vector<double>{double(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)});
}

TEST(GlesDeviceState, DepthBiasIsStoredOnly) {
    ResetGlideDeviceForTest();
    grSetDevice(0, 0, 0);
    // Negative levels are scaled by about 0.03846, so -90 becomes -3.4614, while a positive 5
    // comes back unchanged. No window is open here: the value is kept by the device and read back
    // from it, not from GL.
    grDepthBiasLevel(-90);
    EXPECT_NEAR(ogl_GetDepthBiasLevel(), -3.4614f, 1e-4);
    grDepthBiasLevel(5);
    EXPECT_EQ(ogl_GetDepthBiasLevel(), 5.0f);
    grDepthBiasLevel(0);
    EXPECT_EQ(ogl_GetDepthBiasLevel(), 0.0f);
    grDepthBiasLevel(7);
    grGlideInit();   // the device start sets the bias back to 0
    EXPECT_EQ(ogl_GetDepthBiasLevel(), 0.0f);
    ResetGlideDeviceForTest();
}

TEST_F(GlesDevice, FogByLevelAndNight) {
    ASSERT_TRUE(screen.open());
    struct Case {
        int level, night;
        float r, g, b;
    };
    // By day the level picks the colour, with levels 1 and 6 grey. At night the level does not
    // matter: 0 and 5 give the same dark blue.
    const Case cases[] = {
        {0, 0, 169 / 255.0f, 212 / 255.0f, 239 / 255.0f}, {2, 0, 169 / 255.0f, 212 / 255.0f, 239 / 255.0f},
        {1, 0, 0.75f, 0.75f, 0.75f},                      {6, 0, 0.75f, 0.75f, 0.75f},
        {0, 1, 58 / 255.0f, 83 / 255.0f, 112 / 255.0f},   {5, 1, 58 / 255.0f, 83 / 255.0f, 112 / 255.0f},
        {7, 0, 169 / 255.0f, 212 / 255.0f, 239 / 255.0f},   // no row of its own: level 0's colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " night " << c.night);
        GameLevel = c.level;
        gNight = c.night;
        grFogMode(2);
        EXPECT_TRUE(glIsEnabled(GL_FOG));
        GLfloat colour[4] = {};
        glGetFloatv(GL_FOG_COLOR, colour);
        EXPECT_NEAR(colour[0], c.r, 1e-5);
        EXPECT_NEAR(colour[1], c.g, 1e-5);
        EXPECT_NEAR(colour[2], c.b, 1e-5);
        EXPECT_NEAR(colour[3], 1.0f, 1e-6);
        EXPECT_EQ(Int(GL_FOG_MODE), GL_LINEAR);
        EXPECT_NEAR(Float(GL_FOG_START), 16.192f, 1e-4);
        EXPECT_NEAR(Float(GL_FOG_END), 81.726f, 1e-4);
        EXPECT_EQ(Int(GL_FOG_HINT), GL_FASTEST);
    }
    grFogMode(0);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

// The frame switches fog off and on around its passes; only what differs from what the device
// last sent reaches GL.
TEST_F(GlesDevice, FogSendsOnlyWhatChanged) {
    ASSERT_TRUE(screen.open());
    GameLevel = 0;
    gNight = 0;
    GlCallRecorder log;
    // Six calls in all: the enable, three glFogf, the colour and the hint. They set the baseline
    // that the later counts are measured against.
    grFogMode(2);   // the first time in this window: everything
    EXPECT_EQ(log.Count("glEnable"), 1) << log.Describe();
    EXPECT_EQ(log.Count("glFogf"), 3);
    EXPECT_EQ(log.Count("glFogfv"), 1);
    EXPECT_EQ(log.Count("glHint"), 1);

    log.Clear();
    // Neither the level nor the night flag has changed, so the colour works out the same and
    // nothing is sent.
    grFogMode(2);   // already so
    EXPECT_TRUE(log.calls().empty()) << log.Describe();
    grFogMode(0);
    grFogMode(0);
    EXPECT_EQ(log.Count("glDisable"), 1) << log.Describe();
    EXPECT_EQ(log.calls().size(), 1u);

    log.Clear();
    gNight = 1;     // a new colour: on again, and the colour
    // Fog was off, so the enable is sent as well as the new colour. The range, mode and hint still
    // match what was sent before and are left out, which makes two calls.
    grFogMode(2);
    EXPECT_EQ(log.Count("glEnable"), 1) << log.Describe();
    EXPECT_EQ(log.Count("glFogfv"), 1);
    EXPECT_EQ(log.calls().size(), 2u);

    log.Clear();
    glFogf(GL_FOG_START, 0.0f);   // the night sky sets its own range and says so
    glesDev_FogChanged();
    // Removes the test's own glFogf from the log. It names the same GL_FOG_START and must not be
    // mistaken for a call the device made.
    log.Clear();
    grFogMode(2);
    bool range_sent = false;
    // Arguments are recorded as doubles, so the expected value goes through float first; 16.192
    // written as a double is a slightly different number and would not compare equal.
    for (const GlCall& c : log.calls())
        range_sent = range_sent || (std::string(c.name) == "glFogf" && c.args == std::vector<double>{GL_FOG_START, double(16.192f)});
    EXPECT_TRUE(range_sent) << log.Describe();
    EXPECT_NEAR(Float(GL_FOG_START), 16.192f, 1e-4);
    gNight = 0;
}

// Fog set wholly outside the device (the weather's): once told, the device no longer trusts what
// it sent, so switching fog off reaches GL and switching it on sends the level's colour again.
TEST_F(GlesDevice, FogSetOutsideTheDeviceIsSentAgain) {
    ASSERT_TRUE(screen.open());
    GameLevel = 0;
    gNight = 0;
    grFogMode(0);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    glEnable(GL_FOG);   // the weather's fog: grey and near
    const GLfloat grey[4] = {0.75f, 0.75f, 0.75f, 1.0f};
    glFogfv(GL_FOG_COLOR, grey);
    glFogf(GL_FOG_END, 2.2f);
    glesDev_FogChanged();
    // Off was the last state the device sent, so without the notice above this call would be
    // skipped and the outside fog would stay on.
    grFogMode(0);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    grFogMode(2);
    GLfloat colour[4] = {};
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_NEAR(colour[0], 169 / 255.0f, 1e-5);
    EXPECT_NEAR(colour[2], 239 / 255.0f, 1e-5);
    EXPECT_NEAR(Float(GL_FOG_END), 81.726f, 1e-4);
}

TEST_F(GlesDevice, ClipWindowTurnsLandscapeIntoPortraitViewportAndScissor) {
    ASSERT_TRUE(screen.open());
    struct Case {
        int x0, y0, x1, y1;
        std::vector<GLint> want;
    };
    // The box is x = 320 - y1 and y = x0, with width and height swapped. For 40, 20, 440, 300 that
    // gives x = 320 - 300 = 20, y = 40, width 300 - 20 = 280 and height 440 - 40 = 400. The corner
    // case 0, 0, 240, 160 lands at x = 160 for the same reason.
    const Case cases[] = {{0, 0, 480, 320, {0, 0, 320, 480}},
                          {40, 20, 440, 300, {20, 40, 280, 400}},
                          {0, 0, 240, 160, {160, 0, 160, 240}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << ", " << c.y0 << ", " << c.x1 << ", " << c.y1);
        g_orientation = 2;   // the clip window does not depend on the orientation
        grClipWindow(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Ints(GL_VIEWPORT, 4), c.want);
        EXPECT_EQ(Ints(GL_SCISSOR_BOX, 4), c.want);
    }
}

TEST(GlesDeviceWindow, ClipScissorClearAndSwapNeedAnOpenWindow) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    // The window is opened and then closed, so what is checked is the state after a close, not
    // that of a device never used.
    grSstWinClose();
    GlCallRecorder log;
    grClipWindow(0, 0, 100, 100);
    glesDev_ScissorRect(0, 0, 100, 100);
    grBufferSwap(0);
    grBufferClear(0, 0, 0xFFFF);
    // Only the clear's colour-write enable comes before the window check.
    ASSERT_EQ(log.calls().size(), 1u) << log.Describe();
    EXPECT_STREQ(log.calls()[0].name, "glColorMask");
}

TEST_F(GlesDevice, MiniMapScissorDependsOnTheOrientation) {
    ASSERT_TRUE(screen.open());
    grClipWindow(0, 0, 480, 320);
    g_orientation = 4;
    // In orientation 4 both axes count from the far edge: x = 320 - 70 = 250 and y = 480 - 110 =
    // 370, with a size of 50 x 100.
    glesDev_ScissorRect(10, 20, 110, 70);
    EXPECT_EQ(Ints(GL_SCISSOR_BOX, 4), (std::vector<GLint>{250, 370, 50, 100}));
    g_orientation = 2;
    // The same rectangle in orientation 2 keeps the near edges and shifts by 2: x = 20 + 2 = 22
    // and y = 10 + 2 = 12. The size does not change.
    glesDev_ScissorRect(10, 20, 110, 70);
    EXPECT_EQ(Ints(GL_SCISSOR_BOX, 4), (std::vector<GLint>{22, 12, 50, 100}));
    // Only the scissor moves. The viewport is still the full one from the clip window, so the
    // picture is cut, not scaled.
    EXPECT_EQ(Ints(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, 320, 480}));
}

TEST_F(GlesDevice, ClearHonoursTheColourAndDepthMasks) {
    ASSERT_TRUE(screen.open());
    grClipWindow(0, 0, 480, 320);
    // Goes past the device and leaves red as GL's clear colour with all four writes on, so the
    // device's clear must set its own colour and mask.
    auto paint_red = [] {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    paint_red();
    grBufferClear(0x00FFFFFF, 0, 0xFFFF);   // the colour argument is not read: black
    EXPECT_TRUE(NearColour(SurfaceSnapshot().Landscape(240, 160, 4), {0, 0, 0, 255}));

    GlCallRecorder log;
    paint_red();
    log.Clear();
    grColorMask(0, 0);
    grBufferClear(0, 0, 0xFFFF);
    // Still red: with colour writes off, the device leaves the colour bit out of the clear rather
    // than relying on GL's mask.
    EXPECT_TRUE(NearColour(SurfaceSnapshot().Landscape(240, 160, 4), {255, 0, 0, 255}));
    ASSERT_EQ(log.Count("glClear"), 1) << log.Describe();
    EXPECT_EQ(log.calls()[size_t(log.Find("glClear"))].args, std::vector<double>{double(GL_DEPTH_BUFFER_BIT)});
    EXPECT_EQ(log.calls()[size_t(log.Find("glClearDepthf"))].args, std::vector<double>{1.0});

    log.Clear();
    grBufferClear(0, 0, 0x1234);   // any other depth value clears to near
    EXPECT_EQ(log.calls()[size_t(log.Find("glClearDepthf"))].args, std::vector<double>{0.0});

    log.Clear();
    grDepthMask(0);
    // With both colour and depth off there is nothing to clear, so glClear is not called at all.
    // The colour writes are still switched on in GL, with alpha kept off, although the device's
    // colour mask is 0.
    grBufferClear(0, 0, 0xFFFF);
    EXPECT_EQ(log.Count("glClear"), 0) << log.Describe();
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], GL_TRUE);
    EXPECT_EQ(mask[3], GL_FALSE);

    grColorMask(1, 0);
    grDepthMask(1);
    log.Clear();
    // A depth of 0 clears to 1.0 just as 0xFFFF does, unlike the 0x1234 above.
    grBufferClear(0, 0, 0);
    ASSERT_GE(log.Find("glClear"), 0);
    EXPECT_EQ(log.calls()[size_t(log.Find("glClear"))].args,
              std::vector<double>{double(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)});
    EXPECT_EQ(log.calls()[size_t(log.Find("glClearDepthf"))].args, std::vector<double>{1.0});
}

TEST_F(GlesDevice, TextureFilterOfUnitZero) {
    ASSERT_TRUE(screen.open());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Leaves unit 1 active while the texture is bound to unit 0, so the filter can only reach it
    // if the call selects unit 0 itself.
    glActiveTexture(GL_TEXTURE1);
    grTexFilterMode(1, 1, 0);
    EXPECT_EQ(Int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    GLint min = 0, mag = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(min, GL_LINEAR);
    EXPECT_EQ(mag, GL_NEAREST);
    // The second argument sets the minifying filter and the third the magnifying one. 5 gives
    // linear just as 1 did, and unit 0 is used whatever the first argument is, 1 or 0.
    grTexFilterMode(0, 0, 5);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(min, GL_NEAREST);
    EXPECT_EQ(mag, GL_LINEAR);
    glDeleteTextures(1, &texture);
}

TEST_F(GlesDevice, AGLErrorIsLoggedWithTheModulePathAndDrawingGoesOn) {
    TempDataRoot root;
    ASSERT_TRUE(screen.open());
    // GL answers the bad comparison with GL_INVALID_ENUM, which is the 0x0500 looked for in the
    // log.
    grDepthBufferFunction(9);   // GL_NEVER + 9 is no comparison
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("GL error : ..\\Win32/..\\..\\sources\\Game\\glesDev at "), std::string::npos) << log;
    EXPECT_NE(log.find(" 0x0500\n"), std::string::npos) << log;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));   // read once and cleared
    grDepthBufferFunction(1);
    EXPECT_EQ(Int(GL_DEPTH_FUNC), GL_LESS);
}

TEST_F(GlesDevice, LinesAreDrawnAtOnceUntextured) {
    ASSERT_TRUE(screen.open());
    GrVertex a{}, b{};
    a.x = 10;
    b.x = 20;
    GlCallRecorder recorder;
    grDrawLine(&a, &b);
    gDrawLine(&b, &a);
    int lines = 0;
    // Each line must be its own draw of two vertices. Lines gathered into a batch would show up as
    // one draw of four and fail the count, and a texture other than 0 bound on the way would fail
    // the check inside the loop.
    for (const GlCall& call : gl_call_log::Calls()) {
        if (std::string(call.name) == "glBindTexture") { EXPECT_EQ(call.args[1], 0.0); }
        if (std::string(call.name) == "glDrawArrays" && call.args == std::vector<double>{double(GL_LINES), 0.0, 2.0}) ++lines;
    }
    EXPECT_EQ(lines, 2);
}

TEST(GlesDeviceState, ScreenScaleIsKeptWithItsMultiple) {
    ResetGlideDeviceForTest();
    EXPECT_EQ(gles_screen_scale, 1.0f);
    EXPECT_EQ(gles_screen_scale64, 64.0f);
    // Both values must change together, the second being the first times 64: 0.5 * 64 = 32. The
    // reset at the end puts the scale back for later tests.
    ogles_SetScreenScale(0.5f);
    EXPECT_EQ(gles_screen_scale, 0.5f);
    EXPECT_EQ(gles_screen_scale64, 32.0f);
    ResetGlideDeviceForTest();
}

}  // namespace
