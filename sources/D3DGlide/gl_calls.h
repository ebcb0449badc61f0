// The one way the Glide-style device and the OpenGL ES renderers reach GL. Include this instead of
// <GLES/gl.h>: every GL call that changes state or draws goes through a thin recorder, so tests
// can see which calls were made (and which were not) while code keeps writing plain
// `glBlendFunc(...)`. Queries (glGet*, glIs*, glGetError, glGetString, glReadPixels) pass straight
// to GL and are never recorded. Also the GL error check that follows GL calls. Game thread only.
#pragma once
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

// One recorded GL call: its name and its arguments in order. Integers and floats are kept as
// given (a GLenum 0x0BE2 is 3042.0); a pointer argument is 1 when non-null, else 0.
struct GlCall {
    const char* name;
    std::vector<double> args;
};

namespace gl_call_log {
extern bool recording;   // true between Start and Stop
// Empties the log and records every following call.
void Start();
// Stops recording; the log keeps what was recorded until the next Start.
void Stop();
// The calls recorded since the last Start, in call order.
const std::vector<GlCall>& Calls();
void Add(const char* name, std::initializer_list<double> args);

// GL state calls in `calls` that set a piece of state to the value an earlier call of the same
// list already gave it (so GL did nothing): in all and per function name, in first-seen order.
// Only state whose value the log shows is judged: capabilities and client arrays (the texture
// ones per unit), blend, alpha and depth tests and masks, colour, clear values, culling, shading,
// matrix mode, viewport and scissor, hints, fog, lights and materials set by value, the texture
// environment and binding per unit and texture parameters per bound texture. Pointer-valued calls
// and matrix operations are not judged; the state before the list is unknown, so a list's first
// call for a piece of state never counts.
struct RedundantCalls {
    int total = 0;
    std::vector<std::pair<const char*, int>> by_function;
};
RedundantCalls FindRedundantStateCalls(const std::vector<GlCall>& calls);

template <typename T>
inline double Arg(T value) {
    if constexpr (std::is_pointer_v<T>)
        return value ? 1.0 : 0.0;
    else
        return static_cast<double>(value);
}

// Records the call when recording is on, then makes it. Each argument is evaluated once.
template <typename R, typename... P, typename... A>
inline R Call(const char* name, R (*fn)(P...), A&&... args) {
    static_assert(sizeof...(P) == sizeof...(A), "wrong number of GL arguments");
    if (recording) Add(name, {Arg(static_cast<P>(args))...});
    return fn(static_cast<P>(args)...);
}
}  // namespace gl_call_log

// Reads glGetError once; a pending error is logged (LogTextF, always on) as the line
// "GL error : <module_path> at <line> 0x<code as four lower-case hex digits>\n". Drawing goes on.
void CheckGLError(const char* module_path, int line);

// The recorded GL calls. A macro of the same name as the function it wraps; `::name` inside it
// is not expanded again, so it reaches the real function.
#define GL_CALL_LOGGED_(name, ...) gl_call_log::Call(#name, &::name __VA_OPT__(, ) __VA_ARGS__)

