/*
 * Moves the option globals to and from the profile's options file. Saving gathers the globals and
 * a few settings held by the touch, sound and orientation layers into a CONFIG_DATA, writes it
 * field by field behind a magic and check sum, and stores the bytes. Loading runs the other way:
 * read, validate into a scratch record, then apply it to the globals and tell the layers that keep
 * their own copy. WriteRecord, ReadRecord, RecordFromGlobals and ApplyRecord must change together
 * when a field does. Defaults take the place of a file that is missing or fails validation. The
 * small state `s` links deferred changes to the next write and remembers whether defaults have
 * been set in this run.
 */
#include "saves/options.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/hud/touch_state.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/chase.h"
#include "Game/replay/replay.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/startup.h"
#include "Game/sound/game_sound.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/pedestrians.h"
#include "Game/world/weather.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/vomix_sdl.h"
#include "menus/cheats.h"
#include "saves/game_data.h"
#include "saves/profiles.h"
#include "saves/store_files.h"

namespace {
constexpr int kDefaultControlScheme = 5;   // touch buttons
constexpr int kDefaultOrientation = 4;
constexpr float kRepairedVolume = 0.5f;
// Larger than any options file: a bigger one is refused before it is read.
constexpr size_t kOptionsReadLimit = 4096;

// State of the module that is not an option and is never stored. The initialisers are the
// start-of-run values, and ResetOptionsModule relies on them by assigning an empty value.
struct OptionsState {
    bool first_defaults = true;   // the next SetDefaultOptions is the run's first
    bool deferred = false;        // a change waits for FlushSavedOptions
} s;

// Of the first edition's display-mode table only mode 2 is known (640 x 480); nothing on this
// platform draws at the wanted size, so another mode leaves it as it was.
void ApplyDisplayMode(int mode) {
    if (mode != 2) return;
    wanted_display_width = 640;
    wanted_display_height = 480;
}

// Tells the touch layer the control scheme, as live input does.
void AnnounceControlScheme(int scheme) {
    // The scheme number travels in the command's x, which is why it is narrowed to 16 bits. Both a
    // loaded record and the defaults come through here, so the touch layer hears of a new scheme
    // in one way.
    TouchCommand command{};
    command.command = TouchCommandSwitchControlScheme;
    command.x = int16_t(scheme);
    AcceptTouchCommand(&command, 0);
}

// No option global holds the scheme, so a save asks the touch layer. With no current touch state,
// the scheme of mainTouchState is used.
int CurrentControlScheme() {
    const TouchState* state = TouchState_GetCurrentConst();
    return state ? state->scheme : mainTouchState.scheme;
}

// A volume of the record is used as a gain: below 0, above 1 and not a number at all (a NaN
// compares false with both bounds) become 0.5.
float RepairVolume(float v) { return (v >= 0.0f && v <= 1.0f) ? v : kRepairedVolume; }

// The order of the writes is the file format. Running offsets: four words end at 16, the 22 + 12 +
// 2 raw bytes at 52, fifteen words at 112, two floats at 120, four single bytes at 124, three
// floats at 136, seventeen words at 204, and so on to 348. ReadRecord must take the same fields in
// the same order and widths.
void WriteRecord(ByteWriter& w, const CONFIG_DATA& c) {
    w.s32le(c.display_device);
    w.s32le(c.display_mode);
    w.s32le(c.display_depth);
    w.s32le(c.input_device);
    w.bytes(c.user_keys, sizeof c.user_keys);
    w.bytes(c.joy_set, sizeof c.joy_set);
    w.bytes(c.pad50, sizeof c.pad50);
    // Each list is written from left to right, so the order of its names is the order in the file.
    // Moving a name here without moving it in ReadRecord swaps two settings while the size and
    // check sum still match.
    for (int32_t v : {c.joystick_device, c.draw_shadows, c.do_smoke, c.do_debris, c.rear_view_mirror,
                      c.textured_tyre_tracks, c.tyre_tracks, c.shiny_cars, c.lens_flare, c.light_flare,
                      c.submerged_objects, c.draw_map, c.allow_sounds, c.use_cd_audio, c.use_doppler})
        w.s32le(v);
    w.f32le(c.master_volume);
    w.f32le(c.music_volume);
    w.u8(c.cities_open);
    w.u8(c.joy_is_analogue);
    w.u8(c.joy_dead_zone);
    w.u8(c.night_brightness);
    w.f32le(c.far_clip);
    w.f32le(c.mirror_far_clip);
    w.f32le(c.screen_scale);
    for (int32_t v : {c.max_pedestrians, c.force_feedback, c.real_time_lights, c.fog_allowed, c.detailed_shadows,
                      c.multi_coloured_cars, c.allow_fmv, c.autobrake, c.difficulty, c.interpolation,
                      c.auto_interpolation, c.max_frame_skip, c.detail_level, c.ultra_lamps, c.mixer_bits,
                      c.mixer_frequency, c.speaker_mode})
        w.s32le(v);
    for (int32_t v : c.cheats_allowed) w.s32le(v);
    for (int32_t v : {c.traffic_density, c.sound_hardware, c.sound_compatability, c.use_eax, c.triple_buffer,
                      c.emulate_8bit, c.car_camera_view, c.language, c.camera_number, c.control_scheme})
        w.s32le(v);
    for (int32_t v : c.cheat_flags) w.s32le(v);
    w.f32le(c.sound_master_volume);
    for (int32_t v : {c.subtitles, c.orientation, c.sound_enable, c.user_cheats_enabled, c.banner_messages})
        w.s32le(v);
}

// Mirror of WriteRecord. The lists hold pointers because the loop has to store into the record,
// where the writer only needed values. Nothing is checked here: ParseOptionsFile asks the reader
// afterwards whether it ran short, and judges the ranges.
void ReadRecord(ByteReader& r, CONFIG_DATA& c) {
    c.display_device = r.s32le();
    c.display_mode = r.s32le();
    c.display_depth = r.s32le();
    c.input_device = r.s32le();
    r.bytes(c.user_keys, sizeof c.user_keys);
    r.bytes(c.joy_set, sizeof c.joy_set);
    r.bytes(c.pad50, sizeof c.pad50);
    for (int32_t* v : {&c.joystick_device, &c.draw_shadows, &c.do_smoke, &c.do_debris, &c.rear_view_mirror,
                       &c.textured_tyre_tracks, &c.tyre_tracks, &c.shiny_cars, &c.lens_flare, &c.light_flare,
                       &c.submerged_objects, &c.draw_map, &c.allow_sounds, &c.use_cd_audio, &c.use_doppler})
        *v = r.s32le();
    c.master_volume = r.f32le();
    c.music_volume = r.f32le();
    c.cities_open = r.u8();
    c.joy_is_analogue = r.u8();
    c.joy_dead_zone = r.u8();
    c.night_brightness = r.u8();
    c.far_clip = r.f32le();
    c.mirror_far_clip = r.f32le();
    c.screen_scale = r.f32le();
    for (int32_t* v : {&c.max_pedestrians, &c.force_feedback, &c.real_time_lights, &c.fog_allowed,
                       &c.detailed_shadows, &c.multi_coloured_cars, &c.allow_fmv, &c.autobrake, &c.difficulty,
                       &c.interpolation, &c.auto_interpolation, &c.max_frame_skip, &c.detail_level,
                       &c.ultra_lamps, &c.mixer_bits, &c.mixer_frequency, &c.speaker_mode})
        *v = r.s32le();
    for (int32_t& v : c.cheats_allowed) v = r.s32le();
    for (int32_t* v : {&c.traffic_density, &c.sound_hardware, &c.sound_compatability, &c.use_eax, &c.triple_buffer,
                       &c.emulate_8bit, &c.car_camera_view, &c.language, &c.camera_number, &c.control_scheme})
        *v = r.s32le();
    for (int32_t& v : c.cheat_flags) v = r.s32le();
    c.sound_master_volume = r.f32le();
    for (int32_t* v : {&c.subtitles, &c.orientation, &c.sound_enable, &c.user_cheats_enabled, &c.banner_messages})
        *v = r.s32le();
}

// The record of the option globals as they stand.
CONFIG_DATA RecordFromGlobals() {
    // Zeroed first, because pad50 is never assigned below yet is written to the file and counted
    // in the check sum. The same settings therefore give the same bytes each time.
    CONFIG_DATA c{};
    c.display_device = current_display_device;
    c.display_mode = current_display_mode;
    c.display_depth = current_display_depth;
    c.input_device = InputDevice;
    // The sizes are those of the record's fields, 22 and 12 bytes, so the global arrays must be at
    // least that long.
    std::memcpy(c.user_keys, UserKeys, sizeof c.user_keys);
    std::memcpy(c.joy_set, JoySet, sizeof c.joy_set);
    c.joystick_device = 0;
    c.draw_shadows = gDrawShadows;
    c.do_smoke = gDoSmoke;
    c.do_debris = gDoDebris;
    c.rear_view_mirror = gDoRearViewMirror;
    c.textured_tyre_tracks = gDoTexturedTyreTracks;
    c.tyre_tracks = gDoTyreTracks;
    c.shiny_cars = gDoShinyCars;
    c.lens_flare = gDoLensFlare;
    c.light_flare = gDoLightFlare;
    c.submerged_objects = DrawSubmergedObjects;
    c.draw_map = gDrawMap;
    c.allow_sounds = gAllowSounds;
    c.use_cd_audio = gUseCDAudio;
    c.use_doppler = gUseDoppler;
    c.master_volume = gMasterVolume;
    c.music_volume = gMusicVolume;
    // This count and the night brightness have one byte each in the record, so only values from 0
    // to 255 come back as they were.
    c.cities_open = uint8_t(gNumCitiesOpen);
    c.joy_is_analogue = JoyIsAnalogue;
    c.joy_dead_zone = JoyDeadZone;
    c.night_brightness = uint8_t(gNightBrightness);
    c.far_clip = frustrum_far_clip;
    c.mirror_far_clip = mirror_far_clip;
    c.screen_scale = screen_scale;
    c.max_pedestrians = max_pedestrians;
    c.force_feedback = gUseForceFeedback;
    c.real_time_lights = gRealTimeLights;
    c.fog_allowed = gFogAllowed;
    c.detailed_shadows = gDoDetailedShadows;
    c.multi_coloured_cars = gDoMultiColouredCars;
    c.allow_fmv = gAllowFMV;
    c.autobrake = gAutobrake;
    c.difficulty = gDifficulty;
    c.interpolation = gDoInterpolation;
    c.auto_interpolation = gDoAutoInterpolation;
    c.max_frame_skip = max_frame_skip;
    c.detail_level = gDetailLevel;
    c.ultra_lamps = gUltraLamps;
    c.mixer_bits = gAudioMixerBits;
    c.mixer_frequency = gAudioMixerFreq;
    c.speaker_mode = gAudioSpeakerMode;
    std::memcpy(c.cheats_allowed, gCheatsAllowed, sizeof c.cheats_allowed);
    c.traffic_density = gTrafficDensity;
    c.sound_hardware = gSoundHardware;
    c.sound_compatability = gSoundCompatability;
    c.use_eax = gUseEAX;
    c.triple_buffer = lTripleBuffer;
    c.emulate_8bit = lEmulate8Bit;
    c.car_camera_view = CARcameraview;
    c.language = gLanguage;
    c.camera_number = icameraNmb;
    c.control_scheme = CurrentControlScheme();
    std::memcpy(c.cheat_flags, gCheatFlags, sizeof c.cheat_flags);
    // Like the control scheme above and the orientation below, this is asked of the layer that
    // holds it and not read from an option global.
    c.sound_master_volume = CSoundManager_GetMasterVolume();
    c.subtitles = gRememberSubtitls;
    c.orientation = GetGameOrientation();
    c.sound_enable = gSoundEnable;
    c.user_cheats_enabled = gUserCheatsEnabled;
    c.banner_messages = gBannerMessageEnabled;
    return c;
}

// Every field to its global, with the load's particular rules, then the repairs, then the sound
// back end is told the result.
void ApplyRecord(const CONFIG_DATA& c) {
    current_display_device = c.display_device;
    current_display_mode = c.display_mode;
    current_display_depth = c.display_depth;
    InputDevice = 0;   // whatever the file says; the joystick device word is not read
    std::memcpy(UserKeys, c.user_keys, sizeof UserKeys);
    // The working key set is made equal to the player's stored keys. This has to follow the copy
    // into UserKeys, or it would take the keys from before the load.
    std::memcpy(KeySet, UserKeys, sizeof KeySet);
    std::memcpy(JoySet, c.joy_set, sizeof JoySet);
    gDrawShadows = c.draw_shadows;
    gDoSmoke = c.do_smoke;
    gDoDebris = c.do_debris;
    gDoRearViewMirror = c.rear_view_mirror;
    gDoTexturedTyreTracks = c.textured_tyre_tracks;
    gDoTyreTracks = c.tyre_tracks;
    gDoShinyCars = c.shiny_cars;
    gDoLensFlare = c.lens_flare;
    gDoLightFlare = c.light_flare;
    DrawSubmergedObjects = c.submerged_objects;
    gDrawMap = c.draw_map;
    gAllowSounds = c.allow_sounds;
    gUseCDAudio = c.use_cd_audio;
    gUseDoppler = c.use_doppler;
    gMasterVolume = c.master_volume;
    gMusicVolume = c.music_volume;
    gNumCitiesOpen = c.cities_open;
    JoyIsAnalogue = c.joy_is_analogue;
    JoyDeadZone = c.joy_dead_zone;
    gNightBrightness = c.night_brightness;
    frustrum_far_clip = c.far_clip;
    mirror_far_clip = c.mirror_far_clip;
    screen_scale = c.screen_scale;
    max_pedestrians = c.max_pedestrians;
    gUseForceFeedback = c.force_feedback;
    gRealTimeLights = c.real_time_lights;
    gFogAllowed = c.fog_allowed;
    gDoDetailedShadows = c.detailed_shadows;
    gDoMultiColouredCars = c.multi_coloured_cars;
    gAllowFMV = c.allow_fmv;
    gAutobrake = c.autobrake;
    gDifficulty = c.difficulty;
    gDoInterpolation = c.interpolation;
    gDoAutoInterpolation = c.auto_interpolation;
    max_frame_skip = c.max_frame_skip;
    gDetailLevel = c.detail_level;
    gUltraLamps = c.ultra_lamps;
    gAudioMixerBits = c.mixer_bits;
    gAudioMixerFreq = c.mixer_frequency;
    gAudioSpeakerMode = c.speaker_mode;
    std::memcpy(gCheatsAllowed, c.cheats_allowed, sizeof c.cheats_allowed);
    gTrafficDensity = c.traffic_density;
    gSoundHardware = c.sound_hardware;
    gSoundCompatability = c.sound_compatability;
    gUseEAX = c.use_eax;
    lTripleBuffer = c.triple_buffer;
    lEmulate8Bit = c.emulate_8bit;
    // A training demonstration keeps the camera views its recording set.
    if (!gbGameDemo) cameraview = CARcameraview = uint8_t(c.car_camera_view);
    gLanguage = c.language;
    icameraNmb = c.camera_number;
    AnnounceControlScheme(c.control_scheme);
    std::memcpy(gCheatFlags, c.cheat_flags, sizeof c.cheat_flags);
    gRememberSubtitls = c.subtitles;
    SetGameOrientation(c.orientation);
    gSoundEnable = c.sound_enable;
    // Muting is the inverse of the switch: gSoundEnable 0 mutes, any other value lets sound
    // through.
    alSoundSetMuted(gSoundEnable == 0);
    gUserCheatsEnabled = c.user_cheats_enabled;
    gBannerMessageEnabled = c.banner_messages;
    // The pack number goes to the string engine unchecked; ParseOptionsFile has already refused a
    // language outside 0 to 5.
    SetCurrentStringMngPack(gLanguage);
    // The sound manager's volume is a gain like the two below and gets the same repair.
    CSoundManager_SetMasterVolume(RepairVolume(c.sound_master_volume));
    ApplyDisplayMode(current_display_mode);

    // The stored index may come from a run with more sound devices than there are now. With
    // num_soundcards 2, a stored 2 falls back to device 0 and a stored 1 stays.
    if (gSoundHardware >= num_soundcards) gSoundHardware = 0;
    // The repairs change the globals only. LoadSavedOptions has already copied the record to
    // config_data, which keeps the file's values until the next write fills it from the repaired
    // globals.
    gMasterVolume = RepairVolume(gMasterVolume);
    gMusicVolume = RepairVolume(gMusicVolume);
    // Bits and frequency are repaired separately: 24 bits at 44100 becomes 8 bits at 44100, and 16
    // bits at 22050 becomes 16 bits at 11025.
    if (gAudioMixerBits != 16 && gAudioMixerBits != 8) gAudioMixerBits = 8;
    if (gAudioMixerFreq != 44100 && gAudioMixerFreq != 11025) gAudioMixerFreq = 11025;

    // These calls come after the repairs, so that the back end is not handed a volume or format
    // from the file that has just been replaced.
    SetEffectsVolume(gMasterVolume);
    SetSoundFormat(gAudioMixerBits, gAudioMixerFreq);
    SetSpeakerMode(gAudioSpeakerMode);
}

// The detail switches of presets 0 to 3 (the caller checks the number).
void ApplyPreset(int preset, bool counts) {
    // The tables have one entry per preset and are indexed directly, so a preset outside 0 to 3
    // would read past them.
    static constexpr float kMirrorClip[] = {15000.0f, 15000.0f, 30000.0f, 42000.0f};
    static constexpr float kFarClip[] = {15000.0f, 30000.0f, 45000.0f, 45000.0f};
    static constexpr int32_t kPedestrians[] = {4, 8, 16, 32};
    static constexpr int32_t kTraffic[] = {16, 32, 48, 64};
    // Switches that come on from preset 1 and from preset 2 upwards. Preset 1 gives 1 and 0, so
    // smoke and tyre tracks are on but the mirror, fog and flares are off; preset 2 gives 1 and 1;
    // only preset 3 adds the ultra lamps. gDetailLevel itself is not set here.
    const int32_t from1 = preset >= 1 ? 1 : 0, from2 = preset >= 2 ? 1 : 0;
    gDrawMap = gDrawShadows = 1;
    gDoShinyCars = gDoMultiColouredCars = gDoDebris = gDoDetailedShadows = from1;
    gDoSmoke = gDoTexturedTyreTracks = gDoTyreTracks = from1;
    gDoRearViewMirror = DrawSubmergedObjects = gDoLensFlare = gDoLightFlare = from2;
    gRealTimeLights = gFogAllowed = from2;
    gUltraLamps = preset == 3 ? 1 : 0;
    mirror_far_clip = kMirrorClip[preset];
    frustrum_far_clip = kFarClip[preset];
    // Without `counts` the pedestrian and traffic numbers keep their present values, whichever
    // preset is applied.
    if (counts) {
        max_pedestrians = kPedestrians[preset];
        gTrafficDensity = kTraffic[preset];
    }
}
}  // namespace

