/*
 * Reads numbered entries from a pack file, holding the offset table in memory and leaving the data
 * on disk. Open checks the whole table once; GetSize and EntryStart then do plain arithmetic on
 * it. The reading methods seek before they read, but they share one file, so a stream from
 * GetDataStream moves as soon as another read follows.
 */
#include "Core/runtime/resource_pack.h"

#include <cstdio>
#include <new>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/CFile.h"
#include "Core/runtime/log.h"

namespace {
constexpr int kOpenReadBinary = 6;   // CFile mask of "rb"
}

Lib::Lib() : m_file(std::make_unique<CFile>()) {}

Lib::~Lib() {
    Close();
    m_file->Close();
}

// The false result lets Open end with `return Fail(...)`, which becomes its 0. It logs m_name, so
// Open sets that first.
bool Lib::Fail(const char* why) {
    LogFailure("%s: damaged pack: %s", m_name, why);
    Close();
    m_file->Close();
    return false;
}

int Lib::Open(const char* name) {
    Close();
    m_file->Close();
    m_name = name ? name : "(null)";
    if (!name || !m_file->Open(name, kOpenReadBinary)) {
        LogFailure("%s: pack does not open", m_name);
        m_file->Close();
        return 0;
    }

    const long file_size = m_file->Size();
    uint8_t count_bytes[2];
    if (file_size < 2 || m_file->Read(count_bytes, 1, 2) != 2) return Fail("shorter than its count");
    const int16_t count = ByteReader(count_bytes, 2).s16le();
    // Even an empty pack has the offset that ends its (absent) last entry.
    if (count < 1) return Fail("offset count below 1");

    // With a count of 3 the table fills bytes 2 to 13, the data starts at 14, and there are two
    // entries.
    const long data_start = 2 + 4 * long(count);
    if (data_start > file_size) return Fail("offset table runs past the end of the file");
    std::vector<uint8_t> table(size_t(4) * size_t(count));
    if (m_file->Read(table.data(), 1, table.size()) != table.size()) return Fail("offset table cut short");

    const long data_size = file_size - data_start;
    ByteReader r(table);
    std::vector<int32_t> offsets(static_cast<size_t>(count));
    for (int32_t& offset : offsets) offset = r.s32le();
    if (offsets[0] < 0) return Fail("first offset before the data area");
    // Equal neighbours are allowed and mean an empty entry: offsets 0, 10, 10, 25 give sizes 10, 0
    // and 15.
    for (size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] < offsets[i - 1]) return Fail("offsets decrease");
    if (offsets.back() > data_size) return Fail("an entry ends past the end of the file");

    // Members are filled after the last check, so a refused table leaves the count at 0.
    m_count = count;
    m_offsets = std::move(offsets);
    m_dataStart = data_start;
    m_position = int(data_start);
    return 1;
}

void Lib::Close() {
    m_offsets.clear();
    m_offsets.shrink_to_fit();
    m_count = 0;
    m_position = 0;
    m_dataStart = 0;
}

int32_t Lib::GetSize(int i) const {
    // With no table the bound is -1, so every index is refused before m_offsets is touched.
    if (i < 0 || i >= int(m_count) - 1) return 0;
    return m_offsets[size_t(i) + 1] - m_offsets[size_t(i)];
}

std::unique_ptr<uint8_t[]> Lib::GetData(int i, uint8_t flag) {
    m_flag = flag;
    const int32_t size = GetSize(i);
    if (size <= 0 || !m_file->Valid()) return nullptr;
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size_t(size)]);
    if (!data) {
        LogFailure("%s: no memory for entry %d (%d bytes)", m_name, i, int(size));
        return nullptr;
    }
    if (m_file->Seek(EntryStart(i), SEEK_SET) != 0 || m_file->Read(data.get(), 1, size_t(size)) != size_t(size)) {
        LogFailure("%s: entry %d cut short", m_name, i);
        m_position = int(m_file->Tell());
        return nullptr;
    }
    m_position = int(EntryStart(i) + size);
    return data;
}

int Lib::ReadStruct(int i, void* buffer, int size, int offset) {
    const int32_t entry = GetSize(i);
    // The sum is taken in 64 bits because two large int values could overflow before the
    // comparison.
    if (!buffer || size < 0 || offset < 0 || entry <= 0 || int64_t(offset) + size > entry || !m_file->Valid()) {
        LogFailure("%s: no %d bytes at %d in entry %d", m_name, size, offset, i);
        return 0;
    }
    if (m_file->Seek(EntryStart(i) + offset, SEEK_SET) != 0 || m_file->Read(buffer, 1, size_t(size)) != size_t(size)) {
        LogFailure("%s: entry %d cut short", m_name, i);
        m_position = int(m_file->Tell());
        return 0;
    }
    m_position = int(EntryStart(i) + offset + size);
    return 1;
}

std::vector<int16_t> Lib::ReadShortArray(int i) {
    std::vector<int16_t> values;
    const int32_t size = GetSize(i);
    const std::unique_ptr<uint8_t[]> data = GetData(i, m_flag);
    if (!data) return values;
    values.resize(size_t(size) / 2);
    // Low byte first, whatever the machine's order: bytes FE FF give -2.
    for (size_t k = 0; k < values.size(); ++k) values[k] = int16_t(data[2 * k] | data[2 * k + 1] << 8);
    return values;
}

// Unlike GetData, this accepts an empty entry. Nothing stops the caller at the entry's end, so it
// must read no more than GetSize(i) bytes.
CFile* Lib::GetDataStream(int i) {
    if (i < 0 || i >= int(m_count) - 1 || !m_file->Valid()) return nullptr;
    if (m_file->Seek(EntryStart(i), SEEK_SET) != 0) return nullptr;
    m_position = int(EntryStart(i));
    return m_file.get();
}
