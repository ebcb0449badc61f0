/*
 * Loads a mission's camera flight from a text file into control_points and flies the camera along
 * it, one fly-by frame per tick. InitialiseFlyBy clears the points, loads the file and sets the
 * start state. RunFlyBy then waits out the title, moves to the next segment when the frame counter
 * reaches a control point, and has SetCameraOnSpline write the camera globals. ScalarInterp turns
 * a frame into a curve parameter, and CatmullRom turns that into weights for four neighbouring
 * points. Segment and frame are kept in s, so InitialiseFlyBy has to come before the first
 * RunFlyBy.
 */
#include "Game/replay/flyby.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/quaternion.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/mission_record.h"
#include "Game/replay/camera_control.h"

FLYBY_POINT control_points[kFlyByPoints];
int32_t last_control_point = 0;
int32_t EndofFlyBy = 0;
int32_t FBflags = 0;
int32_t main_display_height = 0;
int32_t wide_screen_height = 0;
int32_t step_increase = 0;
int32_t title_fade = 0;
int32_t screen_fade = 0;
// The members run x, y, z, pad, w, so the trailing 1 is w and this is the identity rotation.
QUATERNION FBcamera_rotation = {0, 0, 0, 0, 1};
uint8_t camera_has_changed = 0;

namespace {

constexpr char kFlyByMagic[] = "KOLVEX Fly-By Text-file";
constexpr char kFlyByEnd[] = "End of Fly-By";
constexpr int kMagicRead = 30;        // the first line: at most 29 characters
constexpr int kLabelRead = 14;        // a label: at most 13 characters
constexpr int kBarTicks = 127;

struct FlyByState {
    int32_t id = 0;          // current segment: between points id and id + 1
    int32_t frame = 0;       // fly-by frame counter
    float zoom = 0.0f;       // zoom of the last spline evaluation
} s;

// Equal up to the end of the line (NUL, CR or LF ends either string).
bool SameLine(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const bool end_a = *a == 0 || *a == '\r' || *a == '\n';
        const bool end_b = *b == 0 || *b == '\r' || *b == '\n';
        // Both strings must end together; a line that is merely the beginning of the other does
        // not match.
        if (end_a || end_b) return end_a && end_b;
        if (*a != *b) return false;
    }
}

// Positions and zooms are world units, which must fit the integer world coordinates.
constexpr float kLargestCoordinate = 1.0e9f;
bool PointInRange(float x, float y, float z, float zoom) {
    for (float v : {x, y, z, zoom})
        if (!(std::fabs(v) <= kLargestCoordinate)) return false;   // NaN fails too
    return true;
}
// A rotation whose squared length is finite can be normalised.
bool RotationInRange(float w, float x, float y, float z) {
    const double squared = double(w) * w + double(x) * x + double(y) * y + double(z) * z;
    return std::isfinite(squared) && squared <= 1.0e30;
}

// The range test has to come first: with point 30 as the last one read, the flight reaches segment
// 30 and asks for point 32, past the array.
bool InUse(int point) { return point >= 0 && point < kFlyByPoints && (control_points[point].flags & 1); }

int FullHeight() { return main_display_height * 4096; }

// A mission's fly-by is optional: true (with a neutral log line) when its file does not exist.
// A file that exists but cannot be read is left to the loader, which logs it as a failure.
bool NoFlyByFile(const char* name) {
    const char* real = CorrectFileName(name, 1);
    struct stat st;
    // errno means something only after stat has failed, so it is tested last. Failures other than
    // a missing file return false and reach the loader.
    if (!real || stat(real, &st) == 0 || errno != ENOENT) return false;
    LogTextF("No fly-by for this mission (no file %s): the game starts at once", name);
    return true;
}

void EndFlight() {
    // 4096 units make a full turn and the mask wraps the sum: 4000 + 200 gives 104.
    current_camera_yangle = (gCameraAngle + car_data[0].heading) & 4095;
    wide_screen_height = FullHeight();
    EndofFlyBy = 1;
    FBflags = 0;
}

}  // namespace

