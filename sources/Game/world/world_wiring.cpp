/*
 * Sets the log before installing the lamp record, so any report reaches it.
 */
#include "Game/world/world_wiring.h"

#include "Core/runtime/log.h"
#include "Engine/3dfx/object.h"
#include "Game/world/map_stream.h"
#include "platform/hook_records.h"

void WireWorld() {
    SetHookRecordLog(LogText);

    SetLampHooks({LampPositionVisible});
}
