/*
 * Checks that Lib opens .bar packs, hands out their entries whole, in part, as a stream or as
 * 16-bit values, and refuses damaged tables. Packs are built in memory with BarPackFromEntries,
 * turned into file bytes by WriteBarPack and stored under a TempDataRoot, which has to exist
 * before Open looks for the name. Refusals show as 0, null or empty results. A failed Open also
 * leaves a line in debug.log, read back from the same root.
 */
#include "Core/runtime/resource_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Core/FileSystem/CFile.h"
#include "fixtures/bar_writer.h"
#include "fixtures/fixture_files.h"
#include "support/temp_root.h"

namespace {
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Entries are written without a terminator, so the length has to come from GetSize. The "<null>"
// text keeps a null result apart from a string of length zero.
std::string Entry(Lib& pack, int i) {
    auto data = pack.GetData(i, 0);
    if (!data) return "<null>";
    return std::string(reinterpret_cast<const char*>(data.get()), size_t(pack.GetSize(i)));
}

std::string DebugLog(const TempDataRoot& root) { return ReadTextFile(root.documents("debug.log")); }
}  // namespace

TEST(ResourcePack, EntriesReadBackAsWritten) {
    TempDataRoot root;
    ASSERT_TRUE(WriteFixtureFile(root.path(), "packs/three.bar",
                                 WriteBarPack(BarPackFromEntries({Bytes("first"), {}, Bytes("third entry")}))));
    Lib pack;
    // The file is stored as packs/three.bar, so Open has to accept a different case and a
    // backslash.
    ASSERT_EQ(pack.Open("Packs\\THREE.bar"), 1);
    // Count gives the number of offsets, one more than the entries: lengths 5, 0 and 11 take the
    // four offsets 0, 5, 5 and 16, and a size is the difference of two neighbours.
    EXPECT_EQ(pack.Count(), 4);
    EXPECT_EQ(pack.GetSize(0), 5);
    EXPECT_EQ(pack.GetSize(1), 0);
    EXPECT_EQ(pack.GetSize(2), 11);
    EXPECT_EQ(Entry(pack, 2), "third entry");
    EXPECT_EQ(Entry(pack, 0), "first");
    EXPECT_EQ(Entry(pack, 1), "<null>");   // an empty entry
    // 3 is the closing offset, which has no entry of its own, and 4 equals Count, so an index
    // check against Count alone would let 3 through.
    for (int bad : {-1, 3, 4}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(pack.GetSize(bad), 0);
        EXPECT_EQ(pack.GetData(bad, 0), nullptr);
        EXPECT_EQ(pack.GetDataStream(bad), nullptr);
    }

    CFile* stream = pack.GetDataStream(2);
    ASSERT_NE(stream, nullptr);
    char word[6] = {};
    ASSERT_EQ(stream->Read(word, 1, 5), 5u);
    EXPECT_STREQ(word, "third");
    // Asking for empty or absent entries must not write to the log.
    EXPECT_EQ(DebugLog(root), "");
}

TEST(ResourcePack, PartsOfAnEntryAndSixteenBitArrays) {
    TempDataRoot root;
    const std::vector<uint8_t> shorts = {0x01, 0x00, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x80, 0x7F};   // odd: 9 bytes
    ASSERT_TRUE(WriteFixtureFile(root.path(), "parts.bar",
                                 WriteBarPack(BarPackFromEntries({Bytes("0123456789"), shorts, {}}))));
    Lib pack;
    ASSERT_EQ(pack.Open("parts.bar"), 1);

    char part[5] = {};
    ASSERT_EQ(pack.ReadStruct(0, part, 4, 3), 1);
    EXPECT_STREQ(part, "3456");
    ASSERT_EQ(pack.ReadStruct(0, part, 4, 6), 1);   // up to the entry's last byte
    EXPECT_STREQ(part, "6789");
    struct Case {
        const char* name;
        int entry, size, offset;
    };
    // Entry 0 has ten bytes, so offset 7 plus size 4 ends at 11, one byte too far, while 6 plus 4
    // above just fits.
    const Case refused[] = {{"past the entry", 0, 4, 7}, {"negative offset", 0, 2, -1}, {"negative size", 0, -1, 0},
                            {"empty entry", 2, 1, 0},    {"no such entry", 3, 1, 0}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, NUL included, so the check below shows that a refused read
        // writes nothing at all.
        std::memcpy(part, "xxxx", 5);
        EXPECT_EQ(pack.ReadStruct(c.entry, part, c.size, c.offset), 0);
        EXPECT_STREQ(part, "xxxx");
    }
    // The range is valid here, so the null destination alone causes the refusal.
    EXPECT_EQ(pack.ReadStruct(0, nullptr, 1, 0), 0);

    // Bytes pair up low byte first, 0x34 0x12 giving 0x1234, and the ninth byte has no partner and
    // is dropped.
    EXPECT_EQ(pack.ReadShortArray(1), (std::vector<int16_t>{1, -1, 0x1234, int16_t(0x8000)}));
    EXPECT_TRUE(pack.ReadShortArray(2).empty());
    EXPECT_TRUE(pack.ReadShortArray(-1).empty());
    EXPECT_TRUE(pack.ReadShortArray(3).empty());
}

