// The level file's lump reader (level_file_local.h): a bounded reader over one lump's payload.
#include "Game/world/level_file_local.h"

#include <cstdint>

#include "Core/runtime/log.h"

bool LumpReader::Fail(const char* what, size_t n) {
    // Only the first failure is logged; afterwards the reader is no longer ok.
    if (in_.ok())
        LogFailure("Level file: lump of type %d (%zu bytes): %s %zu bytes at byte %zu", type_, size_, what, n,
                   in_.position());
    in_.skip(SIZE_MAX);   // fails the reader: every later read fails too
    return false;
}

bool LumpReader::Read(void* out, size_t n) {
    if (failed()) return false;
    // Tested here rather than left to in_, so the log names the lump and the position.
    if (n > remaining()) return Fail("reading past its end:", n);
    return in_.bytes(out, n);
}

bool LumpReader::S32(int32_t& v) {
    if (failed()) return false;
    if (remaining() < 4) return Fail("reading past its end:", 4);
    v = in_.s32le();
    return true;
}

// Hands out a view of the payload without copying, so `out` is valid only while the payload is. On
// failure `out` is left unchanged.
bool LumpReader::Take(size_t n, std::span<const uint8_t>& out) {
    if (failed()) return false;
    if (n > remaining()) return Fail("reading past its end:", n);
    out = in_.rest().first(n);
    return in_.skip(n);
}

// Skipping exactly what remains is allowed; one byte more fails the reader.
bool LumpReader::Skip(size_t n) {
    if (failed()) return false;
    if (n > remaining()) return Fail("skipping past its end:", n);
    return in_.skip(n);
}
