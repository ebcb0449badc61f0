// Entry points of subsystems that are not built yet. Each stub is a weak definition (a real one
// anywhere in the link wins), logs once that it is missing and returns the failure or neutral
// value its contract documents, never a claim of success. The issue that builds a subsystem
// deletes its stubs here.
#pragma once
#include "Game/shell/runtime/log.h"

#define PENDING_WEAK __attribute__((weak))

// Logs "<name>: not built yet" the first time the calling stub runs.
#define PENDING_ONCE(name)                                           \
    do {                                                             \
        static LogOnce not_built_;                                   \
        not_built_("%s: not built yet", name);                       \
    } while (0)