std::vector<uint8_t> SerialiseOptionsFile(const CONFIG_DATA& record) {
    // The record is serialised on its own first, because the header in front of it carries the
    // check sum of exactly these bytes.
    ByteWriter body;
    WriteRecord(body, record);
    ByteWriter w;
    w.u32le(kOptionsMagic);
    w.u32le(SaveChecksum(body.data()));
    w.bytes(body.data().data(), body.size());
    return w.take();
}

bool ParseOptionsFile(std::span<const uint8_t> bytes, CONFIG_DATA& out, std::string* why) {
    // Stores the reason when the caller wants one (`why` may be null) and yields the false that
    // each failed check returns.
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // The exact size is tested before anything is read, so the header and record reads below stay
    // inside the bytes.
    if (bytes.size() != kOptionsFileBytes)
        return fail(std::to_string(bytes.size()) + " bytes where an options file has " + std::to_string(kOptionsFileBytes));
    ByteReader r(bytes);
    const uint32_t magic = r.u32le();
    const uint32_t checksum = r.u32le();
    if (magic != kOptionsMagic) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", magic);
        return fail(std::string("not an options file (magic ") + hex + ")");
    }
    // The sum covers what is left after the two header words, which is the 348 record bytes. It
    // has to be taken before ReadRecord moves the reader on.
    const uint32_t sum = SaveChecksum(r.rest());
    if (sum != checksum)
        return fail("check sum " + std::to_string(sum) + " does not match the stored " + std::to_string(checksum));
    // Decoded into a local record and copied to `out` only after the last check, so a caller's
    // record is never left half filled.
    CONFIG_DATA c{};
    ReadRecord(r, c);
    if (!r.ok()) return fail("short record");
    if (c.language < 0 || c.language >= kLanguagePacks) return fail("language " + std::to_string(c.language) + " out of range");
    if (c.detail_level < 0 || c.detail_level >= kDetailLevels)
        return fail("detail level " + std::to_string(c.detail_level) + " out of range");
    out = c;
    return true;
}

