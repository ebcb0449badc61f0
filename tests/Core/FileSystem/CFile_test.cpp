/*
 * Checks the CFile reader and the CFileMgr table of open files. The CFile tests write a small file
 * into a temporary data root, open it under a game path and read on from one position, so each
 * expected value depends on the reads before it. The table test adds one entry to the shared
 * static list and takes it out again, which keeps the count right for whatever runs next.
 */
#include "Core/FileSystem/CFile.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/fixture_files.h"
#include "support/temp_root.h"

TEST(CFileMask, ModeLetters) {
    struct Case { int mask; const char* want; };
    // The cases show the bits: 1 gives "t", 2 gives "b", 4 gives "r", 8 gives "w" and 0x30 gives
    // "a+". So 0x32 is 0x30 + 2, "a+b".
    const Case cases[] = {{6, "rb"}, {0x0A, "wb"}, {0x32, "a+b"}, {0x05, "rt"}, {0x07, "rtb"}};
    for (const Case& c : cases) {
        CFile f;
        char text[8] = "";
        f.OpenMaskToCStr(c.mask, text);
        EXPECT_STREQ(text, c.want) << c.mask;
    }
}

TEST(CFile, OpensInstallFilesAnyCaseAndReadsLittleEndian) {
    TempDataRoot root;
    const uint8_t bytes[] = {0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xAA};
    ASSERT_TRUE(WriteFixtureFile(root.path(), "fonts/f.bin", bytes));
    CFile f;
    EXPECT_EQ(f.Valid(), 0);
    EXPECT_EQ(f.ReadInt(), 0);   // closed
    ASSERT_EQ(f.Open("FONTS\\F.BIN", 6), 1);
    EXPECT_EQ(f.Size(), 9);
    EXPECT_EQ(f.ReadShort(), 0x1234);
    // The bytes FE FF make 0xFFFE, which is -2 because the short is signed.
    EXPECT_EQ(f.ReadShort(), -2);
    EXPECT_EQ(f.ReadInt(), 0x12345678);
    EXPECT_EQ(f.Tell(), 8);
    EXPECT_EQ(f.ReadInt(), 0);   // one byte left: the end gives 0
    f.Close();
    EXPECT_EQ(f.Valid(), 0);
    EXPECT_EQ(f.Open("fonts\\missing.bin", 6), 0);
}

TEST(CFile, ReadStringWordsAndBufferLimit) {
    TempDataRoot root;
    std::string word249(249, 'w');
    ASSERT_TRUE(WriteFixtureText(root.path(), "words.txt", "first second/third\n" + word249 + " next"));
    CFile f;
    ASSERT_EQ(f.Open("words.txt", 6), 1);
    char buffer[250];
    f.ReadString(buffer, 250);
    EXPECT_STREQ(buffer, "first");
    EXPECT_EQ(f.Tell(), 6);   // at the first letter of the second word
    f.ReadString(buffer, 250);
    EXPECT_STREQ(buffer, "second");
    f.ReadString(buffer, 250);
    EXPECT_STREQ(buffer, "third");
    f.ReadString(buffer, 250);
    // 249 letters and the terminating zero fill the 250 bytes exactly.
    EXPECT_EQ(std::string(buffer), word249);
    f.ReadString(buffer, 250);   // the space was consumed as the byte read when full
    EXPECT_STREQ(buffer, "next");
    f.ReadString(buffer, 250);   // end of file
    EXPECT_STREQ(buffer, "");
}

TEST(CFileMgr, StandardEntriesAndModes) {
    EXPECT_EQ(CFileMgr::m_iOpenFiles, 3);
    EXPECT_NE(CFileMgr::CheckValidFilePtr(stdout, "t", __FILE__, __LINE__), nullptr);
    EXPECT_EQ(CFileMgr::CheckValidFilePtr(nullptr, "t", __FILE__, __LINE__), nullptr);
    int flags = 0;
    EXPECT_EQ(CFileMgr::CheckOpenMode("a+b", &flags), 13);
    EXPECT_EQ(flags, 13);
    EXPECT_EQ(CFileMgr::CheckOpenMode("rb", nullptr), 9);
    EXPECT_EQ(CFileMgr::CheckOpenMode("x", nullptr), 1);
    FILE* tmp = std::tmpfile();
    ASSERT_TRUE(CFileMgr::AddNewFileDesc(tmp, 2, 7, "src", "name", "wb", 10));
    SFileDesc* e = CFileMgr::IsFileOpen("name");
    ASSERT_NE(e, nullptr);
    CFileMgr::RemoveFromList(e);
    EXPECT_EQ(CFileMgr::m_iOpenFiles, 3);
    EXPECT_EQ(CFileMgr::IsFileOpen("name"), nullptr);
    // Removing the entry leaves the stream open, so the test closes it itself.
    std::fclose(tmp);
}