#define glActiveTexture(...) GL_CALL_LOGGED_(glActiveTexture, __VA_ARGS__)
#define glAlphaFunc(...) GL_CALL_LOGGED_(glAlphaFunc, __VA_ARGS__)
#define glBindBuffer(...) GL_CALL_LOGGED_(glBindBuffer, __VA_ARGS__)
#define glBindTexture(...) GL_CALL_LOGGED_(glBindTexture, __VA_ARGS__)
#define glBlendFunc(...) GL_CALL_LOGGED_(glBlendFunc, __VA_ARGS__)
#define glBufferData(...) GL_CALL_LOGGED_(glBufferData, __VA_ARGS__)
#define glBufferSubData(...) GL_CALL_LOGGED_(glBufferSubData, __VA_ARGS__)
#define glClear(...) GL_CALL_LOGGED_(glClear, __VA_ARGS__)
#define glClearColor(...) GL_CALL_LOGGED_(glClearColor, __VA_ARGS__)
#define glClearDepthf(...) GL_CALL_LOGGED_(glClearDepthf, __VA_ARGS__)
#define glClearStencil(...) GL_CALL_LOGGED_(glClearStencil, __VA_ARGS__)
#define glClientActiveTexture(...) GL_CALL_LOGGED_(glClientActiveTexture, __VA_ARGS__)
#define glClipPlanef(...) GL_CALL_LOGGED_(glClipPlanef, __VA_ARGS__)
#define glColor4f(...) GL_CALL_LOGGED_(glColor4f, __VA_ARGS__)
#define glColor4ub(...) GL_CALL_LOGGED_(glColor4ub, __VA_ARGS__)
#define glColorMask(...) GL_CALL_LOGGED_(glColorMask, __VA_ARGS__)
#define glColorPointer(...) GL_CALL_LOGGED_(glColorPointer, __VA_ARGS__)
#define glCompressedTexImage2D(...) GL_CALL_LOGGED_(glCompressedTexImage2D, __VA_ARGS__)
#define glCompressedTexSubImage2D(...) GL_CALL_LOGGED_(glCompressedTexSubImage2D, __VA_ARGS__)
#define glCopyTexImage2D(...) GL_CALL_LOGGED_(glCopyTexImage2D, __VA_ARGS__)
#define glCopyTexSubImage2D(...) GL_CALL_LOGGED_(glCopyTexSubImage2D, __VA_ARGS__)
#define glCullFace(...) GL_CALL_LOGGED_(glCullFace, __VA_ARGS__)
#define glDeleteBuffers(...) GL_CALL_LOGGED_(glDeleteBuffers, __VA_ARGS__)
#define glDeleteTextures(...) GL_CALL_LOGGED_(glDeleteTextures, __VA_ARGS__)
#define glDepthFunc(...) GL_CALL_LOGGED_(glDepthFunc, __VA_ARGS__)
#define glDepthMask(...) GL_CALL_LOGGED_(glDepthMask, __VA_ARGS__)
#define glDepthRangef(...) GL_CALL_LOGGED_(glDepthRangef, __VA_ARGS__)
#define glDisable(...) GL_CALL_LOGGED_(glDisable, __VA_ARGS__)
#define glDisableClientState(...) GL_CALL_LOGGED_(glDisableClientState, __VA_ARGS__)
#define glDrawArrays(...) GL_CALL_LOGGED_(glDrawArrays, __VA_ARGS__)
#define glDrawElements(...) GL_CALL_LOGGED_(glDrawElements, __VA_ARGS__)
#define glEnable(...) GL_CALL_LOGGED_(glEnable, __VA_ARGS__)
#define glEnableClientState(...) GL_CALL_LOGGED_(glEnableClientState, __VA_ARGS__)
#define glFinish() GL_CALL_LOGGED_(glFinish)
#define glFlush() GL_CALL_LOGGED_(glFlush)
#define glFogf(...) GL_CALL_LOGGED_(glFogf, __VA_ARGS__)
#define glFogfv(...) GL_CALL_LOGGED_(glFogfv, __VA_ARGS__)
#define glFrontFace(...) GL_CALL_LOGGED_(glFrontFace, __VA_ARGS__)
#define glFrustumf(...) GL_CALL_LOGGED_(glFrustumf, __VA_ARGS__)
#define glGenBuffers(...) GL_CALL_LOGGED_(glGenBuffers, __VA_ARGS__)
#define glGenTextures(...) GL_CALL_LOGGED_(glGenTextures, __VA_ARGS__)
#define glHint(...) GL_CALL_LOGGED_(glHint, __VA_ARGS__)
#define glLightModelf(...) GL_CALL_LOGGED_(glLightModelf, __VA_ARGS__)
#define glLightModelfv(...) GL_CALL_LOGGED_(glLightModelfv, __VA_ARGS__)
#define glLightf(...) GL_CALL_LOGGED_(glLightf, __VA_ARGS__)
#define glLightfv(...) GL_CALL_LOGGED_(glLightfv, __VA_ARGS__)
#define glLineWidth(...) GL_CALL_LOGGED_(glLineWidth, __VA_ARGS__)
#define glLoadIdentity() GL_CALL_LOGGED_(glLoadIdentity)
#define glLoadMatrixf(...) GL_CALL_LOGGED_(glLoadMatrixf, __VA_ARGS__)
#define glLogicOp(...) GL_CALL_LOGGED_(glLogicOp, __VA_ARGS__)
#define glMaterialf(...) GL_CALL_LOGGED_(glMaterialf, __VA_ARGS__)
#define glMaterialfv(...) GL_CALL_LOGGED_(glMaterialfv, __VA_ARGS__)
#define glMatrixMode(...) GL_CALL_LOGGED_(glMatrixMode, __VA_ARGS__)
#define glMultMatrixf(...) GL_CALL_LOGGED_(glMultMatrixf, __VA_ARGS__)
#define glMultiTexCoord4f(...) GL_CALL_LOGGED_(glMultiTexCoord4f, __VA_ARGS__)
#define glNormal3f(...) GL_CALL_LOGGED_(glNormal3f, __VA_ARGS__)
#define glNormalPointer(...) GL_CALL_LOGGED_(glNormalPointer, __VA_ARGS__)
#define glOrthof(...) GL_CALL_LOGGED_(glOrthof, __VA_ARGS__)
#define glPixelStorei(...) GL_CALL_LOGGED_(glPixelStorei, __VA_ARGS__)
#define glPointParameterf(...) GL_CALL_LOGGED_(glPointParameterf, __VA_ARGS__)
#define glPointParameterfv(...) GL_CALL_LOGGED_(glPointParameterfv, __VA_ARGS__)
#define glPointSize(...) GL_CALL_LOGGED_(glPointSize, __VA_ARGS__)
#define glPolygonOffset(...) GL_CALL_LOGGED_(glPolygonOffset, __VA_ARGS__)
#define glPopMatrix() GL_CALL_LOGGED_(glPopMatrix)
#define glPushMatrix() GL_CALL_LOGGED_(glPushMatrix)
#define glRotatef(...) GL_CALL_LOGGED_(glRotatef, __VA_ARGS__)
#define glSampleCoverage(...) GL_CALL_LOGGED_(glSampleCoverage, __VA_ARGS__)
#define glScalef(...) GL_CALL_LOGGED_(glScalef, __VA_ARGS__)
#define glScissor(...) GL_CALL_LOGGED_(glScissor, __VA_ARGS__)
#define glShadeModel(...) GL_CALL_LOGGED_(glShadeModel, __VA_ARGS__)
#define glStencilFunc(...) GL_CALL_LOGGED_(glStencilFunc, __VA_ARGS__)
#define glStencilMask(...) GL_CALL_LOGGED_(glStencilMask, __VA_ARGS__)
#define glStencilOp(...) GL_CALL_LOGGED_(glStencilOp, __VA_ARGS__)
#define glTexCoordPointer(...) GL_CALL_LOGGED_(glTexCoordPointer, __VA_ARGS__)
#define glTexEnvf(...) GL_CALL_LOGGED_(glTexEnvf, __VA_ARGS__)
#define glTexEnvfv(...) GL_CALL_LOGGED_(glTexEnvfv, __VA_ARGS__)
#define glTexEnvi(...) GL_CALL_LOGGED_(glTexEnvi, __VA_ARGS__)
#define glTexEnviv(...) GL_CALL_LOGGED_(glTexEnviv, __VA_ARGS__)
#define glTexImage2D(...) GL_CALL_LOGGED_(glTexImage2D, __VA_ARGS__)
#define glTexParameterf(...) GL_CALL_LOGGED_(glTexParameterf, __VA_ARGS__)
#define glTexParameterfv(...) GL_CALL_LOGGED_(glTexParameterfv, __VA_ARGS__)
#define glTexParameteri(...) GL_CALL_LOGGED_(glTexParameteri, __VA_ARGS__)
#define glTexParameteriv(...) GL_CALL_LOGGED_(glTexParameteriv, __VA_ARGS__)
#define glTexSubImage2D(...) GL_CALL_LOGGED_(glTexSubImage2D, __VA_ARGS__)
#define glTranslatef(...) GL_CALL_LOGGED_(glTranslatef, __VA_ARGS__)
#define glVertexPointer(...) GL_CALL_LOGGED_(glVertexPointer, __VA_ARGS__)
#define glViewport(...) GL_CALL_LOGGED_(glViewport, __VA_ARGS__)
