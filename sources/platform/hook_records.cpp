/*
 * Checks the pointer slots of installed records for null and keeps a fixed table of those records
 * in one file-local state. Registration reports each empty slot, then refreshes the entry with the
 * same record address or appends a new one; the readers walk that table and test the slots again.
 * The table holds plain pointers, so names, records and slot name arrays must outlive their
 * registration.
 */
#include "platform/hook_records.h"

#include <cstdio>
#include <cstring>

namespace {
struct HookRecordsState {
    HOOK_RECORD_INFO records[kMaxHookRecords];
    int count = 0;                          // registered entries at the front of records
    void (*log)(const char* line) = nullptr;
    bool overflow_reported = false;
} s;

void Report(const char* line) {
    if (s.log) s.log(line);
    else std::fprintf(stderr, "%s\n", line);
}

// A slot is read through memcpy: the record is plain pointers, and a null pointer of either kind
// is all zero bits here.
bool SlotEmpty(const void* record, size_t slot) {
    const void* value = nullptr;
    std::memcpy(&value, static_cast<const char*>(record) + slot * sizeof(void*), sizeof value);
    return value == nullptr;
}
}  // namespace

void SetHookRecordLog(void (*log)(const char* line)) { s.log = log; }

int RegisterHookRecord(const char* name, const void* record, size_t slot_count, const char* const* slot_names) {
    int empty = 0;
    char line[256];
    for (size_t k = 0; k < slot_count; ++k)
        if (SlotEmpty(record, k)) {
            std::snprintf(line, sizeof line, "Hook record %s: slot %s is empty", name, slot_names[k]);
            Report(line);
            ++empty;
        }
    // Identity is the record's address, not its name. The search precedes the capacity test, so a
    // full table still refreshes a known record.
    for (int i = 0; i < s.count; ++i)
        if (s.records[i].record == record) {
            s.records[i] = {name, record, slot_count, slot_names};
            return empty;
        }
    if (s.count == kMaxHookRecords) {
        if (!s.overflow_reported) {
            std::snprintf(line, sizeof line, "Hook record %s: more than %d records, not registered", name,
                          kMaxHookRecords);
            Report(line);
            s.overflow_reported = true;
        }
        return empty;
    }
    s.records[s.count++] = {name, record, slot_count, slot_names};
    return empty;
}

std::span<const HOOK_RECORD_INFO> HookRecords() { return {s.records, size_t(s.count)}; }

std::vector<std::string> EmptyHookSlots() {
    std::vector<std::string> empty;
    for (const HOOK_RECORD_INFO& r : HookRecords())
        for (size_t k = 0; k < r.slot_count; ++k)
            if (SlotEmpty(r.record, k)) empty.push_back(std::string(r.name) + "." + r.slot_names[k]);
    return empty;
}

void ResetHookRecords() {
    // The assignment below resets the whole state, the log pointer included, so it is carried
    // across by hand.
    void (*log)(const char*) = s.log;
    s = {};
    s.log = log;
}
