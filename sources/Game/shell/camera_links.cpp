/*
 * Copies game state out for the camera code on each call and finishes fly-by frames, laying the
 * opening message over them while its tick count is nonzero.
 */
#include "Game/shell/camera_links.h"

#include <cstdio>

#include "Core/shared/mission_record.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/flyby.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "saves/profiles.h"

void ReadGameCameraKeys(CAMERA_KEYS* keys) {
    if (!keys) return;
    keys->moveup = moveup;
    keys->movedown = movedown;
    keys->camerarotateright = camerarotateright;
    keys->camerarotateleft = camerarotateleft;
    keys->cameraforward = cameraforward;
    keys->cameraback = cameraback;
    keys->head_turn_target = gHeadTurnTarget;
    keys->skip = KeyMap[1];
    keys->up = KeyMap[200];
    keys->left = KeyMap[203];
    keys->right = KeyMap[205];
    keys->down = KeyMap[208];
}

void FlyByMissionFileName(char* name) {
    if (!name) return;
    // GameMode 5 gives "SCRIPTS\FLYBY\MISSION5.FBZ"; the name must be complete before the next
    // call, which rewrites it in place for the difficulty.
    std::snprintf(name, kFlyByNameBytes, "SCRIPTS\\FLYBY\\MISSION%d.FBZ", int(GameMode));
    CProfileManager_setFlyByDifficultLevelName(name, kFlyByNameBytes);
}

void FBEndOfFrame() {
    if (mission.message_ticks) {
        // The title screen: the mission's opening message on black, the picture fully faded
        // until the flight starts.
        grBufferClear(0, 0, 0xFFFF);
        // Drawn after the clear, which would otherwise wipe the text.
        DrawMissionText(mission.message);
        screen_fade = 255;
    }
    // Runs with or without a title, and last, so that the message belongs to the frame being
    // ended.
    EndOfFrame();
}