TEST(ResourcePack, OneOffsetMeansNoEntries) {
    TempDataRoot root;
    ASSERT_TRUE(WriteFixtureFile(root.path(), "empty.bar", WriteBarPack(BarPackFromEntries({}))));
    Lib pack;
    // A count of 1 is a valid pack with no entries, unlike the count of 0 refused in
    // DamagedTablesAreRefused.
    ASSERT_EQ(pack.Open("empty.bar"), 1);
    EXPECT_EQ(pack.GetSize(0), 0);
    EXPECT_EQ(pack.GetData(0, 0), nullptr);
}

TEST(ResourcePack, MissingPackFailsWithALogLine) {
    TempDataRoot root;
    Lib pack;
    EXPECT_EQ(pack.Open("nothing.bar"), 0);
    EXPECT_EQ(pack.GetData(0, 0), nullptr);
    EXPECT_NE(DebugLog(root).find("nothing.bar"), std::string::npos);
}

TEST(ResourcePack, DamagedTablesAreRefused) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
    };
    const BarPack good = BarPackFromEntries({Bytes("alpha"), Bytes("beta"), Bytes("gamma")});
    // Damages a copy, so `good` stays intact for the other cases, and builds the bytes only when
    // the case runs.
    auto with = [good](std::function<void(BarPack&)> damage) {
        return [good, damage] {
            BarPack p = good;
            damage(p);
            return WriteBarPack(p);
        };
    };
    // The intact offsets are 0, 5, 9 and 14. Setting the third to 2 puts it below 5, and raising
    // the last to 15 points one byte past the data.
    const Case cases[] = {
        {"count zero", with([](BarPack& p) { p.count = 0; })},
        {"count negative", with([](BarPack& p) { p.count = -4; })},
        {"table past the end", with([](BarPack& p) { p.count = 30000; })},
        {"only the count", [] { return std::vector<uint8_t>{4, 0}; }},
        {"half a count", [] { return std::vector<uint8_t>{4}; }},
        {"first offset negative", with([](BarPack& p) { p.offsets[0] = -1; })},
        {"offsets decrease", with([](BarPack& p) { p.offsets[2] = 2; })},
        {"last entry past the end", with([](BarPack& p) { p.offsets[3] += 1; })},
        {"entry far out of the file", with([](BarPack& p) { p.offsets[3] = 0x7FFFFFFF; })},
        {"data cut short", [good] {
             auto bytes = WriteBarPack(good);
             bytes.resize(bytes.size() - 3);
             return bytes;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root per case gives a new log, so a line from an earlier case cannot satisfy the
        // check.
        TempDataRoot root;
        ASSERT_TRUE(WriteFixtureFile(root.path(), "bad.bar", c.bytes()));
        Lib pack;
        EXPECT_EQ(pack.Open("bad.bar"), 0);
        EXPECT_EQ(pack.Count(), 0);
        EXPECT_EQ(pack.GetData(0, 0), nullptr);
        EXPECT_NE(DebugLog(root).find("bad.bar: damaged pack"), std::string::npos);
    }
}

TEST(ResourcePack, ReopeningForgetsTheOldTable) {
    TempDataRoot root;
    ASSERT_TRUE(WriteFixtureFile(root.path(), "a.bar", WriteBarPack(BarPackFromEntries({Bytes("one"), Bytes("two")}))));
    ASSERT_TRUE(WriteFixtureFile(root.path(), "b.bar", WriteBarPack(BarPackFromEntries({Bytes("three")}))));
    Lib pack;
    ASSERT_EQ(pack.Open("a.bar"), 1);
    ASSERT_EQ(pack.Open("b.bar"), 1);
    EXPECT_EQ(Entry(pack, 0), "three");
    // With the table of a.bar still in place this would be 3, the length of "two".
    EXPECT_EQ(pack.GetSize(1), 0);
    EXPECT_EQ(pack.Open("missing.bar"), 0);
    // A failed Open also drops the entries of the pack that was open before.
    EXPECT_EQ(pack.GetData(0, 0), nullptr);
}
