/*
 * Defines the shared SoundCalls object, initialised from empty braces.
 */
#include "SoundEngine/sound_calls.h"
#include "pending/pending.h"

PENDING_WEAK SOUND_CALLS SoundCalls = {};