void UpdateSavedOptions() {
    // Cleared before the test below, so a deferred change does not stay pending when writing is
    // switched off.
    s.deferred = false;
    if (!gDoFrontend || gDisableConfig) return;
    config_data = RecordFromGlobals();
    const std::vector<uint8_t> bytes = SerialiseOptionsFile(config_data);
    // The header kept in memory gets its sum from the finished file with the header bytes skipped,
    // the same bytes SerialiseOptionsFile summed.
    config_header = {kOptionsMagic, SaveChecksum(std::span(bytes).subspan(kSaveHeaderBytes))};
    WriteStoreFile(ProfileFilePath(kOptionsFile).c_str(), bytes);
}

int LoadSavedOptions() {
    // Must come before anything touches the globals: the pending change exists only there, and
    // both the record and the defaults would overwrite it.
    FlushSavedOptions();
    const std::string path = ProfileFilePath(kOptionsFile);
    std::vector<uint8_t> bytes;
    const StoreRead read = ReadStoreFile(path.c_str(), kOptionsReadLimit, bytes);
    if (read == StoreRead::kMissing) {
        SetDefaultOptions();
        UpdateSavedOptions();   // a new profile (or a first start) gets its file at once
        return 0;
    }
    CONFIG_DATA record{};
    std::string why;
    if (read == StoreRead::kRefused || !ParseOptionsFile(bytes, record, &why)) {
        // Only a file that was read but failed to parse is handed on here. For kRefused the parse
        // is skipped, so `why` is still empty.
        if (read == StoreRead::kRead) RefuseStoreFile(path.c_str(), why, "the default options are used");
        SetDefaultOptions();
        return 0;
    }
    config_data = record;
    ApplyRecord(record);
    return 1;
}

