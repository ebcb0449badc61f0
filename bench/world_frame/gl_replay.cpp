/*
 * Records the GL calls made between BeginCapture and EndCapture, with copies of the memory they
 * point at, so that Replay can issue them again without the code that first made them. A caller
 * reaches a __wrap_ function, which appends to Recs while Capturing is on and then passes the call
 * to its __real_ function. A client array's pointer call doesn't say how many vertices will be
 * read, so Arrays tracks each array and the draw wrappers copy its data into Blob just before the
 * draw is recorded. BeginCapture has to come first: it empties Recs and Blob and reads the array
 * state.
 */
#include "world_frame/gl_replay.h"

#include <GLES/gl.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

// The wrapped GL functions: plain ones (every argument a value), ones that pass a vector of floats
// (how many GL reads), the client arrays, the client-state switches and the draws.
#define GL_REPLAY_PLAIN(X)                                                                              \
    X(glActiveTexture, (GLenum a), (a))                                                                 \
    X(glAlphaFunc, (GLenum a, GLclampf b), (a, b))                                                      \
    X(glBindTexture, (GLenum a, GLuint b), (a, b))                                                      \
    X(glBlendFunc, (GLenum a, GLenum b), (a, b))                                                        \
    X(glClear, (GLbitfield a), (a))                                                                     \
    X(glClearColor, (GLclampf a, GLclampf b, GLclampf c, GLclampf d), (a, b, c, d))                     \
    X(glClearDepthf, (GLclampf a), (a))                                                                 \
    X(glColor4f, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                            \
    X(glColor4ub, (GLubyte a, GLubyte b, GLubyte c, GLubyte d), (a, b, c, d))                           \
    X(glColorMask, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), (a, b, c, d))                  \
    X(glCullFace, (GLenum a), (a))                                                                      \
    X(glDepthFunc, (GLenum a), (a))                                                                     \
    X(glDepthMask, (GLboolean a), (a))                                                                  \
    X(glDepthRangef, (GLclampf a, GLclampf b), (a, b))                                                  \
    X(glDisable, (GLenum a), (a))                                                                       \
    X(glEnable, (GLenum a), (a))                                                                        \
    X(glFinish, (), ())                                                                                 \
    X(glFlush, (), ())                                                                                  \
    X(glFogf, (GLenum a, GLfloat b), (a, b))                                                            \
    X(glFrontFace, (GLenum a), (a))                                                                     \
    X(glFrustumf, (GLfloat a, GLfloat b, GLfloat c, GLfloat d, GLfloat e, GLfloat f), (a, b, c, d, e, f)) \
    X(glHint, (GLenum a, GLenum b), (a, b))                                                             \
    X(glLightModelf, (GLenum a, GLfloat b), (a, b))                                                     \
    X(glLightf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                             \
    X(glLineWidth, (GLfloat a), (a))                                                                    \
    X(glLoadIdentity, (), ())                                                                           \
    X(glMaterialf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                          \
    X(glMatrixMode, (GLenum a), (a))                                                                    \
    X(glNormal3f, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))                                         \
    X(glOrthof, (GLfloat a, GLfloat b, GLfloat c, GLfloat d, GLfloat e, GLfloat f), (a, b, c, d, e, f))  \
    X(glPixelStorei, (GLenum a, GLint b), (a, b))                                                       \
    X(glPointSize, (GLfloat a), (a))                                                                    \
    X(glPolygonOffset, (GLfloat a, GLfloat b), (a, b))                                                  \
    X(glPopMatrix, (), ())                                                                              \
    X(glPushMatrix, (), ())                                                                             \
    X(glRotatef, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                            \
    X(glScalef, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))                                           \
    X(glScissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                \
    X(glShadeModel, (GLenum a), (a))                                                                    \
    X(glTexEnvf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                            \
    X(glTexEnvi, (GLenum a, GLenum b, GLint c), (a, b, c))                                              \
    X(glTexParameterf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                      \
    X(glTexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))                                        \
    X(glTranslatef, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))                                       \
    X(glViewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))

// The last item of an entry is an expression evaluated inside the wrapper, so it can use the
// wrapper's parameters: glFogfv copies 4 floats (16 bytes) for GL_FOG_COLOR and 1 float (4 bytes)
// for GL_FOG_DENSITY. The pointer parameter has to be called p, the name the wrapper copies from.
#define GL_REPLAY_VECTOR(X)                                                                             \
    X(glFogfv, (GLenum a, const GLfloat* p), (a, p), a == GL_FOG_COLOR ? 4 : 1)                         \
    X(glLightModelfv, (GLenum a, const GLfloat* p), (a, p), a == GL_LIGHT_MODEL_AMBIENT ? 4 : 1)        \
    X(glLightfv, (GLenum l, GLenum a, const GLfloat* p), (l, a, p), LightValues(a))                     \
    X(glMaterialfv, (GLenum f, GLenum a, const GLfloat* p), (f, a, p), a == GL_SHININESS ? 1 : 4)       \
    X(glTexEnvfv, (GLenum t, GLenum a, const GLfloat* p), (t, a, p), a == GL_TEXTURE_ENV_COLOR ? 4 : 1) \
    X(glLoadMatrixf, (const GLfloat* p), (p), 16)                                                       \
    X(glMultMatrixf, (const GLfloat* p), (p), 16)

// These entries supply only declarations, ids and names. The wrappers are written out separately
// below, because these calls change or depend on the tracked array state, so a new entry here
// needs a wrapper of its own as well.
#define GL_REPLAY_SPECIAL(X)                                                                            \
    X(glVertexPointer, (GLint a, GLenum b, GLsizei c, const GLvoid* p), (a, b, c, p))                   \
    X(glColorPointer, (GLint a, GLenum b, GLsizei c, const GLvoid* p), (a, b, c, p))                    \
    X(glTexCoordPointer, (GLint a, GLenum b, GLsizei c, const GLvoid* p), (a, b, c, p))                 \
    X(glNormalPointer, (GLenum b, GLsizei c, const GLvoid* p), (b, c, p))                               \
    X(glEnableClientState, (GLenum a), (a))                                                             \
    X(glDisableClientState, (GLenum a), (a))                                                            \
    X(glClientActiveTexture, (GLenum a), (a))                                                           \
    X(glDrawArrays, (GLenum a, GLint b, GLsizei c), (a, b, c))                                          \
    X(glDrawElements, (GLenum a, GLsizei b, GLenum c, const GLvoid* p), (a, b, c, p))

// The trailing "..." takes the count that only the vector entries have, so one macro serves all
// three lists. With the linker's --wrap option a __real_ name resolves to the GL function itself.
#define GL_REPLAY_DECLARE_REAL(name, params, args, ...) extern "C" void __real_##name params;
GL_REPLAY_PLAIN(GL_REPLAY_DECLARE_REAL)
GL_REPLAY_VECTOR(GL_REPLAY_DECLARE_REAL)
GL_REPLAY_SPECIAL(GL_REPLAY_DECLARE_REAL)
#undef GL_REPLAY_DECLARE_REAL

namespace {
#define GL_REPLAY_ID(name, ...) k_##name,
// The ids and kNames expand the three lists in the same order, so an id indexes its own name;
// reordering just one of them would make CapturedCounts report calls under wrong names. kFunctions
// comes after the last id and so equals the number of names.
enum FunctionId : uint16_t { GL_REPLAY_PLAIN(GL_REPLAY_ID) GL_REPLAY_VECTOR(GL_REPLAY_ID) GL_REPLAY_SPECIAL(GL_REPLAY_ID) kFunctions };
#undef GL_REPLAY_ID
#define GL_REPLAY_NAME(name, ...) #name,
const char* const kNames[kFunctions] = {GL_REPLAY_PLAIN(GL_REPLAY_NAME) GL_REPLAY_VECTOR(GL_REPLAY_NAME)
                                            GL_REPLAY_SPECIAL(GL_REPLAY_NAME)};
#undef GL_REPLAY_NAME

// One argument as captured.
union Arg {
    // Integers, enums, bit masks and booleans. The union doesn't store which member is in use:
    // ToArg and FromArg both choose it from the argument's type, so the type recorded and the type
    // played must be of the same kind.
    int64_t i;
    // A double holds every GLfloat exactly, so playback passes the very value captured.
    double f;
    const void* p;
};

struct Rec;
using Player = void (*)(const Rec&);

struct Rec {
    // The Play instance for this call's real function. It carries the parameter types that the
    // record itself doesn't store.
    Player play;
    uint16_t fn;              // FunctionId
    bool synthetic;           // added by the capture to re-point an array at a copy
    // An offset rather than an address, because Blob moves its storage as it grows during a
    // capture.
    int64_t data;             // offset of the copied data in Blob; -1 none
    // Six is the largest argument count in the lists (glFrustumf, glOrthof); a function with more
    // needs a larger array.
    Arg args[6];
};

std::vector<Rec> Recs;
std::vector<uint8_t> Blob;
bool Capturing = false;

template <typename T>
Arg ToArg(T v) {
    Arg a{};
    if constexpr (std::is_pointer_v<T>)
        a.p = v;
    else if constexpr (std::is_floating_point_v<T>)
        a.f = double(v);
    else
        a.i = int64_t(v);
    return a;
}

template <typename T>
T FromArg(const Rec& r, const Arg& a) {
    // When the record has copied data its pointer argument becomes the address of the copy;
    // otherwise the captured pointer is passed as it was, as for a null pointer or an array no
    // draw read. One data offset is enough because no listed function takes more than one pointer.
    if constexpr (std::is_pointer_v<T>)
        return r.data >= 0 ? reinterpret_cast<T>(Blob.data() + r.data) : static_cast<T>(a.p);
    else if constexpr (std::is_floating_point_v<T>)
        return T(a.f);
    else
        return T(a.i);
}

// Pairs the Nth parameter type of the real function with args[N], so each stored value is read
// back as the type GL expects.
template <typename... P, size_t... I>
void InvokeWith(void (*fn)(P...), const Rec& r, std::index_sequence<I...>) {
    fn(FromArg<P>(r, r.args[I])...);
}

template <typename... P>
void Invoke(void (*fn)(P...), const Rec& r) {
    InvokeWith(fn, r, std::index_sequence_for<P...>{});
}

// Turns a real function into a plain function of one fixed signature, so that calls with different
// parameters can sit in the same Recs list and be played through one pointer type.
template <auto Fn>
void Play(const Rec& r) {
    Invoke(Fn, r);
}

// Appends one call and returns its record so the caller can set data or synthetic. The reference
// holds only until the next Record, since growing Recs may move its elements.
template <auto Fn, typename... A>
Rec& Record(FunctionId id, A... args) {
    Rec r{};
    r.play = &Play<Fn>;
    r.fn = id;
    r.data = -1;
    // The comma fold below runs left to right, so the arguments land in args in parameter order.
    int i = 0;
    ((r.args[i++] = ToArg(args)), ...);
    Recs.push_back(r);
    return Recs.back();
}

// Returns the offset where the copy starts, or -1 for a null pointer or no bytes, which makes
// FromArg fall back to the captured pointer.
int64_t CopyToBlob(const void* p, size_t bytes) {
    if (!p || bytes == 0) return -1;
    const int64_t at = int64_t(Blob.size());
    const uint8_t* b = static_cast<const uint8_t*>(p);
    Blob.insert(Blob.end(), b, b + bytes);
    return at;
}

// The number of floats GL reads for a light parameter; copying 4 for all of them could read past
// the end of a caller's single value, such as GL_SPOT_CUTOFF.
int LightValues(GLenum pname) {
    if (pname == GL_SPOT_DIRECTION) return 3;
    if (pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR || pname == GL_POSITION) return 4;
    return 1;
}

// Serves both vertex components and the indices of glDrawElements.
size_t TypeBytes(GLenum type) {
    switch (type) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT: return 2;
        default: return 4;   // GL_FLOAT, GL_FIXED
    }
}

// ---- Client arrays: what each one points at, whether it is on, and the copy playback uses.
constexpr int kTextureUnits = 2;
// Texture coordinates have one slot per texture unit, so they come last and unit u is at
// kTexCoord0 + u; kSlots is 3 + 2 = 5.
enum Slot { kVertex, kColour, kNormal, kTexCoord0, kSlots = kTexCoord0 + kTextureUnits };

struct ArraySlot {
    GLint size = 4;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;
    const void* pointer = nullptr;
    bool enabled = false;
    // An index into Recs, valid only for the current capture; ReadArrayState puts it back to -1.
    int64_t rec = -1;          // the pointer call of this capture that set it; -1 none
    int64_t copy = -1;         // its copy in Blob; -1 none yet
    size_t copied = 0;         // vertices copied
};
ArraySlot Arrays[kSlots];
// Follows GL's active client texture unit, which decides the slot that glTexCoordPointer and the
// GL_TEXTURE_COORD_ARRAY switches act on.
int ClientUnit = 0;

// The bytes from the array's pointer to the end of its last vertex. A stride of 0 means tightly
// packed, so 4 vertices of 3 floats take 3 * 12 + 12 = 48 bytes; with a stride of 32 they take 3 *
// 32 + 12 = 108. The last vertex counts only its own element, so the copy doesn't run past the end
// of an interleaved buffer.
size_t ArrayBytes(const ArraySlot& a, size_t vertices) {
    if (vertices == 0) return 0;
    const size_t element = size_t(a.size) * TypeBytes(a.type);
    const size_t stride = a.stride ? size_t(a.stride) : element;
    return (vertices - 1) * stride + element;
}

// Gives -1 for an array that isn't tracked; its switch call is still recorded and forwarded.
int SlotOfArray(GLenum array) {
    switch (array) {
        case GL_VERTEX_ARRAY: return kVertex;
        case GL_COLOR_ARRAY: return kColour;
        case GL_NORMAL_ARRAY: return kNormal;
        case GL_TEXTURE_COORD_ARRAY: return kTexCoord0 + ClientUnit;
        default: return -1;
    }
}

// Records a pointer call from the slot's current fields, so the wrapper must fill in the slot
// first. Texture slots all record the same call, which acts on whichever client unit is active at
// that point of the playback.
void RecordPointer(int slot, bool synthetic) {
    const ArraySlot& a = Arrays[slot];
    Rec* r = nullptr;
    switch (slot) {
        case kVertex: r = &Record<&__real_glVertexPointer>(k_glVertexPointer, a.size, a.type, a.stride, a.pointer); break;
        case kColour: r = &Record<&__real_glColorPointer>(k_glColorPointer, a.size, a.type, a.stride, a.pointer); break;
        case kNormal: r = &Record<&__real_glNormalPointer>(k_glNormalPointer, a.type, a.stride, a.pointer); break;
        default:
            r = &Record<&__real_glTexCoordPointer>(k_glTexCoordPointer, a.size, a.type, a.stride, a.pointer);
            break;
    }
    r->synthetic = synthetic;
}

// Before a draw that reads `vertices` vertices: each array that is on gets a copy of what GL will
// read; when its pointer call of this capture has no copy yet the copy goes to that call,
// otherwise (other data under the same pointer, or a pointer set before the capture) playback
// gets an extra pointer call to a new copy.
void CopyArrays(size_t vertices) {
    for (int slot = 0; slot < kSlots; ++slot) {
        ArraySlot& a = Arrays[slot];
        if (!a.enabled || !a.pointer || vertices == 0) continue;
        const size_t bytes = ArrayBytes(a, vertices);
        // The first draw since a pointer call made in this capture: the copy is attached to that
        // earlier record, so playback needs no additional call.
        if (a.rec >= 0 && a.copy < 0) {
            a.copy = CopyToBlob(a.pointer, bytes);
            a.copied = vertices;
            Recs[size_t(a.rec)].data = a.copy;
            continue;
        }
        // The bytes are compared because a caller may refill a buffer between draws without
        // setting the pointer again. After a draw of 10 vertices, one of 6 reuses the copy if its
        // bytes still match; one of 12 can't, as the copy holds only 10.
        if (a.copy >= 0 && vertices <= a.copied && std::memcmp(Blob.data() + a.copy, a.pointer, bytes) == 0) continue;
        // The older copy stays in Blob, since draws already recorded still play from it.
        a.copy = CopyToBlob(a.pointer, bytes);
        a.copied = vertices;
        // glTexCoordPointer sets the array of the active client unit, so a texture slot of another
        // unit needs a switch before it. The other arrays don't depend on the unit and take the
        // current one, which skips the switch.
        const int unit = slot >= kTexCoord0 ? slot - kTexCoord0 : ClientUnit;
        if (unit != ClientUnit)
            Record<&__real_glClientActiveTexture>(k_glClientActiveTexture, GLenum(GL_TEXTURE0 + unit)).synthetic = true;
        RecordPointer(slot, true);
        Recs.back().data = a.copy;
        // From here on the slot refers to the added call and its copy, so later draws are compared
        // with this data.
        a.rec = int64_t(Recs.size() - 1);
        // Switches back, so that the captured calls that follow act on the same unit as they did
        // when captured.
        if (unit != ClientUnit)
            Record<&__real_glClientActiveTexture>(k_glClientActiveTexture, GLenum(GL_TEXTURE0 + ClientUnit)).synthetic =
                true;
    }
}

// The client arrays as GL has them when a capture begins.
void ReadArrayState() {
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &unit);
    ClientUnit = int(unit - GL_TEXTURE0);
    auto read = [](ArraySlot& a, GLenum array, GLenum size, GLenum type, GLenum stride, GLenum pointer) {
        // Clears rec and copy along with the rest, so an array set before the capture gets a copy
        // and a pointer call at its first draw.
        a = ArraySlot{};
        a.enabled = glIsEnabled(array);
        GLint v = 0;
        // The normal array passes 0 here because GL has no size query for it: normals always have
        // 3 components, set after the call.
        if (size) {
            glGetIntegerv(size, &v);
            a.size = v;
        }
        glGetIntegerv(type, &v);
        a.type = GLenum(v);
        glGetIntegerv(stride, &v);
        a.stride = v;
        void* p = nullptr;
        glGetPointerv(pointer, &p);
        a.pointer = p;
    };
    read(Arrays[kVertex], GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
         GL_VERTEX_ARRAY_POINTER);
    read(Arrays[kColour], GL_COLOR_ARRAY, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE,
         GL_COLOR_ARRAY_POINTER);
    read(Arrays[kNormal], GL_NORMAL_ARRAY, 0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY_POINTER);
    Arrays[kNormal].size = 3;
    for (int u = 0; u < kTextureUnits; ++u) {
        // Texture coordinate queries answer for the active client unit, so each unit is selected
        // in turn. The real function is called directly, which leaves ClientUnit and the recording
        // untouched; the caller's unit is put back after the loop.
        __real_glClientActiveTexture(GLenum(GL_TEXTURE0 + u));
        read(Arrays[kTexCoord0 + u], GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
             GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_POINTER);
    }
    __real_glClientActiveTexture(GLenum(unit));
}
}  // namespace

