/*
 * Builds PVR files in memory with PvrWriter, parses them with ParsePvrImage and checks the
 * resulting PvrImage: level sizes and offsets, the alpha flag, and whether the mip chain reaches 1
 * x 1. Well-formed files come from FileWithLevels, and LevelBytes reduces the parsed image to a
 * list of sizes that can be compared in one step. Broken files start as valid ones and have a
 * header field or the data length changed. A refused file must leave the caller's image as it was
 * and write a line to debug.log.
 */
#include "Engine/images_support/pvr_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/pvr_writer.h"
#include "support/temp_root.h"

namespace {
// A file of `type` with `levels` levels of the writer's sizes, filled with a byte pattern.
std::vector<uint8_t> FileWithLevels(uint32_t type, uint32_t width, uint32_t height, uint32_t levels,
                                    bool alpha = false) {
    PvrWriter pvr(type, width, height);
    if (type == kPvrTypePvrtc2 || type == kPvrTypePvrtc4) pvr.SetAlpha(alpha);
    // The writer gives each level's size, and the fill byte goes up by one per level, so
    // neighbouring levels differ in content.
    for (uint32_t i = 0; i < levels; ++i) pvr.AddLevel(std::vector<uint8_t>(pvr.LevelBytes(i), uint8_t(0x40 + i)));
    return pvr.Build();
}

std::vector<size_t> LevelBytes(const PvrImage& image) {
    std::vector<size_t> out;
    for (const PvrLevel& l : image.levels) out.push_back(l.bytes);
    return out;
}
}  // namespace

TEST(PvrFormat, PvrtcLevelsHoldAtLeastTwoByTwoBlocks) {
    PvrImage image;
    ASSERT_TRUE(ParsePvrImage(FileWithLevels(kPvrTypePvrtc4, 64, 64, 7, true), "4bpp", image));
    // 64 x 64 at 4 bits is 2048 bytes, and each level down takes a quarter of that. From 8 x 8 on,
    // the size stays at 2 x 2 blocks of 8 bytes, so 4 x 4 takes 32 bytes and not 8.
    EXPECT_EQ(LevelBytes(image), (std::vector<size_t>{2048, 512, 128, 32, 32, 32, 32}));
    EXPECT_TRUE(image.alpha);
    EXPECT_TRUE(image.complete_chain);
    EXPECT_EQ(image.levels[6].width, 1u);
    EXPECT_EQ(image.levels[1].offset, 52u + 2048u);

    // The same image is parsed into again, so the alpha flag left true by the first file has to be
    // cleared by this one.
    ASSERT_TRUE(ParsePvrImage(FileWithLevels(kPvrTypePvrtc2, 64, 64, 7), "2bpp", image));
    EXPECT_EQ(LevelBytes(image), (std::vector<size_t>{1024, 256, 64, 32, 32, 32, 32}));
    EXPECT_FALSE(image.alpha);
}

TEST(PvrFormat, UncompressedLevelsAndTheirChain) {
    PvrImage image;
    ASSERT_TRUE(ParsePvrImage(FileWithLevels(kPvrType8888, 256, 128, 2), "8888", image));
    EXPECT_EQ(image.width, 256u);
    EXPECT_EQ(image.height, 128u);
    // The mip count leaves out the top level: two stored levels give 1.
    EXPECT_EQ(image.mip_count, 1u);
    EXPECT_EQ(LevelBytes(image), (std::vector<size_t>{131072, 32768}));
    // A chain from 256 x 128 down to 1 x 1 needs nine levels, and this file has two.
    EXPECT_FALSE(image.complete_chain);
    // Every uncompressed type: bits per pixel x w x h / 8 on each level, down to 1 x 1.
    for (uint32_t type : kPvrUncompressedTypes) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(ParsePvrImage(FileWithLevels(type, 8, 2, 4), "type", image));
        const size_t bits = PvrBitsPerPixel(type);
        // The levels are 8 x 2, 4 x 1, 2 x 1 and 1 x 1, because a side stops at 1 while the other
        // goes on halving. A 16-bit type gives 32, 8, 4 and 2 bytes.
        EXPECT_EQ(LevelBytes(image), (std::vector<size_t>{bits * 16 / 8, bits * 4 / 8, bits * 2 / 8, bits / 8}));
        EXPECT_TRUE(image.complete_chain);
        EXPECT_EQ(image.type->type, type);
    }
}