// Options not assigned in this function or by ApplyPreset, such as gNightBrightness, icameraNmb
// and gTrafficDensity, keep the values they have at the call.
void SetDefaultOptions() {
    current_display_mode = 2;
    ApplyDisplayMode(2);
    InputDevice = 0;
    std::memcpy(KeySet, DefaultKeySet, sizeof KeySet);
    std::memcpy(UserKeys, DefaultKeySet, sizeof UserKeys);
    std::memcpy(JoySet, DefaultJoySet, sizeof JoySet);

    gAllowSounds = 1;
    gUseCDAudio = 1;
    gUseDoppler = 1;
    gMasterVolume = 1.0f;
    gMusicVolume = 1.0f;
    gNumCitiesOpen = 2;
    screen_scale = 1.0f;
    gUseForceFeedback = 0;
    gAllowFMV = 1;
    gAutobrake = 1;
    gDifficulty = 1;
    gDoInterpolation = 1;
    gDoAutoInterpolation = 1;
    max_frame_skip = 1;
    gAudioMixerBits = 8;
    gAudioMixerFreq = 11025;
    gAudioSpeakerMode = 0;
    gRememberSubtitls = 1;
    gBannerMessageEnabled = 1;
    std::memset(gCheatsAllowed, 0, sizeof gCheatsAllowed);
    std::memset(gCheatFlags, 0, sizeof gCheatFlags);
    gUserCheatsEnabled = 0;
    // Only the first defaults of a run reset the language. Later ones, for instance for a profile
    // without a file, keep the language in use.
    if (s.first_defaults) {
        s.first_defaults = false;
        gFirstStartLaguage = 1;   // the string engine then takes the device's language
        gLanguage = 0;
    }
    SetGameOrientation(kDefaultOrientation);
    CSoundManager_SetMasterVolume(1.0f);
    // The sound switch keeps its value (it is no default option); the output follows it.
    alSoundSetMuted(gSoundEnable == 0);
    AnnounceControlScheme(kDefaultControlScheme);
    // The default detail switches are those of preset 1; its counts stay as they are.
    ApplyPreset(1, false);
}

