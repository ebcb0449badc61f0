// Most test cases never look at the drawn picture: they run headless with GAME_PICTURE_UNREAD=1,
// their draw calls all made into a one-pixel surface, which spares the software rasteriser nearly
// all its work. A test file whose cases read the picture (probes, snapshots, pictures written for
// people to look at) says so once, at file scope, and its cases draw the whole 320 x 480 surface:
//   TEST_FILE_READS_PICTURES();
// A file of long games where only some cases read the picture names those cases instead, at file
// scope before each:
//   TEST_READS_PICTURES(Suite, Case);
// Reading an unread surface fails the case (SurfaceSnapshot reports it). A caller that sets
// GAME_PICTURE_UNREAD itself keeps its choice for every case.
#pragma once

// Records `file` (the __FILE__ of a test file) as one whose cases read the picture. Always true.
bool RegisterPictureReadingFile(const char* file);
// Records the case `suite`.`name` as one that reads the picture. Always true.
bool RegisterPictureReadingCase(const char* suite, const char* name);
// Whether the case `suite`.`name`, written in `file` (gtest's TestInfo), reads the picture.
bool ReadsPictures(const char* file, const char* suite, const char* name);

#define TEST_FILE_READS_PICTURES_JOIN2(a, b) a##b
#define TEST_FILE_READS_PICTURES_JOIN(a, b) TEST_FILE_READS_PICTURES_JOIN2(a, b)
#define TEST_FILE_READS_PICTURES()                                                             \
    [[maybe_unused]] static const bool TEST_FILE_READS_PICTURES_JOIN(kReadsPictures, __COUNTER__) = \
        RegisterPictureReadingFile(__FILE__)
#define TEST_READS_PICTURES(suite, name)                                                       \
    [[maybe_unused]] static const bool TEST_FILE_READS_PICTURES_JOIN(kReadsPictures, __COUNTER__) = \
        RegisterPictureReadingCase(#suite, #name)