int32_t FlyByFrame() { return s.frame; }
int32_t FlyBySegment() { return s.id; }

int LoadFlyByData(char* name) {
    if (!name) return 0;
    // The name buffer doubles as the line buffer, so keep the name for the log lines.
    char shown[kFlyByNameBytes];
    std::snprintf(shown, sizeof shown, "%s", name);
    FILE* f = InternalFOpen(name, 1, "r");
    if (!f) return LogFailure("LoadFlyByData: cannot open %s", shown);

    char* line = name;
    if (!std::fgets(line, kMagicRead, f) || !SameLine(line, kFlyByMagic)) {
        std::fclose(f);
        return LogFailure("LoadFlyByData: %s is not a fly-by file", shown);
    }
    int last = -1;
    for (;;) {
        // Skips blank lines before the label. fgets then takes at most 13 characters, exactly the
        // length of the end label, so the rest of the line stays for the next read.
        if (std::fscanf(f, " ") == EOF || !std::fgets(line, kLabelRead, f)) {
            std::fclose(f);
            return LogFailure("LoadFlyByData: %s ends before \"%s\"", shown, kFlyByEnd);
        }
        if (SameLine(line, kFlyByEnd)) break;
        int index = 0, frame = 0;
        float x, y, z, qw, qx, qy, qz, zoom;
        int read = std::fscanf(f, "%d\n", &index);
        read += std::fscanf(f, "  Position: %f, %f, %f\n", &x, &y, &z);
        read += std::fscanf(f, "  Rotation: %f, %f, %f, %f\n", &qw, &qx, &qy, &qz);
        read += std::fscanf(f, "  Zoom:     %f\n", &zoom);
        read += std::fscanf(f, "  Frame:    %d\n\n", &frame);
        // One index, three position values, four rotation values, zoom and frame make 10. A failed
        // fscanf adds less, so beyond this test the floats are known to be set.
        if (read != 10) {
            std::fclose(f);
            return LogFailure("LoadFlyByData: %s has an incomplete block after point %d", shown, last);
        }
        if (index < 0 || index > kFlyByLastIndex) {
            std::fclose(f);
            return LogFailure("LoadFlyByData: %s names point %d, not 0 to %d", shown, index, kFlyByLastIndex);
        }
        // A number too large for a float reads as infinity: such a point (or one whose rotation
        // cannot be normalised, or a position off any map) would reach the camera as NaN.
        if (!PointInRange(x, y, z, zoom) || !RotationInRange(qw, qx, qy, qz)) {
            std::fclose(f);
            return LogFailure("LoadFlyByData: %s point %d holds a number out of range", shown, index);
        }
        FLYBY_POINT& p = control_points[index];
        p.position = {x, y, z, 0.0f};
        // The file gives w first, whereas the struct keeps it last, after the pad.
        p.rotation = {qx, qy, qz, 0.0f, qw};
        p.zoom = zoom;
        p.frame = frame;
        p.flags |= 1;
        last = index;
    }
    std::fclose(f);
    if (last < 0) return LogFailure("LoadFlyByData: %s holds no points", shown);
    // Copies the in-use flag and the frame too. The flag lets the segment ending at the last point
    // pass the InUse test; the equal frame is the f2 == f1 case in ScalarInterp. The index limit
    // of 30 keeps last + 1 inside the array.
    control_points[last + 1] = control_points[last];
    last_control_point = last + 1;
    return 1;
}

