/*
 * Reads bytes, little-endian numbers and short words from one stdio stream per handle, and keeps a
 * fixed table that describes streams by their FILE pointer. Open builds a mode text from the mask,
 * lets the file layer map the name into the install directory and keeps the resulting stream; the
 * read calls then go straight to stdio and give zero or an empty word on a closed handle. The
 * table is static, so all handles share it, and its entries in use stay packed in slots 0 to
 * m_iOpenFiles - 1. Close looks its stream up there before closing it.
 */
#include "Core/FileSystem/CFile.h"

#include <cstdlib>
#include <cstring>

#include "Core/FileSystem/FileSystem.h"

SFileDesc CFileMgr::m_vFileDesc[CFileMgr::kMaxFiles];
int CFileMgr::m_iOpenFiles = 3;
const char* const CFileMgr::fnames[5] = {"fopen", "freopen", "tmpfile", "remove", "rename"};
const SFileMode CFileMgr::m_sModes[] = {
    {"rb+", 11}, {"wb+", 11}, {"ab+", 13}, {"r+b", 11}, {"w+b", 11}, {"a+b", 13}, {"wrb", 11},
    {"rwb", 11}, {"rw", 3},   {"wr", 3},   {"rb", 9},   {"wb", 10},  {"ab", 12},  {"r+", 3},
    {"w+", 3},   {"a+", 5},   {"r", 1},    {"w", 2},    {"a", 4},    {nullptr, 0}};

