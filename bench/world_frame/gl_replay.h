// The GL calls of a frame, captured with their data and played back with nothing of the engine
// around them: the cost of a frame's GL work alone. The bench is linked with --wrap for every GL
// function the renderers and the display use for drawing and state (the list in CMakeLists.txt
// matches kGlReplayFunctions); a captured call keeps its arguments, and the data behind its pointers
// as GL reads it (matrices and parameter vectors at the call, client arrays and indices at the
// draw). Playback makes the same calls, in order, on copies of that data. Queries (glGet*,
// glGetError) are not captured: the engine's error checks stay on the engine's side. Game thread
// only; the GL context must be current for playback.
#pragma once
#include <cstddef>
#include <map>
#include <string>

namespace gl_replay {
// Starts a capture (forgetting the previous one); every wrapped GL call is recorded until EndCapture.
void BeginCapture();
void EndCapture();
// Plays the captured calls back once.
void Replay();
// Captured calls per GL function name (the calls playback adds to re-point a client array at a
// copy are not counted).
std::map<std::string, int> CapturedCounts();
// Captured calls in all, and bytes of data copied with them.
size_t CapturedCalls();
size_t CapturedBytes();
}  // namespace gl_replay