void InitialiseFlyBy() {
    EndofFlyBy = 0;
    FlyBy = 1;
    // The loader only sets in-use bits, so without this, points of an earlier flight would
    // lengthen a shorter one.
    for (FLYBY_POINT& p : control_points) p.flags = 0;
    FBflags = 0;
    char name[kFlyByNameBytes] = "";
    // The profile's variant of the name (CAMERA_HOOKS, with the camera's keys).
    if (CameraHooks().mission_file_name) CameraHooks().mission_file_name(name);
    // The loader must come last: it reads its lines into name and so destroys the file name.
    if (!name[0] || NoFlyByFile(name) || !LoadFlyByData(name)) {
        FlyBy = 0;
        return;
    }
    // The flight starts at point 1; point 0 only shapes the curve's start.
    s.frame = control_points[1].frame;
    camera_position = control_points[1].position;
    s.id = 1;
    main_display_height = display_height;
    FBflags |= 1;
    title_fade = 204;
    wide_screen_height = main_display_height * 3072;
    // 1/128 of the way from three quarters of the height to the full height. For a height of 480:
    // 15360 - 11520 = 3840, and 128 x 3840 = 491520, the difference between 480 x 4096 and 480 x
    // 3072.
    step_increase = main_display_height * 32 - ((main_display_height * 3072) >> 7);
}

void RunFlyBy() {
    // While the title shows, the frame counter stands still and the skip key is not read. From
    // 204, the fade reaches exactly 0 after 51 ticks.
    if (mission.message_ticks) {
        --mission.message_ticks;
        if (title_fade) title_fade -= 4;
        return;
    }
    if (ReadCameraKeys().skip || !InUse(s.id + 2)) {
        camera_has_changed = 1;
        EndFlight();
        return;
    }
    // A loop, not a single test, so that points sharing a frame are passed in one tick. Equality
    // is enough because the counter rises by one per tick.
    while (s.frame == control_points[s.id + 1].frame) {
        ++s.id;
        if (!InUse(s.id + 2)) {
            EndFlight();
            return;
        }
    }
    SetCameraOnSpline(s.frame, s.id);
    // Starts 127 frames before the last point. The flight ends on reaching that point's frame, so
    // 127 steps are made here and EndFlight supplies the last one.
    if (s.frame + kBarTicks >= control_points[last_control_point].frame) {
        wide_screen_height += step_increase;
        if (wide_screen_height > FullHeight()) wide_screen_height = FullHeight();
    }
    ++s.frame;
    screen_fade -= 2;
    if (screen_fade < 0) screen_fade = 0;
}

// Fits a cubic that is 0 at f0 and 1 at f1, with slope 2 / (f1 - fm1) at the start and 2 / (f2 -
// f0) at the end. Neighbouring segments thus agree on the slope at their shared point, and the
// camera passes it without a jump in speed. For frames 0, 100, 200, 300 the cubic and square terms
// vanish, and frame 150 gives 0.5.
void ScalarInterp(int frame, float* t, int fm1, int f0, int f1, int f2) {
    if (!t) return;
    const float x = float(frame - f0);
    const float d = float(f1 - f0);
    // A neighbour sharing its frame with the segment's end would give no spacing, so one as long
    // as this segment is assumed. The copied last point takes this path through b.
    const float e = fm1 == f0 ? -d : float(fm1 - f0);
    const float b = f2 == f1 ? 2.0f * d : float(f2 - f0);
    if (d == 0.0f || d == e || b == 0.0f) {   // an empty segment: nothing to blend
        *t = 0.0f;
        return;
    }
    const float M = 2.0f / (d - e);
    const float N = 2.0f * (b + d - e) / (b * (d - e));
    *t = ((3.0f - d * (M + N)) / (d * d)) * x * x + M * x + ((N * d - 2.0f) / (d * d * d)) * x * x * x;
}

namespace {
struct Weights {
    float m1, w0, w1, w2;
};
// Weights for the points before, at the start of, at the end of and after the segment; they add up
// to 1. t = 0 gives 0, 1, 0, 0 and t = 1 gives 0, 0, 1, 0, so the curve passes through its points.
// t = 0.5 gives -0.0625, 0.5625, 0.5625, -0.0625.
Weights CatmullRom(float t) {
    const float t2 = t * t, t3 = t2 * t;
    return {-0.5f * t3 + t2 - 0.5f * t, 1.5f * t3 - 2.5f * t2 + 1.0f, -1.5f * t3 + 2.0f * t2 + 0.5f * t,
            0.5f * t3 - 0.5f * t2};
}
}  // namespace

