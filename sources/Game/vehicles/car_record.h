// The car record as stored: recorded-car files, start-position files and snapshots hold the
// 328-byte little-endian layout of _CAR_DATA (car_data.h). These serialise it field by field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "Core/shared/car_data.h"

inline constexpr size_t kCarDataBytes = 328;

// Writes the record's 328 bytes.
void WriteCarData(const _CAR_DATA& car, uint8_t out[kCarDataBytes]);
// Calls `emit` for every stored field in stored order with its name, byte offset and value (array
// elements one by one under the array's name): the field-by-field form of a record for diffs.
void VisitCarData(const _CAR_DATA& car, void (*emit)(const char* name, size_t offset, int32_t value, void* context),
                  void* context);
// Reads a stored record. False (logged, `out` untouched) when fewer than 328 bytes are given, or
// when a value used as an index is out of range: `id` above 65 or `model` not a cosmetics row.
bool ReadCarData(std::span<const uint8_t> in, _CAR_DATA& out);