TEST(PvrFormat, SizesComeFromThePixelTypeNotTheHeaderWord) {
    std::vector<uint8_t> file = FileWithLevels(kPvrType565, 16, 16, 1);
    file[24] = 99;   // bits per pixel word
    PvrImage image;
    ASSERT_TRUE(ParsePvrImage(file, "565", image));
    // 16 x 16 texels of 16 bits are 512 bytes; the edited word would have given 3168.
    EXPECT_EQ(image.levels[0].bytes, 512u);
    EXPECT_EQ(image.header_bits_per_pixel, 99u);
}

TEST(PvrFormat, DamagedFilesAreRejectedWithALogLine) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> file;
    };
    // Returns a factory that builds a valid 16 x 16 file and then applies the edit. The inner
    // lambda captures by copy because it runs after this call has returned.
    auto edited = [](std::function<void(PvrHeaderFields&)> edit, uint32_t type = kPvrType8888, uint32_t levels = 1) {
        return [=] {
            PvrWriter pvr(type, 16, 16);
            for (uint32_t i = 0; i < levels; ++i) pvr.AddLevel(std::vector<uint8_t>(pvr.LevelBytes(i), 7));
            // The edit comes after the levels are added, so the data keep the sizes of the 16 x 16
            // picture while the header claims something else. With mip count 4 the header asks for
            // five levels and the data hold three.
            edit(pvr.header());
            return pvr.Build();
        };
    };
    // The huge case is 2^30 x 2^30 texels of 32 bits, or 2^65 bits, a product that wraps to 0 even
    // in 64-bit arithmetic.
    const Case cases[] = {
        {"shorter than the header", [] { return std::vector<uint8_t>(51, 0); }},
        {"header size 44", edited([](PvrHeaderFields& h) { h.header_size = 44; })},
        {"magic", edited([](PvrHeaderFields& h) { h.magic = 0x21525651; })},
        {"type 0x14", edited([](PvrHeaderFields& h) { h.flags = 0x14; })},
        {"type 0x02", edited([](PvrHeaderFields& h) { h.flags = 0x02 | kPvrAlphaFlag; })},
        {"zero width", edited([](PvrHeaderFields& h) { h.width = 0; })},
        {"huge dimensions", edited([](PvrHeaderFields& h) { h.width = h.height = 0x40000000; })},
        {"PVRTC side not a power of two", edited([](PvrHeaderFields& h) { h.width = 48; }, kPvrTypePvrtc4)},
        {"mip count 40", edited([](PvrHeaderFields& h) { h.mip_count = 40; })},
        {"short data", [] {
             std::vector<uint8_t> f = FileWithLevels(kPvrType4444, 16, 16, 1);
             f.pop_back();
             return f;
         }},
        {"mip chain longer than the data", edited([](PvrHeaderFields& h) { h.mip_count = 4; }, kPvrType8888, 3)},
        {"PVRTC below its two blocks", [] {
             PvrWriter pvr(kPvrTypePvrtc2, 8, 4);
             pvr.AddLevel(std::vector<uint8_t>(16, 0));   // 2 x 2 blocks need 32 bytes
             return pvr.Build();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case, so that a log line from an earlier case cannot satisfy the
        // check below.
        TempDataRoot root;
        PvrImage image;
        // A width that none of the files has, so any write to the image shows.
        image.width = 1234;
        EXPECT_FALSE(ParsePvrImage(c.file(), "broken.pvr", image));
        EXPECT_EQ(image.width, 1234u) << "left untouched";
        EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("PVR broken.pvr"), std::string::npos);
    }
}

TEST(PvrFormat, ExtraLevelsBeyondOneByOneAndTrailingBytesAreAccepted) {
    std::vector<uint8_t> file = FileWithLevels(kPvrType888, 4, 4, 4);
    file.insert(file.end(), 10, 0);
    PvrImage image;
    ASSERT_TRUE(ParsePvrImage(file, "888", image));
    // Three levels reach 1 x 1; the fourth is a second 1 x 1 level of 3 bytes, and the ten bytes
    // after it belong to no level.
    EXPECT_EQ(LevelBytes(image), (std::vector<size_t>{48, 12, 3, 3}));
    EXPECT_TRUE(image.complete_chain);
}

// The 89,478,612-byte limit: a 4096 x 4096 RGBA8888 picture with 31 levels below it (4096 down
// to 1 in 13 levels, then 19 more of 1 x 1), after the 52-byte header.
TEST(PvrFormat, TheLongestFileTheFormatCanDescribe) {
    // The thirteen sizes add up to 22,369,621 texels, or 89,478,484 bytes; the 19 extra levels add
    // 76 and the header 52.
    EXPECT_EQ(kPvrMaxFileBytes, 52u + 4u * (16777216u + 4194304u + 1048576u + 262144u + 65536u + 16384u + 4096u +
                                            1024u + 256u + 64u + 16u + 4u + 1u) + 4u * 19u);
}