// ---- The wrappers.
#define GL_REPLAY_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__

extern "C" {
// GL_REPLAY_COMMA_ARGS adds the comma only when there are arguments: glFinish becomes
// Record<...>(k_glFinish), and glCullFace becomes Record<...>(k_glCullFace, a).
#define GL_REPLAY_WRAP_PLAIN(name, params, args)                                      \
    void __wrap_##name params {                                                       \
        if (Capturing) Record<&__real_##name>(k_##name GL_REPLAY_COMMA_ARGS args);    \
        __real_##name args;                                                           \
    }
GL_REPLAY_PLAIN(GL_REPLAY_WRAP_PLAIN)
#undef GL_REPLAY_WRAP_PLAIN

#define GL_REPLAY_WRAP_VECTOR(name, params, args, count)                              \
    void __wrap_##name params {                                                       \
        if (Capturing) {                                                              \
            Rec& r = Record<&__real_##name>(k_##name GL_REPLAY_COMMA_ARGS args);      \
            r.data = CopyToBlob(p, sizeof(GLfloat) * size_t(count));                  \
        }                                                                             \
        __real_##name args;                                                           \
    }
GL_REPLAY_VECTOR(GL_REPLAY_WRAP_VECTOR)
#undef GL_REPLAY_WRAP_VECTOR

