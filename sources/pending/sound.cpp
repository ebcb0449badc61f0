#include "SoundEngine/CSoundManager.h"
#include "pending/pending.h"

PENDING_WEAK void StopBackgroundMusic() { PENDING_ONCE("StopBackgroundMusic"); }
