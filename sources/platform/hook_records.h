// Hook records: how a lower layer reaches an upper one. A record is a struct of named, commented
// pointer slots (functions of the upper layer, or data it owns), `<NAME>_HOOKS`, kept by the lower
// module and installed through its `Set<Name>Hooks(const <NAME>_HOOKS&)`. Every record is
// installed by the wiring (Game/shell/game_wiring.h: WireGame at start-up; a program without the
// game layer calls the wiring function of its top layer). Installing a record reports each slot
// it is handed empty and registers the installed copy here, so that a test can check that after
// start-up every record is installed and no slot is empty. This sits at the bottom so that every
// layer's installers can use it; the reports go to the standard error stream until the wiring
// hands in the game's log. Game thread only.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

// One installed record: its name, the module's installed copy and the names of its slots in order.
struct HOOK_RECORD_INFO {
    const char* name = nullptr;
    const void* record = nullptr;
    size_t slot_count = 0;
    const char* const* slot_names = nullptr;
};
inline constexpr int kMaxHookRecords = 64;

// Where the report lines go: one call per line, without its newline. Null puts the standard error
// stream back. The wiring functions hand in the game's log before they install anything.
void SetHookRecordLog(void (*log)(const char* line));

// Registers the installed copy `record` (slot_count pointer-sized slots named by `slot_names`)
// under `name` and reports "Hook record <name>: slot <slot> is empty" for each null slot. A record
// installed again keeps its place. Returns the number of empty slots. Past kMaxHookRecords
// different records the record is only checked (reported once).
int RegisterHookRecord(const char* name, const void* record, size_t slot_count, const char* const* slot_names);

// The installer's form: `Record` must be exactly one pointer per name.
template <class Record, size_t N>
int InstallHookRecord(const char* name, const Record& installed, const char* const (&slot_names)[N]) {
    static_assert(sizeof(Record) == N * sizeof(void*), "a hook record is one named pointer slot per name");
    return RegisterHookRecord(name, &installed, N, slot_names);
}

// Every record registered since the process started (or since ResetHookRecords), in the order of
// their first installation.
std::span<const HOOK_RECORD_INFO> HookRecords();
// "RECORD.slot" for every empty slot of the registered records, as they stand now.
std::vector<std::string> EmptyHookSlots();
// Forgets the registrations (the records themselves stay installed). For tests.
void ResetHookRecords();
