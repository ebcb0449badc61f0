// A fresh data root for one test: a new temporary directory (with its "Documents" folder) handed
// to the file layer, the log reset to a new run, removed again when the test ends.
#pragma once
#include <string>
#include <vector>

class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    TempDataRoot(const TempDataRoot&) = delete;
    TempDataRoot& operator=(const TempDataRoot&) = delete;

    // The root directory, ending with '/'.
    const std::string& path() const { return root_; }
    // Real paths of a file below the root (install directory) or in "Documents".
    std::string install(const std::string& relative) const { return root_ + relative; }
    std::string documents(const std::string& name) const { return root_ + "Documents/" + name; }

private:
    std::string root_;
};

// Whole-file helpers for test assertions.
std::vector<unsigned char> ReadWholeFile(const std::string& real_path);
std::string ReadTextFile(const std::string& real_path);
bool FileExists(const std::string& real_path);
