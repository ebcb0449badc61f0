// Little-endian byte readers and writers for every stored format (saves, traces, level lumps,
// packs). Stored records are read and written field by field through these, never as memory
// images. A reader that runs short stays failed: every later read returns 0 and ok() is false.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : data_(bytes) {}
    ByteReader(const void* bytes, size_t size) : data_(static_cast<const uint8_t*>(bytes), size) {}

    uint8_t u8() { uint8_t v = 0; take(&v, 1); return v; }
    uint16_t u16le() { uint8_t b[2] = {}; take(b, 2); return uint16_t(b[0] | b[1] << 8); }
    uint32_t u32le() {
        uint8_t b[4] = {};
        take(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    int16_t s16le() { return int16_t(u16le()); }
    int32_t s32le() { return int32_t(u32le()); }
    float f32le() { uint32_t u = u32le(); float f; std::memcpy(&f, &u, 4); return f; }
    // Copies n bytes out; on a short read copies nothing and fails.
    bool bytes(void* out, size_t n) { return take(out, n); }
    // Moves past n bytes; failing when fewer remain.
    bool skip(size_t n) { return take(nullptr, n); }

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }
    std::span<const uint8_t> rest() const { return ok_ ? data_.subspan(pos_) : std::span<const uint8_t>(); }

private:
    bool take(void* out, size_t n) {
        if (!ok_ || n > data_.size() - pos_) { ok_ = false; return false; }
        if (out && n) std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    void u8(uint8_t v) { out_.push_back(v); }
    void u16le(uint16_t v) { u8(uint8_t(v)); u8(uint8_t(v >> 8)); }
    void u32le(uint32_t v) { for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i))); }
    void s16le(int16_t v) { u16le(uint16_t(v)); }
    void s32le(int32_t v) { u32le(uint32_t(v)); }
    void f32le(float f) { uint32_t u; std::memcpy(&u, &f, 4); u32le(u); }
    void bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    // The text and its terminating zero byte.
    void cstring(const std::string& s) { bytes(s.c_str(), s.size() + 1); }
    // Overwrites four bytes already written (sizes and offsets known only later).
    void patch_u32le(size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) out_[at + i] = uint8_t(v >> (8 * i)); }

    size_t size() const { return out_.size(); }
    const std::vector<uint8_t>& data() const { return out_; }
    std::vector<uint8_t> take() { return std::move(out_); }

private:
    std::vector<uint8_t> out_;
};
