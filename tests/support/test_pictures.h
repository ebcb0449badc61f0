// Pictures the tests write for people to look at, shown together by scripts/gallery: each PNG goes
// to the build folder (never the system's temporary folder) with a note beside it,
// "<picture>.png.txt", naming the test that wrote it and what it is meant to show.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The folder pictures go to: the build folder (TEST_PICTURE_DIR), else the working directory.
std::string TestPictureDir();
// TestPictureDir() + "/" + name.
std::string TestPicturePath(const std::string& name);
// Writes `png` (a whole PNG file) to `path` and its note beside it: the running test's full name
// and `what`. False when either cannot be written.
bool WriteTestPicture(const std::string& path, const std::vector<uint8_t>& png, const std::string& what);
