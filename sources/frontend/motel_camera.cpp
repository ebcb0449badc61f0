/*
 * Moves the motel scene's camera between numbered views along a spline through loaded control
 * points. MoveCameraTo copies the points of a route into sequence, with running frame numbers, and
 * FollowCameraPath then advances one frame per call, interpolating between the middle two of four
 * neighbouring nodes. The first and last node shape the curve but are not travelled, and num_nodes
 * holds the index of the last node, not the count. from_camera becomes the target as soon as a
 * glide starts, so it names the destination while gCameraMoving is 1.
 */
#include "frontend/motel_camera.h"

#include <cmath>
#include <cstdio>

#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/quaternion.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Game/shell/startup.h"
#include "frontend/motel_scene.h"

namespace {
// Each view: {kind (0 on a ring, 1 a close-up), the point it rests at, the ring point after it}.
struct View {
    uint8_t kind, point, next;
};
// Views 0 to 4 rest on the ring of 25, 5 to 9 are its close-ups, 10 to 13 use rings of 10 and 14
// to 16 a ring of 15. A ring's last point has 1 as its next.
constexpr View cplookup[kMotelViews] = {
    {0, 5, 6},  {0, 10, 11}, {0, 15, 16}, {0, 20, 21}, {0, 25, 1}, {1, 27, 0}, {1, 28, 1}, {1, 29, 2}, {1, 30, 3},
    {1, 26, 4}, {0, 5, 6},   {0, 10, 1},  {0, 5, 6},   {0, 10, 1}, {0, 5, 6},  {0, 10, 11}, {0, 15, 1},
};
// The view pairs that are moves in the ring's forward direction.
constexpr int camlookup[][2] = {{0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 0},   {0, 5},   {1, 6},   {2, 7},  {3, 8},
                                {4, 9},   {10, 11}, {11, 10}, {12, 13}, {13, 12}, {14, 15}, {15, 16}, {16, 14}};
constexpr int kSeamFrames = 30, kCloseUpFrames = 50;

bool ValidView(int view) { return view >= 0 && view < kMotelViews; }

float Dot(const QUATERNION& a, const QUATERNION& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }
// A quaternion and its negative are the same rotation, so the flip changes the way the
// interpolation takes, not the pose. It is done when the dot product with the previous node is
// negative, which keeps the turn on the shorter way round.
void Negate(QUATERNION& q) {
    q.w = -q.w;
    q.x = -q.x;
    q.y = -q.y;
    q.z = -q.z;
}

// A float as an int when it is a number inside the int range, else 0 (a damaged camera file must
// not reach a conversion whose result is undefined).
int IntInRange(float v) { return std::fabs(v) < 2.0e9f ? int(v) : 0; }

// The camera at a rotation, zoom and position.
void SetCamera(QUATERNION q, float zoom, const VECTOR& position) {
    // Interpolation can leave the quaternion off unit length, which would distort the matrix made
    // from it.
    NormQuaternion(&q);
    Quaternion2Matrix(&q, &camera_matrix);
    const auto& m = camera_matrix.m;
    // Scaling by 100000 keeps five decimals when the matrix entries become integers: 0.5 goes in
    // as 50000.
    camera_angle.y = int16_t(Arc_Tan(IntInRange(-100000.0f * m[2][0]), IntInRange(100000.0f * m[2][2])));
    InvertMatrix(&camera_matrix, &inv_camera_matrix);
    DIST = zoom;
    camera_position.x = position.x;
    camera_position.y = position.y;
    camera_position.z = position.z;
}

void LoadPoints(const char* format, int number) {
    char name[kFlyByNameBytes];
    std::snprintf(name, sizeof name, format, number);
    if (!LoadFlyByData(name)) DisplayErrorAndExit("Files missing, please reinstall");
}
}  // namespace

int32_t from_camera = 0, to_camera = 0;
int32_t gCameraMoving = 0;
int32_t motel_font_override = 0;
FLYBY_POINT sequence[kMotelPathNodes];
int32_t num_nodes = 0, local_node = 0, current_frame = 0;

void InitMotelCameras(int level) { LoadPoints("SCRIPTS\\FLYBY\\FLAT%d.FBZ", level); }

void ResetCamera() {
    num_nodes = 0;
    gCameraMoving = 0;
    current_frame = 0;
}

void FreeMotelCameras() {}   // nothing in the program allocates the buffer

void SetCameraAtView(int view) {
    if (!ValidView(view)) return;
    const FLYBY_POINT& p = control_points[cplookup[view].point];
    SetCamera(p.rotation, p.zoom, p.position);
}

void PlaceCameraAt(int view) { from_camera = view; }

