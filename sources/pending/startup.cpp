/*
 * Starts the flag at 1, so a plain truth test on it passes.
 */
#include "Game/shell/startup.h"
#include "pending/pending.h"

PENDING_WEAK int gDoFrontend = 1;
