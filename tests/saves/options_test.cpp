/*
 * Tests how the game's options move between global variables, a 348-byte record and config.dat,
 * which puts an 8-byte header (magic, then check sum) before that record. The usual path is to set
 * globals, write them with UpdateSavedOptions, disturb the globals, then call LoadSavedOptions,
 * which returns 1 when a stored file was taken and 0 when the defaults were used instead. Other
 * tests build file bytes by hand, so that the layout and the refusals are checked apart from the
 * writer. The last ones cover the detail presets and the per-game reset, which work on the same
 * globals.
 */
#include "saves/options.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/chase.h"
#include "Game/shell/keys.h"
#include "Game/shell/startup.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/pedestrians.h"
#include "Game/world/weather.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/vomix_sdl.h"
#include "menus/cheats.h"
#include "saves/game_data.h"
#include "saves/store_test_env.h"

namespace {

constexpr size_t kRecord = 8;   // the record's first byte in the file, after the header

// A record built by hand: a few fields away from zero, the rest zero.
CONFIG_DATA HandRecord() {
    // The empty braces zero the fields not set below. The byte comparison with HandRecordFile
    // relies on it, because that file also starts out as zeros.
    CONFIG_DATA c{};
    c.display_mode = 2;
    const uint8_t keys[22] = {59, 60, 61, 62, 44, 45, 40, 53, 57, 28, 43, 36, 37, 38, 46, 35, 2, 3, 0, 0, 0, 0};
    const uint8_t joy[12] = {32, 33, 0, 2, 1, 3, 4, 5, 6, 7, 8, 9};
    std::memcpy(c.user_keys, keys, sizeof keys);
    std::memcpy(c.joy_set, joy, sizeof joy);
    c.draw_shadows = 1;
    c.master_volume = 0.5f;
    c.cities_open = 4;
    c.night_brightness = 3;
    c.far_clip = 30000.0f;
    c.cheats_allowed[12] = 1;
    c.language = 5;
    c.control_scheme = 5;
    c.cheat_flags[6] = 1;
    c.sound_master_volume = 1.0f;
    c.banner_messages = 1;
    return c;
}

// The same record's file worked from the layout: magic, check sum, then each field at its offset.
Bytes HandRecordFile() {
    // 356 is the 8-byte header plus the 348-byte record. Bytes not written below stay zero and add
    // nothing to the check sum, so a field added to HandRecord needs both its bytes here and a new
    // sum.
    Bytes b(356, 0);
    Put32(b, 0, 0x93587031);
    // Check sum, summed by hand: mode 2; keys 749; joystick 110; shadows 1; 0.5 (00 00 00 3F) 63;
    // cities 4; brightness 3; 30000.0 (00 60 EA 46) 400; cheat 1; language 5; scheme 5; flag 1;
    // 1.0 (00 00 80 3F) 191; banners 1.
    Put32(b, 4, 1536);
    // Offsets are given within the record and kRecord moves them past the header, so the display
    // mode at record offset 4 lands at file byte 12. Put32 stores the low byte first.
    Put32(b, kRecord + 4, 2);
    const uint8_t keys[22] = {59, 60, 61, 62, 44, 45, 40, 53, 57, 28, 43, 36, 37, 38, 46, 35, 2, 3, 0, 0, 0, 0};
    const uint8_t joy[12] = {32, 33, 0, 2, 1, 3, 4, 5, 6, 7, 8, 9};
    // The 22 key bytes fill record offsets 16 to 37, and the 12 joystick bytes follow directly at
    // 38 to 49.
    std::memcpy(&b[kRecord + 16], keys, 22);
    std::memcpy(&b[kRecord + 38], joy, 12);
    Put32(b, kRecord + 56, 1);
    Put32(b, kRecord + 112, 0x3F000000);
    // Cities open and night brightness are single bytes at 120 and 123. A 32-bit write at 120
    // would run over both, and the far clip begins right after them at 124.
    b[kRecord + 120] = 4;
    b[kRecord + 123] = 3;
    Put32(b, kRecord + 124, 0x46EA6000);
    // Cheat switches are 32-bit values, so element 12 sits at 204 + 48 = 252. In the same way,
    // cheat flag 6 below sits at 296 + 24 = 320, just before the sound master volume at 324.
    Put32(b, kRecord + 204 + 12 * 4, 1);
    Put32(b, kRecord + 284, 5);
    Put32(b, kRecord + 292, 5);
    Put32(b, kRecord + 296 + 6 * 4, 1);
    Put32(b, kRecord + 324, 0x3F800000);
    Put32(b, kRecord + 344, 1);
    return b;
}

// A whole file whose check sum matches its record (the record's bytes as given).
Bytes FileOf(const Bytes& record) {
    // Giving any record a matching sum lets a test get a bad field past the check sum and reach
    // the checks on the values themselves.
    Bytes b(8 + record.size(), 0);
    Put32(b, 0, 0x93587031);
    // The sum is a plain addition of the record's bytes and leaves the header out. 348 bytes of at
    // most 255 come to 88740, so 32 bits cannot overflow.
    uint32_t sum = 0;
    for (uint8_t v : record) sum += v;
    Put32(b, 4, sum);
    std::copy(record.begin(), record.end(), b.begin() + 8);
    return b;
}

// Cuts the 8-byte header off a serialised file, leaving record bytes that a test can alter and
// hand to FileOf for a fresh check sum.
Bytes RecordBytes(const CONFIG_DATA& c) {
    const std::vector<uint8_t> file = SerialiseOptionsFile(c);
    return Bytes(file.begin() + 8, file.end());
}

// Adds nothing to StoreTest; it gives these tests their own suite name.
class Options : public StoreTest {};

TEST_F(Options, HandBuiltRecordIsWrittenByTheLayoutAndReadBackFieldByField) {
    const CONFIG_DATA hand = HandRecord();
    const std::vector<uint8_t> file = SerialiseOptionsFile(hand);
    ASSERT_EQ(file.size(), 356u);
    // The magic 0x93587031 must appear low byte first. This is checked apart from the whole-file
    // comparison so that a byte order mistake shows up plainly.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x31, 0x70, 0x58, 0x93}));
    // The expected bytes come from written-out offsets and not from the serialiser, so a field
    // that moved in both writer and reader would still be caught here.
    EXPECT_EQ(Bytes(file.begin(), file.end()), HandRecordFile());

    CONFIG_DATA back{};
    std::string why;
    ASSERT_TRUE(ParseOptionsFile(file, back, &why)) << why;
    EXPECT_EQ(back.display_mode, 2);
    EXPECT_EQ(0, std::memcmp(back.user_keys, hand.user_keys, 22));
    EXPECT_EQ(0, std::memcmp(back.joy_set, hand.joy_set, 12));
    EXPECT_EQ(back.draw_shadows, 1);
    EXPECT_EQ(back.master_volume, 0.5f);
    EXPECT_EQ(back.cities_open, 4);
    EXPECT_EQ(back.night_brightness, 3);
    EXPECT_EQ(back.far_clip, 30000.0f);
    EXPECT_EQ(back.cheats_allowed[12], 1);
    EXPECT_EQ(back.language, 5);
    EXPECT_EQ(back.control_scheme, 5);
    EXPECT_EQ(back.cheat_flags[6], 1);
    EXPECT_EQ(back.sound_master_volume, 1.0f);
    EXPECT_EQ(back.banner_messages, 1);
    // A field the hand record left at zero has to come back as zero.
    EXPECT_EQ(back.difficulty, 0);
}

TEST_F(Options, AMissingFileGivesTheDefaultsAndIsWrittenAtOnce) {
    // Both globals start away from their defaults (2 and 1.0), so the checks after the load prove
    // that the defaults were really applied.
    gNumCitiesOpen = 4;
    gMusicVolume = 0.25f;
    EXPECT_EQ(LoadSavedOptions(), 0);
    EXPECT_EQ(gNumCitiesOpen, 2);
    EXPECT_EQ(gMusicVolume, 1.0f);
    // The load itself has to create the file, since no write is called for here. That differs from
    // a damaged file, after which config.dat stays absent until the next write.
    const Bytes file = ReadDoc("config.dat");
    ASSERT_EQ(file.size(), 356u);
    EXPECT_EQ(Get32(file, 0), 0x93587031u);
    EXPECT_EQ(file[kRecord + 120], 2);               // cities open
    EXPECT_EQ(Get32(file, kRecord + 332), 4u);       // orientation
    EXPECT_EQ(Get32(file, kRecord + 292), 5u);       // touch buttons
    EXPECT_TRUE(LogLines("config.dat").empty());     // a first start is not a fault
}

// Apart from the pedestrian and traffic counts, which have no default, the detail settings here
// equal preset 1 of SetDetailLevel: its first group of switches on, the second off, mirror clip
// 15000 and far clip 30000. Changing one table without the other breaks that match.
TEST_F(Options, TheDefaultsAreThoseOfTheTable) {
    SetDefaultOptions();
    EXPECT_EQ(current_display_mode, 2);
    EXPECT_EQ(wanted_display_width, 640);
    EXPECT_EQ(wanted_display_height, 480);
    EXPECT_EQ(InputDevice, 0);
    const uint8_t keys[22] = {59, 60, 61, 62, 44, 45, 40, 53, 57, 28, 43, 36, 37, 38, 46, 35, 2, 3, 0, 0, 0, 0};
    const uint8_t joy[12] = {32, 33, 0, 2, 1, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(0, std::memcmp(KeySet, keys, 22));
    EXPECT_EQ(0, std::memcmp(UserKeys, keys, 22));
    EXPECT_EQ(0, std::memcmp(JoySet, joy, 12));
    struct Flag {
        const char* name;
        int32_t value, want;
    };
    // The table copies each global's value when it is built, so it has to come after
    // SetDefaultOptions.
    const Flag flags[] = {{"gDrawShadows", gDrawShadows, 1},     {"gDoSmoke", gDoSmoke, 1},
                          {"gDoDebris", gDoDebris, 1},           {"gDoRearViewMirror", gDoRearViewMirror, 0},
                          {"gDoTexturedTyreTracks", gDoTexturedTyreTracks, 1},
                          {"gDoTyreTracks", gDoTyreTracks, 1},   {"gDoShinyCars", gDoShinyCars, 1},
                          {"gDoLensFlare", gDoLensFlare, 0},     {"gDoLightFlare", gDoLightFlare, 0},
                          {"DrawSubmergedObjects", DrawSubmergedObjects, 0},
                          {"gDrawMap", gDrawMap, 1},             {"gAllowSounds", gAllowSounds, 1},
                          {"gUseCDAudio", gUseCDAudio, 1},       {"gUseDoppler", gUseDoppler, 1},
                          {"gNumCitiesOpen", gNumCitiesOpen, 2}, {"gUseForceFeedback", gUseForceFeedback, 0},
                          {"gRealTimeLights", gRealTimeLights, 0}, {"gFogAllowed", gFogAllowed, 0},
                          {"gDoDetailedShadows", gDoDetailedShadows, 1},
                          {"gDoMultiColouredCars", gDoMultiColouredCars, 1},
                          {"gAllowFMV", gAllowFMV, 1},           {"gAutobrake", gAutobrake, 1},
                          {"gDifficulty", gDifficulty, 1},       {"gDoInterpolation", gDoInterpolation, 1},
                          {"gDoAutoInterpolation", gDoAutoInterpolation, 1},
                          {"max_frame_skip", max_frame_skip, 1}, {"gUltraLamps", gUltraLamps, 0},
                          {"gAudioMixerBits", gAudioMixerBits, 8}, {"gAudioMixerFreq", gAudioMixerFreq, 11025},
                          {"gAudioSpeakerMode", gAudioSpeakerMode, 0},
                          {"gRememberSubtitls", gRememberSubtitls, 1},
                          {"gUserCheatsEnabled", gUserCheatsEnabled, 0},
                          {"gBannerMessageEnabled", gBannerMessageEnabled, 1},
                          {"orientation", GetGameOrientation(), 4},
                          {"touch scheme", mainTouchState.scheme, 5}};
    for (const Flag& f : flags) EXPECT_EQ(f.value, f.want) << f.name;
    EXPECT_EQ(gMasterVolume, 1.0f);
    EXPECT_EQ(gMusicVolume, 1.0f);
    EXPECT_EQ(frustrum_far_clip, 30000.0f);
    EXPECT_EQ(mirror_far_clip, 15000.0f);
    EXPECT_EQ(screen_scale, 1.0f);
    EXPECT_EQ(CSoundManager_GetMasterVolume(), 1.0f);
    for (int32_t v : gCheatsAllowed) EXPECT_EQ(v, 0);
    for (int32_t v : gCheatFlags) EXPECT_EQ(v, 0);
}

TEST_F(Options, TheDefaultsOfTheRunsFirstCallTakeTheDeviceLanguageLaterOnesKeepTheLanguage) {
    gFirstStartLaguage = 0;
    gLanguage = 3;
    SetDefaultOptions();
    EXPECT_EQ(gFirstStartLaguage, 1);
    EXPECT_EQ(gLanguage, 0);
    // The flag and the language go back to the same values as before the first call, yet the
    // outcome must differ: the flag stays 0 and language 3 is kept. The flag's value is therefore
    // not what tells the first call from a later one.
    gFirstStartLaguage = 0;
    gLanguage = 3;
    SetDefaultOptions();
    EXPECT_EQ(gFirstStartLaguage, 0);
    EXPECT_EQ(gLanguage, 3);
}

TEST_F(Options, DefaultsLeaveTheCountsAndTheSettingsWithoutADefault) {
    max_pedestrians = 7;
    gTrafficDensity = 9;
    gDetailLevel = 2;
    icameraNmb = 3;
    gSoundEnable = 0;
    // The output starts unmuted while the switch is off, so only SetDefaultOptions can bring the
    // two into line.
    alSoundSetMuted(0);
    SetDefaultOptions();
    EXPECT_EQ(alSoundMuted(), 1) << "the output follows the switch it keeps";
    EXPECT_EQ(max_pedestrians, 7);
    EXPECT_EQ(gTrafficDensity, 9);
    EXPECT_EQ(gDetailLevel, 2);
    EXPECT_EQ(icameraNmb, 3);
    EXPECT_EQ(gSoundEnable, 0);
}

TEST_F(Options, WrittenGlobalsComeBackAfterTheDefaults) {
    SetDefaultOptions();
    current_display_mode = 2;
    InputDevice = 3;   // never taken back
    // Only UserKeys is changed, not KeySet. After the load both must hold the new key, which shows
    // that the stored user keys are also put into use.
    UserKeys[4] = 0x4B;
    JoySet[0] = 7;
    gMusicVolume = 0.25f;
    gMasterVolume = 0.75f;
    gNumCitiesOpen = 3;
    gNightBrightness = 2;
    frustrum_far_clip = 45000.0f;
    max_pedestrians = 16;
    gTrafficDensity = 48;
    gAutobrake = 0;
    gDifficulty = 0;
    gDetailLevel = 2;
    gAudioMixerBits = 16;
    gAudioMixerFreq = 44100;
    gCheatsAllowed[3] = 1;
    gCheatFlags[5] = 1;
    CARcameraview = 8;
    gLanguage = 2;
    icameraNmb = 2;
    // The touch scheme is changed through a command, and the scheme it leaves in mainTouchState is
    // what must be stored and come back as 3.
    const TouchCommand tilt{TouchCommandSwitchControlScheme, 3, 0, 0};
    AcceptTouchCommand(&tilt, 0);
    CSoundManager_SetMasterVolume(0.5f);
    gRememberSubtitls = 0;
    SetGameOrientation(2);
    gSoundEnable = 0;
    gUserCheatsEnabled = 1;
    gBannerMessageEnabled = 0;
    UpdateSavedOptions();

    // Defaults go over the globals between write and load, so that a value such as the music
    // volume (0.25, then 1.0, then 0.25 again) can only have come from the file.
    SetDefaultOptions();
    // cameraview is not among the values set before the write. It is cleared here to show that the
    // load copies the stored CARcameraview, 8, into it as well.
    cameraview = 0;
    // The sound switch is still off, so the defaults have just muted the output. It is unmuted
    // again so that the mute checked below must come from the load.
    alSoundSetMuted(0);
    ASSERT_EQ(LoadSavedOptions(), 1);
    EXPECT_EQ(InputDevice, 0);
    EXPECT_EQ(UserKeys[4], 0x4B);
    EXPECT_EQ(0, std::memcmp(KeySet, UserKeys, sizeof KeySet));
    EXPECT_EQ(JoySet[0], 7);
    EXPECT_EQ(gMusicVolume, 0.25f);
    EXPECT_EQ(gMasterVolume, 0.75f);
    EXPECT_EQ(gNumCitiesOpen, 3);
    EXPECT_EQ(gNightBrightness, 2);
    EXPECT_EQ(frustrum_far_clip, 45000.0f);
    EXPECT_EQ(max_pedestrians, 16);
    EXPECT_EQ(gTrafficDensity, 48);
    EXPECT_EQ(gAutobrake, 0);
    EXPECT_EQ(gDifficulty, 0);
    EXPECT_EQ(gDetailLevel, 2);
    EXPECT_EQ(gAudioMixerBits, 16);
    EXPECT_EQ(gAudioMixerFreq, 44100);
    EXPECT_EQ(gCheatsAllowed[3], 1);
    EXPECT_EQ(gCheatFlags[5], 1);
    EXPECT_EQ(CARcameraview, 8);
    EXPECT_EQ(cameraview, 8);
    EXPECT_EQ(gLanguage, 2);
    EXPECT_EQ(icameraNmb, 2);
    EXPECT_EQ(mainTouchState.scheme, 3);
    EXPECT_EQ(CSoundManager_GetMasterVolume(), 0.5f);
    EXPECT_EQ(gRememberSubtitls, 0);
    EXPECT_EQ(GetGameOrientation(), 2);
    EXPECT_EQ(gSoundEnable, 0);
    EXPECT_EQ(alSoundMuted(), 1) << "the sound switch stored off silences the output";
    EXPECT_EQ(gUserCheatsEnabled, 1);
    EXPECT_EQ(gBannerMessageEnabled, 0);

    // Stored on, it is heard again.
    gSoundEnable = 1;
    UpdateSavedOptions();
    ASSERT_EQ(LoadSavedOptions(), 1);
    EXPECT_EQ(alSoundMuted(), 0);
}

TEST_F(Options, ATrainingDemonstrationKeepsItsCameraViews) {
    SetDefaultOptions();
    CARcameraview = 2;
    UpdateSavedOptions();
    // The demonstration flag is raised only after view 2 has been written. The load still succeeds
    // and returns 1, but both camera globals must stay at 10.
    gbGameDemo = 1;
    cameraview = CARcameraview = 10;
    ASSERT_EQ(LoadSavedOptions(), 1);
    EXPECT_EQ(cameraview, 10);
    EXPECT_EQ(CARcameraview, 10);
}

TEST_F(Options, AllZeroRecordWithAZeroSumLoadsWithItsRepairs) {
    // With every record byte zero the sum is zero too, so the magic is the only part of the file
    // that is not zero, and the file counts as valid.
    WriteDoc("config.dat", FileOf(Bytes(348, 0)));
    ASSERT_EQ(LoadSavedOptions(), 1);
    // Zero is a legal volume and is kept, whereas mixer values of 0 bits and 0 Hz are replaced by
    // 8 and 11025. Zero cities open also stays as stored and does not turn into the default 2.
    EXPECT_EQ(gMasterVolume, 0.0f);
    EXPECT_EQ(gMusicVolume, 0.0f);
    EXPECT_EQ(gAudioMixerBits, 8);
    EXPECT_EQ(gAudioMixerFreq, 11025);
    EXPECT_EQ(gLanguage, 0);
    EXPECT_EQ(GetGameOrientation(), 0);
    EXPECT_EQ(mainTouchState.scheme, 0);
    EXPECT_EQ(gNumCitiesOpen, 0);
}

TEST_F(Options, VolumesOutsideZeroToOneAndNotANumberBecomeOneHalf) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float stored, want;
    };
    // Both ends of the range are kept exactly. NaN compares false with everything, so a check
    // written as "below 0 or above 1" would let it through; the two NaN cases guard against that.
    const Case cases[] = {{0.0f, 0.0f},  {1.0f, 1.0f},   {0.3f, 0.3f}, {-0.01f, 0.5f},
                          {1.01f, 0.5f}, {nan, 0.5f},    {-nan, 0.5f}, {std::numeric_limits<float>::infinity(), 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CONFIG_DATA r = HandRecord();
        r.master_volume = r.music_volume = r.sound_master_volume = c.stored;
        r.language = 0;
        WriteDoc("config.dat", SerialiseOptionsFile(r));
        ASSERT_EQ(LoadSavedOptions(), 1);
        EXPECT_EQ(gMasterVolume, c.want);
        EXPECT_EQ(gMusicVolume, c.want);
        EXPECT_EQ(CSoundManager_GetMasterVolume(), c.want);
    }
}

TEST_F(Options, MixerFormatAndSoundDeviceAreRepaired) {
    struct Case {
        int32_t bits, frequency, hardware;
        int32_t want_bits, want_frequency, want_hardware;
    };
    // Accepted formats pass unchanged, while 24 bits at 22050 and 0 at 0 both fall back to 8 bits
    // at 11025. Sound hardware 1 and 5 both become 0. The load still returns 1, because these
    // fields are repaired and do not cause a refusal.
    const Case cases[] = {{16, 44100, 0, 16, 44100, 0}, {8, 11025, 0, 8, 11025, 0}, {24, 22050, 1, 8, 11025, 0},
                          {0, 0, 5, 8, 11025, 0}};
    for (const Case& c : cases) {
        CONFIG_DATA r = HandRecord();
        r.mixer_bits = c.bits;
        r.mixer_frequency = c.frequency;
        r.sound_hardware = c.hardware;
        WriteDoc("config.dat", SerialiseOptionsFile(r));
        ASSERT_EQ(LoadSavedOptions(), 1);
        EXPECT_EQ(gAudioMixerBits, c.want_bits);
        EXPECT_EQ(gAudioMixerFreq, c.want_frequency);
        EXPECT_EQ(gSoundHardware, c.want_hardware);
    }
}

// Damaged and foreign files: refused whole, the defaults in memory, the file kept aside as it was,
// one log line naming it and the reason.
TEST_F(Options, DamagedFilesAreRefusedKeptAsideAndLoggedOnce) {
    const std::vector<uint8_t> serialised = SerialiseOptionsFile(HandRecord());
    const Bytes good(serialised.begin(), serialised.end());
    // Changes one byte of a good file and leaves the stored sum alone. Positions count from the
    // start of the file, so byte 200 is record offset 192.
    auto with = [&](size_t at, uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    auto truncated = [&](size_t n) { return Bytes(good.begin(), good.begin() + long(n)); };
    Bytes longer = good;
    longer.push_back(0);
    // These three records get a fresh sum from FileOf, so only the value can cause the refusal.
    // Language 5 loads in the mixer test above, which makes 6 the first language refused.
    Bytes language = RecordBytes(HandRecord());
    Put32(language, 284, 6);
    Bytes detail = RecordBytes(HandRecord());
    Put32(detail, 184, 5);
    Bytes negative_detail = RecordBytes(HandRecord());
    Put32(negative_detail, 184, 0xFFFFFFFF);
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "0 bytes"},
        {"short", truncated(355), "355 bytes"},
        {"long", longer, "357 bytes"},
        {"foreign magic", with(3, 0x94), "magic"},
        {"byte 8 changed", with(8, 1), "check sum"},
        {"byte 200 changed", with(200, 9), "check sum"},
        {"last byte changed", with(355, 2), "check sum"},
        {"language 6", FileOf(language), "language 6"},
        {"detail level 5", FileOf(detail), "detail level 5"},
        {"detail level -1", FileOf(negative_detail), "detail level -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the file kept aside are cleared for each case. Otherwise the line count
        // would grow, and the next damaged file would take the name ending in damaged2.
        ResetLog();
        std::remove(Doc("config.dat.damaged").c_str());
        WriteDoc("config.dat", c.file);
        gNumCitiesOpen = 4;
        SetGameOrientation(2);
        EXPECT_EQ(LoadSavedOptions(), 0);
        EXPECT_EQ(gNumCitiesOpen, 2);
        EXPECT_EQ(GetGameOrientation(), 4);
        // The refused file is moved, not copied, and no defaults are written in its place during
        // the load.
        EXPECT_FALSE(HasDoc("config.dat"));
        EXPECT_EQ(ReadDoc("config.dat.damaged"), c.file);
        const std::vector<std::string> lines = LogLines("config.dat");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("config.dat.damaged"), std::string::npos) << lines[0];
    }
}