// The array pointer calls: recorded at once, their data copied at the next draw.
#define GL_REPLAY_WRAP_POINTER(name, slot_expr, params, args, size_value)  \
    void __wrap_##name params {                                           \
        const int slot = slot_expr;                                       \
        ArraySlot& array = Arrays[slot];                                  \
        array.size = size_value;                                          \
        array.type = b;                                                   \
        array.stride = c;                                                 \
        array.pointer = p;                                                \
        array.copy = -1;                                                  \
        array.copied = 0;                                                 \
        if (Capturing) {                                                  \
            RecordPointer(slot, false);                                   \
            array.rec = int64_t(Recs.size() - 1);                         \
        }                                                                 \
        __real_##name args;                                               \
    }
GL_REPLAY_WRAP_POINTER(glVertexPointer, kVertex, (GLint a, GLenum b, GLsizei c, const GLvoid* p), (a, b, c, p), a)
GL_REPLAY_WRAP_POINTER(glColorPointer, kColour, (GLint a, GLenum b, GLsizei c, const GLvoid* p), (a, b, c, p), a)
GL_REPLAY_WRAP_POINTER(glTexCoordPointer, kTexCoord0 + ClientUnit, (GLint a, GLenum b, GLsizei c, const GLvoid* p),
                       (a, b, c, p), a)
