// The TGA writer left from the old texture handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Engine/images_support/image_loaders.h"
#include "support/temp_root.h"

// Saves small images through the TGA writer and reads the bytes back: an 18-byte header, then the
// pixel data in buffer order. Images it refuses return 0 and leave no file behind.
TEST(Image_Save32bitTGA, WritesAnUncompressedTrueColourFile) {
    TempDataRoot root;
    std::vector<uint8_t> pixels(3 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i);
    DECODED_IMAGE image{3, 2, 32, pixels.data()};
    ASSERT_EQ(Image_Save32bitTGA("Shot.tga", &image), 1);
    const std::vector<unsigned char> file = ReadWholeFile(root.install("shot.tga"));
    ASSERT_EQ(file.size(), 18u + pixels.size());
    const std::vector<unsigned char> header(file.begin(), file.begin() + 18);
    // Width 3 fills bytes 12 and 13 and height 2 bytes 14 and 15, low byte first, ahead of the 32
    // bits per pixel.
    EXPECT_EQ(header, (std::vector<unsigned char>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0}));
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), file.begin() + 18));

    // 24 bits per pixel: three bytes of each pixel's buffer position, as they stand.
    image.bitsPerPixel = 24;
    ASSERT_EQ(Image_Save32bitTGA("shot24.tga", &image), 1);
    EXPECT_EQ(ReadWholeFile(root.install("shot24.tga")).size(), 18u + 3 * 2 * 3);
}

TEST(Image_Save32bitTGA, RefusesImagesItCannotWrite) {
    TempDataRoot root;
    std::vector<uint8_t> pixels(16);
    DECODED_IMAGE image{2, 2, 16, pixels.data()};
    EXPECT_EQ(Image_Save32bitTGA("a.tga", &image), 0);   // 16 bits per pixel
    // The depth goes back to 32 first, so that the null pixels alone cause the next refusal.
    image.bitsPerPixel = 32;
    image.pixels = nullptr;
    EXPECT_EQ(Image_Save32bitTGA("a.tga", &image), 0);
    EXPECT_EQ(Image_Save32bitTGA("a.tga", nullptr), 0);
    EXPECT_FALSE(FileExists(root.install("a.tga")));
}