TEST_F(Options, ASecondDamagedFileIsKeptBesideTheFirst) {
    // Ten bytes is the wrong length, so the file is refused. The second one differs in size and
    // content, so the checks can tell which file went under which name.
    WriteDoc("config.dat", Bytes(10, 1));
    EXPECT_EQ(LoadSavedOptions(), 0);
    WriteDoc("config.dat", Bytes(20, 2));
    EXPECT_EQ(LoadSavedOptions(), 0);
    EXPECT_EQ(ReadDoc("config.dat.damaged"), Bytes(10, 1));
    EXPECT_EQ(ReadDoc("config.dat.damaged2"), Bytes(20, 2));
    // The next write puts the defaults in place; both damaged files stay.
    UpdateSavedOptions();
    EXPECT_EQ(ReadDoc("config.dat").size(), 356u);
    EXPECT_TRUE(HasDoc("config.dat.damaged"));
}

TEST_F(Options, NothingIsWrittenWhileAReplayIsViewedOrOutsideTheFrontEnd) {
    SetDefaultOptions();
    // Either condition alone must hold the write back, so each is tried by itself. The last write,
    // with both lifted, shows that nothing else was stopping it.
    gDisableConfig = 1;
    UpdateSavedOptions();
    EXPECT_FALSE(HasDoc("config.dat"));
    gDisableConfig = 0;
    gDoFrontend = 0;
    UpdateSavedOptions();
    EXPECT_FALSE(HasDoc("config.dat"));
    gDoFrontend = 1;
    UpdateSavedOptions();
    EXPECT_TRUE(HasDoc("config.dat"));
}

