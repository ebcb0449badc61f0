// The video library's hooks, apart from the player so that the start-up links them alone.
#include "Game/shell/log.h"
#include "SoundEngine/video_sound.h"
#include "menus/video.h"
#include "platform/video/cinema.h"

namespace {
void LogLine(const char* line) { LogTextF("%s", line); }
}  // namespace

void InstallVideoHooks() {
    CIN_HOOKS hooks;
    hooks.OpenSound = VideoSound_Open;
    hooks.QueueSound = VideoSound_Queue;
    hooks.CloseSound = VideoSound_Close;
    hooks.Log = LogLine;
    CIN_SetHooks(hooks);
}
