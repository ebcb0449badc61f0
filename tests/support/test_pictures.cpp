/*
 * Writes a picture, then its note, which takes the test's name from GoogleTest's running test.
 */
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <fstream>

#ifndef TEST_PICTURE_DIR
#define TEST_PICTURE_DIR "."
#endif

std::string TestPictureDir() { return TEST_PICTURE_DIR; }

std::string TestPicturePath(const std::string& name) { return TestPictureDir() + "/" + name; }

bool WriteTestPicture(const std::string& path, const std::vector<uint8_t>& png, const std::string& what) {
    {
        // The inner block closes the picture before the note is begun; a failure here returns
        // without writing a note.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out.good()) return false;
    }
    // Kept when no test is running, as current_test_info() is then null.
    std::string test = "(no test)";
    if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info())
        test = std::string(info->test_suite_name()) + "." + info->name();
    std::ofstream note(path + ".txt");
    note << "test: " << test << "\nshows: " << what << "\n";
    return note.good();
}