TEST_F(Options, UpdateFillsTheRecordAndItsHeader) {
    SetDefaultOptions();
    gMusicVolume = 0.5f;
    UpdateSavedOptions();
    // The write also leaves the record and header in config_data and config_header, and the sum
    // held in memory must equal the one at file offset 4.
    EXPECT_EQ(config_data.music_volume, 0.5f);
    EXPECT_EQ(config_data.joystick_device, 0);
    EXPECT_EQ(config_header.magic, 0x93587031u);
    const Bytes file = ReadDoc("config.dat");
    EXPECT_EQ(config_header.checksum, Get32(file, 4));
}

// A slider's steps are written once, with the bytes an immediate write gives.
TEST_F(Options, DeferredChangesAreWrittenOnceAtTheScreensClose) {
    SetDefaultOptions();
    UpdateSavedOptions();
    const Bytes before = ReadDoc("config.dat");
    for (float v : {0.9f, 0.8f, 0.7f}) {
        gMusicVolume = v;
        DeferSavedOptions();
        // Each step changes the global but must leave the file's bytes as they were; only the
        // pending mark records that a write is owed.
        EXPECT_EQ(ReadDoc("config.dat"), before);
    }
    EXPECT_EQ(SavedOptionsPending(), 1);
    FlushSavedOptions();
    EXPECT_EQ(SavedOptionsPending(), 0);
    const Bytes flushed = ReadDoc("config.dat");
    // An immediate write of the same globals must give the same bytes, so putting a write off
    // changes when it happens and not what is stored.
    UpdateSavedOptions();
    EXPECT_EQ(ReadDoc("config.dat"), flushed);
    CONFIG_DATA back{};
    ASSERT_TRUE(ParseOptionsFile(flushed, back, nullptr));
    EXPECT_EQ(back.music_volume, 0.7f);

    // Nothing deferred: the close writes nothing.
    std::remove(Doc("config.dat").c_str());
    FlushSavedOptions();
    EXPECT_FALSE(HasDoc("config.dat"));
}

