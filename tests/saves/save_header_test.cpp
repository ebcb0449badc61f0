/*
 * Checks SaveChecksum on no bytes, on bytes above 0x7F and on a sum past 32 bits.
 */
#include "saves/save_header.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SaveHeader, TheSumAddsEveryByteUnsignedInThirtyTwoBits) {
    EXPECT_EQ(SaveChecksum({}), 0u);
    // 255 + 1 + 128 = 384, or 0x180.
    const uint8_t bytes[] = {0xFF, 0x01, 0x80};
    EXPECT_EQ(SaveChecksum(bytes), 0x180u);
    const std::vector<uint8_t> many(16843010, 0xFF);   // 255 x 16843010 = 2^32 + 254: the sum wraps
    EXPECT_EQ(SaveChecksum(many), 254u);
}

}  // namespace
