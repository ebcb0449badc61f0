/*
 * Keeps the log that the GL wrapper macros append to while recording is on, searches such a list
 * for state calls that changed nothing, and reports pending GL errors. The search replays the list
 * in order: StateTracker turns a call into a key for the piece of state and the value given to it,
 * and FindRedundantStateCalls compares that value with the last one seen under the same key.
 */
#include "D3DGlide/gl_calls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Core/runtime/log.h"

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

// Stores the name pointer, not a copy of the text, so the text must outlive the log; the macros
// pass string literals.
void Add(const char* name, std::initializer_list<double> args) { calls.push_back({name, args}); }

namespace {
// The piece of state a call sets (its key) and the value it sets it to; false for calls not judged.
struct StateTracker {
    double active_unit = GL_TEXTURE0, client_unit = GL_TEXTURE0;
    std::map<double, double> bound;   // texture unit -> bound texture name

    // Also advances the active units and bindings, so it has to see the calls in list order. key
    // and value are left unchanged when it returns false.
    bool Judge(const GlCall& c, std::string& key, std::vector<double>& value) {
        const std::string n = c.name;
        const std::vector<double>& a = c.args;
        auto keyed = [&](std::initializer_list<double> parts, std::vector<double> v) {
            key = n;
            for (double p : parts) key += ":" + std::to_string(p);
            value = std::move(v);
            return true;
        };
        if (n == "glActiveTexture" && a.size() == 1) active_unit = a[0];
        if (n == "glClientActiveTexture" && a.size() == 1) client_unit = a[0];
        if ((n == "glEnable" || n == "glDisable") && a.size() == 1) {
            // Texturing is switched per texture unit; other capabilities are filed under unit 0.
            // Both functions share one key, so glDisable after glEnable counts as a change.
            const double unit = a[0] == GL_TEXTURE_2D ? active_unit : 0;
            key = "capability:" + std::to_string(a[0]) + ":" + std::to_string(unit);
            value = {n == "glEnable" ? 1.0 : 0.0};
            return true;
        }
        if ((n == "glEnableClientState" || n == "glDisableClientState") && a.size() == 1) {
            const double unit = a[0] == GL_TEXTURE_COORD_ARRAY ? client_unit : 0;
            key = "array:" + std::to_string(a[0]) + ":" + std::to_string(unit);
            value = {n == "glEnableClientState" ? 1.0 : 0.0};
            return true;
        }
        if (n == "glColor4ub" && a.size() == 4) {
            key = "colour";
            // Brought to the range of glColor4f, which shares this key, so 255, 255, 255, 255
            // equals 1, 1, 1, 1.
            value = {a[0] / 255.0, a[1] / 255.0, a[2] / 255.0, a[3] / 255.0};
            return true;
        }
        if (n == "glColor4f" && a.size() == 4) {
            key = "colour";
            value = a;
            return true;
        }
        if (n == "glBindTexture" && a.size() == 2) {
            bound[active_unit] = a[1];
            return keyed({active_unit, a[0]}, {a[1]});
        }
        if ((n == "glTexEnvi" || n == "glTexEnvf") && a.size() == 3) {
            key = "texenv:" + std::to_string(active_unit) + ":" + std::to_string(a[0]) + ":" + std::to_string(a[1]);
            value = {a[2]};
            return true;
        }
        if ((n == "glTexParameteri" || n == "glTexParameterf") && a.size() == 3) {
            const auto b = bound.find(active_unit);
            if (b == bound.end()) return false;   // which texture is not known from the list
            // Parameters belong to the texture, not to the unit, so the key holds the bound name
            // and still matches when the texture is bound to another unit.
            key = "texparameter:" + std::to_string(b->second) + ":" + std::to_string(a[1]);
            value = {a[2]};
            return true;
        }
        if ((n == "glFogf" || n == "glHint" || n == "glLightModelf") && a.size() == 2) return keyed({a[0]}, {a[1]});
        if ((n == "glLightf" || n == "glMaterialf") && a.size() == 3) return keyed({a[0], a[1]}, {a[2]});
        // Each of these sets one piece of state as a whole: the name alone is the key and all
        // arguments form the value.
        static const char* const kWhole[] = {"glBlendFunc",   "glAlphaFunc",     "glDepthFunc",   "glDepthMask",
                                             "glColorMask",   "glCullFace",      "glFrontFace",   "glShadeModel",
                                             "glMatrixMode",  "glActiveTexture", "glClientActiveTexture",
                                             "glViewport",    "glScissor",       "glDepthRangef", "glPolygonOffset",
                                             "glClearColor",  "glClearDepthf",   "glLineWidth",   "glPointSize"};
        for (const char* w : kWhole)
            if (n == w) return keyed({}, a);
        return false;
    }
};
}  // namespace

// The comparison is with the latest value, so for glDepthMask with 0, 0, 1, 0 only the second call
// counts.
RedundantCalls FindRedundantStateCalls(const std::vector<GlCall>& calls) {
    StateTracker tracker;
    std::map<std::string, std::vector<double>> last;
    RedundantCalls out;
    std::string key;
    std::vector<double> value;
    for (const GlCall& c : calls) {
        if (!tracker.Judge(c, key, value)) continue;
        const auto it = last.find(key);
        if (it != last.end() && it->second == value) {
            ++out.total;
            // Names are compared as text because equal literals may lie at different addresses.
            auto f = std::find_if(out.by_function.begin(), out.by_function.end(),
                                  [&](const auto& e) { return std::strcmp(e.first, c.name) == 0; });
            if (f == out.by_function.end())
                out.by_function.push_back({c.name, 1});
            else
                ++f->second;
        } else {
            last[key] = value;
        }
    }
    return out;
}
}  // namespace gl_call_log

void CheckGLError(const char* module_path, int line) {
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR) return;
    char text[256];
    std::snprintf(text, sizeof text, "GL error : %s at %d 0x%04x\n", module_path, line, unsigned(code));
    // Passed through "%s" so that a percent sign in the path is not read as a format.
    LogTextF("%s", text);
}
