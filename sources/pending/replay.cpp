#include "Game/replay/replay.h"
#include "pending/pending.h"

PENDING_WEAK int gMissionRecording = 0;
PENDING_WEAK int gMissionReplaying = 0;
PENDING_WEAK int gMissionSetting = 0;
