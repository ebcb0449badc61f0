/*
 * Logs the first request and returns; no model name is filled in.
 */
#include "Game/world/wheel_models.h"
#include "pending/pending.h"

PENDING_WEAK void InitModelNames() { PENDING_ONCE("InitModelNames"); }
