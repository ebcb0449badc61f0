#include "support/sample_data_copy.h"

#include <cstdlib>
#include <filesystem>

#include "fixtures/sample_data_set.h"

namespace {
namespace fs = std::filesystem;

// The written set the tests copy: the run's (not ours to remove) or the copy this process kept
// aside, removed when the process ends.
struct KeptSet {
    std::string folder;   // empty until the first set is found or written
    bool owned = false;   // written by this process
    void Forget() {
        std::error_code ec;
        if (owned) fs::remove_all(folder, ec);
        folder.clear();
        owned = false;
    }
    ~KeptSet() { Forget(); }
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
    if (kept.folder.empty()) {
        // The run's set, when its set-up test wrote it (a folder that exists is whole: it is
        // renamed into place once written).
        const char* run_set = std::getenv(kSampleDataVariable);
        std::error_code ec;
        if (run_set && *run_set && fs::is_directory(run_set, ec)) kept.folder = run_set;
    }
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
    kept.owned = true;
    return nullptr;
}

void ResetSampleDataCopy() { kept.Forget(); }

bool WriteSampleDataFolder(const std::string& folder, std::string* error) {
    const fs::path target = fs::path(folder).lexically_normal();
    const fs::path partial = target.string() + ".partial";
    std::error_code ec;
    fs::remove_all(partial, ec);
    if (!ec) fs::create_directories(partial, ec);
    if (ec) {
        *error = "cannot make " + partial.string() + ": " + ec.message();
        return false;
    }
    if (const char* failed = WriteSampleDataSet(partial.string() + "/")) {
        *error = std::string("cannot write the sample ") + failed + " into " + partial.string();
        fs::remove_all(partial, ec);
        return false;
    }
    fs::remove_all(target, ec);
    if (!ec) fs::rename(partial, target, ec);
    if (ec) {
        *error = "cannot put the set in place at " + target.string() + ": " + ec.message();
        fs::remove_all(partial, ec);
        return false;
    }
    return true;
}