namespace {
// Static initialiser: the registry holds the standard streams from program start.
const CFileMgr kRegistryAtStart;

char* CopyString(const char* text) {
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

bool IsStandardStream(FILE* f) { return f == stdin || f == stdout || f == stderr; }
}  // namespace

CFileMgr::CFileMgr() { WriteStandardEntries(); }

void CFileMgr::WriteStandardEntries() {
    static char kStdin[] = "(stdin)", kStdout[] = "(stdout)", kStderr[] = "(stderr)";
    static char kRead[] = "r", kWrite[] = "w", kInternal[] = "(internal)";
    m_vFileDesc[0] = {stdin, kStdin, kRead, -99, kInternal, 0, 1, 0, 3};
    m_vFileDesc[1] = {stdout, kStdout, kWrite, -99, kInternal, 0, 2, 0, 3};
    m_vFileDesc[2] = {stderr, kStderr, kWrite, -99, kInternal, 0, 2, 0, 3};
}

FILE* CFileMgr::Open(const char* name, const char* mode) { return InternalFOpen(name, 1, mode); }

SFileDesc* CFileMgr::LookupFilePtr(FILE* stream) {
    if (!stream) return nullptr;
    for (int i = 0; i < m_iOpenFiles; ++i)
        if (m_vFileDesc[i].stream == stream) return &m_vFileDesc[i];
    return nullptr;
}

SFileDesc* CFileMgr::CheckValidFilePtr(FILE* stream, const char*, const char*, int) { return LookupFilePtr(stream); }

SFileDesc* CFileMgr::IsFileOpen(const char* name) {
    for (int i = 0; i < m_iOpenFiles; ++i)
        if (m_vFileDesc[i].name && std::strcmp(m_vFileDesc[i].name, name) == 0) return &m_vFileDesc[i];
    return nullptr;
}

void CFileMgr::DisposeNode(SFileDesc* entry) {
    // The strings of the standard entries are static arrays, which must not reach free; the
    // stream, not the slot number, tells them apart.
    if (!entry || IsStandardStream(entry->stream)) return;
    std::free(entry->name);
    std::free(entry->mode);
    std::free(entry->source);
    entry->name = entry->mode = entry->source = nullptr;
}

// The order of entries is not kept, and an entry pointer held across a removal may afterwards
// describe another stream or a slot out of use. With 5 in use, removing slot 3 copies slot 4 into
// it and leaves 4 in use; removing slot 4 just copies it onto itself.
void CFileMgr::RemoveFromList(SFileDesc* entry) {
    if (!entry || m_iOpenFiles <= 0) return;
    DisposeNode(entry);
    --m_iOpenFiles;
    *entry = m_vFileDesc[m_iOpenFiles];
}

int CFileMgr::CheckOpenMode(const char* mode, int* flags) {
    // A row matches as a prefix, so table order decides: "rb+" must come before "rb", and "rb"
    // before "r". "rt" gets as far as "r" and gives 1, while "w+t" stops at "w+" and gives 3.
    for (const SFileMode* row = m_sModes; row->text; ++row) {
        if (std::strncmp(mode, row->text, std::strlen(row->text)) == 0) {
            if (flags) *flags = row->flags;
            return row->flags;
        }
    }
    return 1;
}

bool CFileMgr::AddNewFileDesc(FILE* stream, int opener, int line, const char* source, const char* name,
                              const char* mode, int flags) {
    if (m_iOpenFiles >= kMaxFiles) return false;
    m_vFileDesc[m_iOpenFiles++] = {stream, CopyString(name), CopyString(mode), line, CopyString(source),
                                   opener, flags, 0, 0};
    return true;
}

CFile::~CFile() { Close(); }

void CFile::OpenMaskToCStr(int mask, char* text) {
    static const struct { int bit; const char* letter; } kLetters[] = {
        {0x20, "a"}, {0x04, "r"}, {0x08, "w"}, {0x10, "+"}, {0x01, "t"}, {0x02, "b"}};
    for (const auto& l : kLetters) {
        if (!(mask & l.bit)) continue;
        std::strcat(text, l.letter);
        if (l.bit == 0x01) m_text = 1;
        if (l.bit == 0x02) m_text = 0;
    }
}

int CFile::Open(const char* name, int mask) {
    // Starts empty because the letters are appended with strcat. All six letters and the NUL take
    // 7 of the 8 bytes; mask 0x16 gives "r+b".
    char mode[8] = "";
    OpenMaskToCStr(mask, mode);
    CFileMgr registry;   // rewrites the standard entries, as every open does
    m_stream = CFileMgr::Open(name, mode);
    return m_stream ? 1 : 0;
}

void CFile::Close() {
    if (!m_stream) return;
    // The entry goes while the stream is still open: after fclose the library may hand the same
    // FILE address to a new stream, which a leftover entry would then match.
    if (SFileDesc* entry = CFileMgr::CheckValidFilePtr(m_stream, "CFile::Close", __FILE__, __LINE__))
        CFileMgr::RemoveFromList(entry);
    std::fclose(m_stream);
    m_stream = nullptr;
}

long CFile::Tell() const { return m_stream ? std::ftell(m_stream) : 0; }
long CFile::Size() const { return m_stream ? FileSize(m_stream) : 0; }
int CFile::Seek(long offset, int whence) { return m_stream ? std::fseek(m_stream, offset, whence) : -1; }
size_t CFile::Read(void* buffer, size_t size, size_t count) {
    return m_stream ? std::fread(buffer, size, count, m_stream) : 0;
}

int16_t CFile::ReadShort() {
    uint8_t b[2];
    if (Read(b, 1, 2) != 2) return 0;
    return int16_t(b[0] | b[1] << 8);
}

int32_t CFile::ReadInt() {
    uint8_t b[4];
    if (Read(b, 1, 4) != 4) return 0;
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
    // shift into the sign bit of an int. Bytes 78 56 34 12 give 0x12345678.
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// EOF is not among the delimiters and would count as a word character, so a caller has to test for
// it first, as ReadString does.
int CFile::NotTerm(int c) {
    return !(c == ' ' || c == '/' || c == '\n' || c == '\r' || c == '\t' || c == 0);
}

// Two delimiters in a row give an empty word, which looks the same as the end of the file. With
// length 4, "abcde" is returned as "abc", the "d" is lost and the next call starts at "e".
void CFile::ReadString(char* buffer, int length) {
    if (length <= 0) return;
    int stored = 0;
    if (m_stream) {
        for (;;) {
            int c = std::fgetc(m_stream);
            if (c == EOF || !NotTerm(c)) break;
            if (stored >= length - 1) break;   // the byte read when full is dropped
            buffer[stored++] = char(c);
        }
    }
    buffer[stored] = 0;
}