float FloatInterp(float t, float a, float b, float c, float d) {
    const Weights w = CatmullRom(t);
    return w.m1 * a + w.w0 * b + w.w1 * c + w.w2 * d;
}

void VectorInterp(float t, const VECTOR* a, const VECTOR* b, const VECTOR* c, const VECTOR* d, VECTOR* out) {
    if (!a || !b || !c || !d || !out) return;
    out->x = FloatInterp(t, a->x, b->x, c->x, d->x);
    out->y = FloatInterp(t, a->y, b->y, c->y, d->y);
    out->z = FloatInterp(t, a->z, b->z, c->z, d->z);
}

// The blend is not of unit length; a caller that wants a rotation must normalise it, as
// SetCameraOnSpline does with its own blend.
void QuaternionInterp(float t, const QUATERNION* a, const QUATERNION* b, const QUATERNION* c,
                      const QUATERNION* d, QUATERNION* out) {
    if (!a || !b || !c || !d || !out) return;
    out->x = FloatInterp(t, a->x, b->x, c->x, d->x);
    out->y = FloatInterp(t, a->y, b->y, c->y, d->y);
    out->z = FloatInterp(t, a->z, b->z, c->z, d->z);
    out->w = FloatInterp(t, a->w, b->w, c->w, d->w);
}

void SetCameraOnSpline(int frame, int i) {
    if (i < 1 || i + 2 >= kFlyByPoints) {
        LogTextF("SetCameraOnSpline: segment %d is not 1 to %d", i, kFlyByPoints - 3);
        return;
    }
    const FLYBY_POINT& pm1 = control_points[i - 1];
    const FLYBY_POINT& p0 = control_points[i];
    const FLYBY_POINT& p1 = control_points[i + 1];
    const FLYBY_POINT& p2 = control_points[i + 2];
    float t = 0.0f;
    ScalarInterp(frame, &t, pm1.frame, p0.frame, p1.frame, p2.frame);
    const Weights w = CatmullRom(t);

    QUATERNION q;
    q.x = w.m1 * pm1.rotation.x + w.w0 * p0.rotation.x + w.w1 * p1.rotation.x + w.w2 * p2.rotation.x;
    q.y = w.m1 * pm1.rotation.y + w.w0 * p0.rotation.y + w.w1 * p1.rotation.y + w.w2 * p2.rotation.y;
    q.z = w.m1 * pm1.rotation.z + w.w0 * p0.rotation.z + w.w1 * p1.rotation.z + w.w2 * p2.rotation.z;
    q.w = w.m1 * pm1.rotation.w + w.w0 * p0.rotation.w + w.w1 * p1.rotation.w + w.w2 * p2.rotation.w;
    q.pad = 0.0f;
    // Blending the components separately changes the length, and the matrix needs a unit
    // quaternion.
    NormQuaternion(&q);
    Quaternion2Matrix(&q, &camera_matrix);
    const auto& m = camera_matrix.m;
    // Arc_Tan gets integers here, so the matrix entries, at most about 1, are scaled up first;
    // unscaled they would be cut to 0 or 1.
    camera_angle.y = int16_t(Arc_Tan(int(-100000.0f * m[2][0]), int(100000.0f * m[2][2])));
    InvertMatrix(&camera_matrix, &inv_camera_matrix);

    s.zoom = w.m1 * pm1.zoom + w.w0 * p0.zoom + w.w1 * p1.zoom + w.w2 * p2.zoom;
    DIST = s.zoom;
    camera_position.x = w.m1 * pm1.position.x + w.w0 * p0.position.x + w.w1 * p1.position.x + w.w2 * p2.position.x;
    camera_position.y = w.m1 * pm1.position.y + w.w0 * p0.position.y + w.w1 * p1.position.y + w.w2 * p2.position.y;
    camera_position.z = w.m1 * pm1.position.z + w.w0 * p0.position.z + w.w1 * p1.position.z + w.w2 * p2.position.z;
    FBcamera_rotation = q;
}
