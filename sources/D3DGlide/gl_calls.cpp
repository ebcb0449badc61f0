#include "D3DGlide/gl_calls.h"

#include <cstdio>

#include "Game/shell/log.h"

namespace gl_call_log {
bool recording = false;

namespace {
std::vector<GlCall> calls;
}

void Start() {
    calls.clear();
    recording = true;
}

void Stop() { recording = false; }

const std::vector<GlCall>& Calls() { return calls; }

void Add(const char* name, std::initializer_list<double> args) { calls.push_back({name, args}); }
}  // namespace gl_call_log

void CheckGLError(const char* module_path, int line) {
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR) return;
    char text[256];
    std::snprintf(text, sizeof text, "GL error : %s at %d 0x%04x\n", module_path, line, unsigned(code));
    LogTextF("%s", text);
}
