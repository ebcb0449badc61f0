/*
 * Makes and removes a test's root directory, and reads real files back directly, not through the
 * game's file layer.
 */
#include "support/temp_root.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"

TempDataRoot::TempDataRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gameroot-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the created directory's name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern + "/";
    ResetLog();
    SetFSRootPath(root_.c_str());
}

TempDataRoot::~TempDataRoot() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

// A file that cannot be opened reads as empty.
std::vector<unsigned char> ReadWholeFile(const std::string& real_path) {
    std::ifstream in(real_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadTextFile(const std::string& real_path) {
    std::ifstream in(real_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FileExists(const std::string& real_path) { return std::filesystem::exists(real_path); }