GL_REPLAY_WRAP_POINTER(glNormalPointer, kNormal, (GLenum b, GLsizei c, const GLvoid* p), (b, c, p), 3)
#undef GL_REPLAY_WRAP_POINTER

void __wrap_glEnableClientState(GLenum a) {
    if (Capturing) Record<&__real_glEnableClientState>(k_glEnableClientState, a);
    const int slot = SlotOfArray(a);
    // The flag is kept up to date because CopyArrays copies only arrays that are on; GL doesn't
    // read the others, and their pointers may be stale.
    if (slot >= 0) Arrays[slot].enabled = true;
    __real_glEnableClientState(a);
}

void __wrap_glDisableClientState(GLenum a) {
    if (Capturing) Record<&__real_glDisableClientState>(k_glDisableClientState, a);
    const int slot = SlotOfArray(a);
    if (slot >= 0) Arrays[slot].enabled = false;
    __real_glDisableClientState(a);
}

void __wrap_glClientActiveTexture(GLenum a) {
    if (Capturing) Record<&__real_glClientActiveTexture>(k_glClientActiveTexture, a);
    const int unit = int(a) - GL_TEXTURE0;
    if (unit >= 0 && unit < kTextureUnits) ClientUnit = unit;
    __real_glClientActiveTexture(a);
}

