// Resource packs (".bar"): a signed 16-bit count N, N signed 32-bit offsets relative to the data
// area that follows them, then the data area; entry i runs from offset[i] to offset[i + 1], so N
// offsets describe N - 1 entries. `Lib` reads one pack of the install directory; the string
// engine is its only user. A pack object lives only while its owner reads it. Game thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CFile;

class Lib {
public:
    Lib();     // empty pack with a new closed file
    ~Lib();    // as Close, then closes and deletes the file
    Lib(const Lib&) = delete;
    Lib& operator=(const Lib&) = delete;

    // Forgets any previous table, closes the file, opens `name` in the install directory ("rb")
    // and reads the offset table. The table is checked against the file: at least one offset,
    // the first not negative, none smaller than the one before, the last inside the file. 1 on
    // success; 0 (logged, nothing kept open) when the file does not open or the table is damaged.
    // `name` is kept as given, not copied: it must outlive the pack.
    int Open(const char* name);
    // Frees the offsets and clears count and position; the file stays open until the destructor or
    // the next Open.
    void Close();

    // Bytes of entry i; 0 for an index outside 0 to N - 2.
    int32_t GetSize(int i) const;
    // Entry i as a new byte array; null for an index out of range, an empty entry, a closed file
    // or a short read (logged). Stores `flag` in the flag byte first.
    std::unique_ptr<uint8_t[]> GetData(int i, uint8_t flag);
    // Positions the file at the start of entry i and hands it to the caller to read from; null
    // for an index out of range or a closed file. The pack keeps ownership.
    CFile* GetDataStream(int i);

    // Nothing in the game calls these two.
    // Reads `size` bytes starting `offset` bytes into entry i into `buffer`. 1 when read; 0 (logged)
    // for an index out of range, a closed file, a null buffer, a negative size or offset, a range
    // past the end of the entry, or a short read.
    int ReadStruct(int i, void* buffer, int size, int offset);
    // Entry i as signed 16-bit values, one per two bytes (an odd last byte is dropped); empty for an
    // index out of range or an entry that cannot be read.
    std::vector<int16_t> ReadShortArray(int i);

    int16_t Count() const { return m_count; }   // N, 0 while no table is read

private:
    bool Fail(const char* why);
    long EntryStart(int i) const { return m_dataStart + long(m_offsets[size_t(i)]); }

    const char* m_name = nullptr;      // as the caller gave it
    int16_t m_count = 0;               // N
    std::vector<int32_t> m_offsets;    // N values, checked by Open
    std::unique_ptr<CFile> m_file;
    int m_position = 0;                // file position the last read left, from the file's start
    uint8_t m_flag = 0;                // set by GetData; nothing reads it
    long m_dataStart = 0;              // 2 + 4N
};
