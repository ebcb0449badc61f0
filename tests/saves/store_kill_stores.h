// The stores of the kill test: how the helper program writes record number n of each store through
// the game's own code, and how a file on disk is read back to the number of the record it holds.
// Shared by the helper (store_kill_helper.cpp) and the test (store_kill_test.cpp).
#pragma once
#include <cstdint>
#include <span>
#include <string>

struct KillStore {
    const char* name;
    // Puts in place what the writes need (a current profile, a profile list) and returns the number
    // of the record the store holds now (0 when it has none yet).
    int (*start)();
    // Writes record n.
    void (*write)(int n);
    // The number of the record a whole file holds; -1 when the file is not a whole, valid record.
    int (*record_of)(std::span<const uint8_t> file);
    // Records compare modulo this (the difficulty holds 0 to 3), or exactly when 0.
    int modulus;
};

// Every store, in a fixed order; null for an unknown name.
std::span<const KillStore> KillStores();
const KillStore* FindKillStore(const std::string& name);
// The real path of the store's file once start has run.
std::string KillStoreFile(const KillStore& store);