TEST_F(Options, ALoadWritesADeferredChangeFirst) {
    SetDefaultOptions();
    UpdateSavedOptions();
    gMusicVolume = 0.4f;
    DeferSavedOptions();
    // The file still holds volume 1.0 here. If the load read it before writing the deferred
    // change, the 0.4 would be lost.
    ASSERT_EQ(LoadSavedOptions(), 1);
    EXPECT_EQ(gMusicVolume, 0.4f);
    EXPECT_EQ(SavedOptionsPending(), 0);
}

TEST_F(Options, DetailPresetsSetTheirTable) {
    struct Case {
        int preset;
        int32_t from1, from2, ultra;
        float mirror, far_clip;
        int32_t pedestrians, traffic;
    };
    // The columns follow the preset at which a group of switches comes on: from1 at preset 1,
    // from2 at preset 2 and ultra at preset 3. Map and shadows are on in all four. Running the
    // presets upwards also shows each one replacing the clips and counts of the one before.
    const Case cases[] = {{0, 0, 0, 0, 15000.0f, 15000.0f, 4, 16},
                          {1, 1, 0, 0, 15000.0f, 30000.0f, 8, 32},
                          {2, 1, 1, 0, 30000.0f, 45000.0f, 16, 48},
                          {3, 1, 1, 1, 42000.0f, 45000.0f, 32, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        SetDetailLevel(c.preset, 0);
        EXPECT_EQ(gDrawMap, 1);
        EXPECT_EQ(gDrawShadows, 1);
        for (int32_t v : {gDoShinyCars, gDoMultiColouredCars, gDoDebris, gDoDetailedShadows, gDoSmoke,
                          gDoTexturedTyreTracks, gDoTyreTracks})
            EXPECT_EQ(v, c.from1);
        for (int32_t v : {gDoRearViewMirror, DrawSubmergedObjects, gDoLensFlare, gDoLightFlare, gRealTimeLights,
                          gFogAllowed})
            EXPECT_EQ(v, c.from2);
        EXPECT_EQ(gUltraLamps, c.ultra);
        EXPECT_EQ(mirror_far_clip, c.mirror);
        EXPECT_EQ(frustrum_far_clip, c.far_clip);
        EXPECT_EQ(max_pedestrians, c.pedestrians);
        EXPECT_EQ(gTrafficDensity, c.traffic);
    }
}

TEST_F(Options, APresetWithTheCountFlagKeepsTheCountsAndAnotherNumberChangesNothing) {
    max_pedestrians = 5;
    gTrafficDensity = 21;
    // With the flag at 0, preset 2 would set 16 pedestrians and traffic 48. With it at 1 the clip
    // distances still change, but 5 and 21 stay.
    SetDetailLevel(2, 1);
    EXPECT_EQ(mirror_far_clip, 30000.0f);
    EXPECT_EQ(max_pedestrians, 5);
    EXPECT_EQ(gTrafficDensity, 21);
    // Each of the four presets turns the map on, so a map switch still at 0 shows that 4 and -1
    // were ignored.
    gDrawMap = 0;
    SetDetailLevel(4, 0);
    SetDetailLevel(-1, 0);
    EXPECT_EQ(gDrawMap, 0);
    EXPECT_EQ(max_pedestrians, 5);
}

TEST_F(Options, PerGameVariablesAreReset) {
    // Every variable starts at a value other than the one the reset gives it, so one that the
    // reset skips will fail its check.
    ChaseCarPalette = MissionNumber = gCopRespawnTime = gDoTraining = ChaseCarType = gNoCops = 3;
    gNoPedestrians = gMissionRecording = gMissionReplaying = gPlayerForceDamage = gDoDawn = gDoDusk = 1;
    gUserCheatsEnabled = gDoLightFlare = gDoPlayerHeadlight = do_plug = gSinking = gDarkNight = 1;
    TestTrail = SaveTrail = TrailSpacing = TrailStarted = gDoRave = gDisableDenting = gRamChaseMode = 1;
    // These five go the other way: they start at 0 because the reset turns them on.
    gUseCopModel = gSoundEnable = gDisableText = gRememberSubtitls = gBannerMessageEnabled = 0;
    gNight = gDoRain = gDoLightning = 1;
    do_fogging = 1;
    exit_flag = 3;   // a restart keeps its weather
    ResetGameVariables();
    for (int32_t v : {ChaseCarPalette, MissionNumber, gCopRespawnTime, gDoTraining, ChaseCarType, gNoCops,
                      gNoPedestrians, gMissionRecording, gMissionReplaying, gPlayerForceDamage, gDoDawn, gDoDusk,
                      gUserCheatsEnabled, gDoLightFlare, gDoPlayerHeadlight, do_plug, gSinking, gDarkNight,
                      TestTrail, SaveTrail, TrailSpacing, TrailStarted, gDoRave, gDisableDenting, gRamChaseMode})
        EXPECT_EQ(v, 0);
    for (int32_t v : {gUseCopModel, gSoundEnable, gDisableText, gRememberSubtitls, gBannerMessageEnabled})
        EXPECT_EQ(v, 1);
    EXPECT_EQ(gNight, 1);
    EXPECT_EQ(do_fogging, 1);
    // With exit_flag back at 0, the same call must also clear night, rain, lightning and fog.
    // gDarkNight is not part of that exception; it was already cleared by the first reset.
    exit_flag = 0;
    ResetGameVariables();
    EXPECT_EQ(gNight, 0);
    EXPECT_EQ(gDoRain, 0);
    EXPECT_EQ(gDoLightning, 0);
    EXPECT_EQ(do_fogging, 0);
}

}  // namespace