void MoveCameraTo(int view) {
    if (!ValidView(view)) {
        LogTextF("MoveCameraTo: no view %d", view);
        return;
    }
    to_camera = view;
    // Already at or bound for this view: no nodes are built and the camera is set there at once.
    // DoFlat relies on this to open the room at view 9 without a glide.
    if (view == from_camera) {
        SetCameraAtView(view);
        return;
    }
    // The highest point number of the target's ring; the walks below step between it and 1.
    const int wrap_node = view <= 9 ? 25 : view <= 13 ? 10 : 15;
    int direction = -1;
    for (const auto& pair : camlookup) {
        if (pair[0] == from_camera && pair[1] == view) {
            direction = 1;
            break;
        }
        if (pair[0] == view && pair[1] == from_camera) {
            direction = -1;
            break;
        }
    }
    if (gCameraMoving && num_nodes >= 2 && local_node >= 1 && local_node + 1 < kMotelPathNodes) {
        // Re-targeting a running path from its current segment.
        const int L = local_node;
        FLYBY_POINT kept[3] = {sequence[L - 1], sequence[L], sequence[L + 1]};
        for (int i = 0; i < 3; ++i) sequence[i] = kept[i];
        // Nodes 0 to 2 keep their frame numbers and current_frame is left alone, so the glide
        // carries on in its segment without a jump, then takes 30 frames to the new view. Node 4
        // repeats node 3 as the closing spline node.
        sequence[3] = control_points[cplookup[view].point];
        sequence[3].frame = sequence[2].frame + kSeamFrames;
        if (Dot(sequence[2].rotation, sequence[3].rotation) < 0) Negate(sequence[3].rotation);
        sequence[4] = sequence[3];
        sequence[4].frame = sequence[3].frame + kSeamFrames;
        num_nodes = 4;
        local_node = 1;
        gCameraMoving = 1;
        from_camera = view;
        return;
    }
    if (!ValidView(from_camera)) from_camera = view;
    const View& from = cplookup[from_camera];
    const View& to = cplookup[view];
    if (from.kind == 1 || to.kind == 1) {
        QUATERNION& target = control_points[to.point].rotation;
        // This flips the control point itself, not a copy as in the ring branch; the stored
        // rotation is still the same pose.
        if (Dot(control_points[from.point].rotation, target) < 0) Negate(target);
        // Both ends are doubled because the spline needs a neighbour on either side; the glide
        // covers frames 0 to 50.
        sequence[0] = sequence[1] = control_points[from.point];
        sequence[0].frame = sequence[1].frame = 0;
        sequence[2] = sequence[3] = control_points[to.point];
        sequence[2].frame = sequence[3].frame = kCloseUpFrames;
        num_nodes = 3;
    } else {
        int n = 0;
        auto add = [&](int point, int gap) {
            // Deliberate: the node list holds 10 nodes; a longer ring move (which no caller makes)
            // ends at the tenth.
            if (n >= kMotelPathNodes) return false;
            sequence[n] = control_points[point];
            if (n > 0) {
                sequence[n].frame = sequence[n - 1].frame + gap;
                if (Dot(sequence[n - 1].rotation, sequence[n].rotation) < 0) Negate(sequence[n].rotation);
            }
            ++n;
            return true;
        };
        // Forward from view 0 to view 1 this lists points 5 to 11, seven nodes, so num_nodes is 6
        // and the glide ends at node 5, point 10, where view 1 rests.
        if (direction == 1) {
            add(from.point, 0);
            int p = from.next;
            for (int guard = 0; guard <= wrap_node; ++guard) {
                // Point 1 follows the ring's last point, not a point 0, so no frame difference can
                // be taken and a fixed gap stands in.
                const int gap = p == 1 ? kSeamFrames : control_points[p].frame - control_points[p - 1].frame;
                if (!add(p, gap) || p == to.next) break;
                p = p == wrap_node ? 1 : p + 1;
            }
        } else {
            add(from.next, 0);
            int p = from.point;
            for (int guard = 0; guard <= wrap_node; ++guard) {
                const int gap = p == wrap_node ? kSeamFrames : control_points[p + 1].frame - control_points[p].frame;
                if (!add(p, gap) || p == to.point) break;
                p = p == 1 ? wrap_node : p - 1;
            }
        }
        if (n >= kMotelPathNodes) LogTextF("MoveCameraTo: the path from view %d to %d is cut at 10 nodes", int(from_camera), view);
        num_nodes = n - 1;
    }
    local_node = 1;
    gCameraMoving = 1;
    current_frame = sequence[1].frame;
    from_camera = view;
}

int FollowCameraPath(int p) {
    if (!gCameraMoving) return p;
    // The equality test works because current_frame starts at a node's frame and rises by one per
    // call, so node frames must increase along the path.
    if (local_node + 1 < kMotelPathNodes && current_frame == sequence[local_node + 1].frame) ++local_node;
    // The last travelled segment is done: the camera is set exactly on the view and the font
    // override is lifted. The test also keeps local_node + 2 within num_nodes for the reads below.
    if (local_node >= num_nodes - 1) {
        SetCameraAtView(from_camera);
        gCameraMoving = 0;
        motel_font_override = 0;
        ++current_frame;
        return p;
    }
    const FLYBY_POINT& a = sequence[local_node - 1];
    const FLYBY_POINT& b = sequence[local_node];
    const FLYBY_POINT& c = sequence[local_node + 1];
    const FLYBY_POINT& d = sequence[local_node + 2];
    float t = 0;
    ScalarInterp(current_frame, &t, a.frame, b.frame, c.frame, d.frame);
    QUATERNION q;
    QuaternionInterp(t, &a.rotation, &b.rotation, &c.rotation, &d.rotation, &q);
    VECTOR position;
    VectorInterp(t, &a.position, &b.position, &c.position, &d.position, &position);
    SetCamera(q, FloatInterp(t, a.zoom, b.zoom, c.zoom, d.zoom), position);
    ++current_frame;
    return p;
}
