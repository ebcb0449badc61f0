#include "support/sample_data_copy.h"

#include <cstdlib>
#include <filesystem>

#include "fixtures/sample_data_set.h"

namespace {
namespace fs = std::filesystem;

// The copy kept aside, removed when the process ends.
struct KeptSet {
    std::string folder;   // empty until the first set is written
    ~KeptSet() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};
KeptSet kept;

// Copies the data files of `from` into `to`, leaving out the log the game writes into its
// user-data folder (each test's own).
bool CopyData(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path target = to / fs::relative(it->path(), from, ec);
        if (ec) return false;
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else {
            const std::string name = it->path().filename().string();
            if (name.rfind("debug", 0) == 0 && it->path().extension() == ".log") continue;
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        }
        if (ec) return false;
    }
    return !ec;
}
}  // namespace

const char* CopySampleDataSet(const std::string& root) {
    if (!kept.folder.empty()) return CopyData(kept.folder, root) ? nullptr : "copy";
    if (const char* failed = WriteSampleDataSet(root)) return failed;
    std::string pattern = (fs::temp_directory_path() / "sampledata-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "copy";
    if (!CopyData(root, pattern)) {
        std::error_code ec;
        fs::remove_all(pattern, ec);
        return "copy";
    }
    kept.folder = pattern;
    return nullptr;
}