void SetDetailLevel(int preset, int count_flag) {
    // The guard protects the four-entry tables of ApplyPreset. It also means that level 4, custom,
    // leaves the switches as the player set them.
    if (preset < 0 || preset > 3) return;
    // The flag is inverted: SetDetailLevel(2, 0) also sets 16 pedestrians and traffic 48, while
    // SetDetailLevel(2, 1) changes only the switches and clip distances.
    ApplyPreset(preset, count_flag == 0);
}

void ResetGameVariables() {
    // Some of these, such as gUserCheatsEnabled and gDoLightFlare, are also stored options, as are
    // the sound, subtitle and banner switches set to 1 below. The load that follows puts the
    // player's values back; a save made in between would store the reset values instead.
    for (int32_t* v : {&ChaseCarPalette, &ghost_mode, &MissionNumber, &gCopRespawnTime, &gDoTraining, &gDoRave,
                       &ChaseCarType, &gDoChopper, &gRecordTraining, &gNoPedestrians, &gBuildKeyFrames, &gNoCops,
                       &gDisableDenting, &TrailSpacing, &TrailStarted, &TestTrail, &SaveTrail, &gUseBadGuyModel,
                       &gRamChaseMode, &gDoCrates, &gChaseModeHits, &gMissionRecording, &gPlayerCarDamage,
                       &gMissionReplaying, &gPlayerForceDamage, &gChaseModeHitsRequired, &gDoDawn, &gDoDusk,
                       &do_plug, &gUserCheatsEnabled, &gDoLightFlare, &gDoPlayerHeadlight})
        *v = 0;
    gDarkNight = 0;
    gMissionSetting = 0;
    gSinking = 0;
    for (int32_t* v : {&gUseCopModel, &gSoundEnable, &gDisableText, &gRememberSubtitls, &gBannerMessageEnabled})
        *v = 1;
    // A restart or a replay keeps the weather and the time of day it was set up with.
    if (exit_flag == 0) {
        gNight = 0;
        do_fogging = 0;
        gDoRain = 0;
        gDoLightning = 0;
    }
}

// Only a mark is set, no value is kept. The record is built from the globals when the flush comes,
// so ten steps of a slider cost one write holding the last position.
void DeferSavedOptions() { s.deferred = true; }

void FlushSavedOptions() {
    // UpdateSavedOptions clears the mark itself, so a second flush in a row does nothing.
    if (s.deferred) UpdateSavedOptions();
}

int SavedOptionsPending() { return s.deferred ? 1 : 0; }

// Assigning an empty value brings back the member initialisers, so first_defaults becomes true
// again, not false. The option globals are not touched.
void ResetOptionsModule() { s = {}; }