void __wrap_glDrawArrays(GLenum a, GLint b, GLsizei c) {
    if (Capturing) {
        // The copy starts at vertex 0 and not at the first one drawn, so the recorded first index
        // stays right: first 4 and count 6 copy 10 vertices. The copying comes before Record
        // because the pointer calls it may add have to play before the draw.
        CopyArrays(size_t(b) + size_t(c));
        Record<&__real_glDrawArrays>(k_glDrawArrays, a, b, c);
    }
    __real_glDrawArrays(a, b, c);
}

void __wrap_glDrawElements(GLenum a, GLsizei b, GLenum c, const GLvoid* p) {
    if (Capturing) {
        // GL isn't told how many vertices an indexed draw reads, so it is worked out as the
        // highest index plus one: indices 0, 2, 5 need 6 vertices. With no indices it stays 0 and
        // CopyArrays copies nothing.
        size_t vertices = 0;
        for (GLsizei i = 0; i < b; ++i) {
            const size_t index = c == GL_UNSIGNED_BYTE ? static_cast<const uint8_t*>(p)[i]
                                                        : static_cast<const uint16_t*>(p)[i];
            if (index + 1 > vertices) vertices = index + 1;
        }
        CopyArrays(vertices);
        Rec& r = Record<&__real_glDrawElements>(k_glDrawElements, a, b, c, p);
        // The indices are copied as well, since the caller's index memory may have changed or gone
        // by the time of playback.
        r.data = CopyToBlob(p, size_t(b) * TypeBytes(c));
    }
    __real_glDrawElements(a, b, c, p);
}
}  // extern "C"

namespace gl_replay {
void BeginCapture() {
    Recs.clear();
    Blob.clear();
    // Must accompany the clearing above: the slots hold positions in Recs and Blob from the
    // previous capture, and a draw would otherwise write through a stale one.
    ReadArrayState();
    Capturing = true;
}

void EndCapture() { Capturing = false; }

void Replay() {
    // Plays the calls in captured order against whatever GL state is current. They go straight to
    // the real functions, so a replay records nothing and can be repeated.
    for (const Rec& r : Recs) r.play(r);
}

std::map<std::string, int> CapturedCounts() {
    std::map<std::string, int> counts;
    // Calls added by the capture are left out, so the counts can be set against a log of the calls
    // the program itself made; MeasureSpot reports a function whose count here is lower than in
    // its log.
    for (const Rec& r : Recs)
        if (!r.synthetic) ++counts[kNames[r.fn]];
    return counts;
}

// Unlike CapturedCounts, this includes the calls added by the capture, so it is the number of
// calls one Replay makes.
size_t CapturedCalls() { return Recs.size(); }
size_t CapturedBytes() { return Blob.size(); }
}  // namespace gl_replay
