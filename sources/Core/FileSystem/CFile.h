// CFile: a handle on one buffered file of the install directory, used by the font and resource
// pack readers; CFileMgr: the static registry of open streams behind it. The registry starts with
// the three standard streams; no operation of the game adds entries, so Close normally finds
// nothing to remove. Game thread only.
#pragma once
#include <cstdint>
#include <cstdio>

struct SFileDesc {
    FILE* stream;
    char* name;             // owned unless a standard entry
    char* mode;             // owned unless a standard entry
    int line;               // source line of the opener
    char* source;           // owned unless a standard entry
    int opener;             // index into CFileMgr::fnames
    int flags;              // 1 read, 2 write, 4 append, 8 binary
    int spare0, spare1;     // 0 and 3 in the standard entries; unread
};

struct SFileMode {
    const char* text;
    int flags;
};

class CFileMgr {
public:
    static constexpr int kMaxFiles = 128;
    static SFileDesc m_vFileDesc[kMaxFiles];
    static int m_iOpenFiles;                 // entries in use; 3 at program start
    static const SFileMode m_sModes[];       // longest mode texts first, null row last
    static const char* const fnames[5];      // "fopen", "freopen", "tmpfile", "remove", "rename"

    CFileMgr();                              // rewrites the three standard entries
    // Opens `name` in the install directory; adds no entry.
    static FILE* Open(const char* name, const char* mode);
    // The entry holding `stream` among the entries in use, or null (also for a null stream).
    static SFileDesc* CheckValidFilePtr(FILE* stream, const char* caller, const char* source, int line);
    static SFileDesc* LookupFilePtr(FILE* stream);
    static SFileDesc* IsFileOpen(const char* name);
    // Frees the entry's strings (not for standard entries) and moves the last entry into its slot.
    static void RemoveFromList(SFileDesc* entry);
    static void DisposeNode(SFileDesc* entry);
    // Flags of the first mode row that is a prefix of `mode` (also stored through `flags`); 1 when none.
    static int CheckOpenMode(const char* mode, int* flags);
    // Appends an entry with copies of the strings; false when the table is full.
    static bool AddNewFileDesc(FILE* stream, int opener, int line, const char* source, const char* name,
                               const char* mode, int flags);
    static void ReportOpenFiles() {}

private:
    static void WriteStandardEntries();
};

class CFile {
public:
    CFile() = default;
    virtual ~CFile();

    // Mask bits: 0x20 "a", 0x04 "r", 0x08 "w", 0x10 "+", 0x01 "t", 0x02 "b" (6 is "rb").
    // Opens `name` in the install directory; 1 when it opened. Close an open handle first.
    int Open(const char* name, int mask);
    // Appends the mode letters of `mask` to `text` (which must have room for 7 more bytes).
    void OpenMaskToCStr(int mask, char* text);
    void Close();
    int Valid() const { return m_stream != nullptr; }
    long Tell() const;
    long Size() const;
    int Seek(long offset, int whence);
    size_t Read(void* buffer, size_t size, size_t count);
    int16_t ReadShort();      // little-endian; 0 when closed or at the end
    int32_t ReadInt();        // little-endian; 0 when closed or at the end
    // Reads one word (delimiters: space, '/', LF, CR, tab, NUL; the delimiter is consumed) of at
    // most length - 1 bytes and NUL-terminates it.
    void ReadString(char* buffer, int length);
    static int NotTerm(int c);
    FILE* Stream() const { return m_stream; }

private:
    FILE* m_stream = nullptr;
    int m_text = 1;           // set by the mode letters; nothing reads it
};
