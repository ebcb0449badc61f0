// Its cases run in processes of their own: the stores' kills side by side.
// Each store survives its writer being killed at any moment: a helper program writes the store's
// records one after another through the game's own code and is killed at a random point of its own
// progress (a random step among its file-system calls, so the same points on a fast or a loaded
// machine), again and again; each writer is a fresh child of the helper, which starts it at once.
// After every kill the file on disk is whole and holds either the last record written or the one
// being written; the next start (the next writer) reads that record and leaves no temporary file
// behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "saves/store_kill_stores.h"
#include "support/temp_root.h"

namespace {

constexpr int kKills = 120;
// The step of the helper's writing at which it is killed is drawn from 1 to this: a few records'
// worth (a record takes about a dozen steps), so kills land before, inside and between writes.
constexpr int kLatestKillStep = 48;

// The helper serving runs of the writer, each a child of its own, and what the current run has
// said so far.
class Helper {
public:
    Helper(const std::string& root, const char* store) {
        int fds[2], requests[2];
        if (pipe(fds) != 0 || pipe(requests) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            dup2(requests[0], STDIN_FILENO);
            for (int fd : {fds[0], fds[1], requests[0], requests[1]}) close(fd);
            execl(STORE_KILL_HELPER, STORE_KILL_HELPER, root.c_str(), store, "serve", nullptr);
            _exit(127);
        }
        close(fds[1]);
        close(requests[0]);
        fd_ = fds[0];
        to_ = requests[1];
    }
    ~Helper() {
        if (to_ >= 0) close(to_);   // the helper leaves at the end of its requests
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        if (fd_ >= 0) close(fd_);
    }

    // Starts a run killed at `kill_step` (0: the writer only starts and leaves).
    void Start(int kill_step) {
        lines_.clear();
        const std::string request = (kill_step > 0 ? std::to_string(kill_step) : "start") + "\n";
        ASSERT_EQ(write(to_, request.data(), request.size()), ssize_t(request.size()));
    }
    // Lets the ready writer start writing.
    void Go() { ASSERT_EQ(write(to_, "g", 1), 1); }

    // Waits for the "ready" line; false when the run ends without it.
    bool WaitReady(int& next, std::string& file) {
        for (size_t seen = 0;; ++seen) {
            while (seen >= lines_.size())
                if (!ReadLine()) return false;
            std::istringstream in(lines_[seen]);
            std::string word;
            if (in >> word && word == "ready" && in >> next >> file) return true;
            if (word == "end") return false;
        }
    }
    // Waits for the run to end and reads all it said; true when it was killed (at its step).
    bool WaitKilled() { return WaitEnd() == "end killed"; }
    // Waits for the run to end by itself; its exit status, or -1.
    int Wait() {
        const std::string end = WaitEnd();
        return end.rfind("end exit ", 0) == 0 ? std::atoi(end.c_str() + 9) : -1;
    }
    // The last number on a "begin" / "done" line of this run; -1 when there is none.
    int Last(const char* word) const {
        int last = -1;
        for (const std::string& line : lines_) {
            std::istringstream in(line);
            std::string w;
            int n = 0;
            if (in >> w && w == word && in >> n) last = n;
        }
        return last;
    }

private:
    // The run's "end ..." line, once every line before it is read; empty when the helper is gone.
    std::string WaitEnd() {
        for (size_t seen = 0;; ++seen) {
            while (seen >= lines_.size())
                if (!ReadLine()) return "";
            if (lines_[seen].rfind("end ", 0) == 0) return lines_[seen];
        }
    }
    // Reads up to the next whole line, waiting for it; false at the end of the output.
    bool ReadLine() {
        for (;;) {
            if (const size_t end = pending_.find('\n'); end != std::string::npos) {
                lines_.push_back(pending_.substr(0, end));
                pending_.erase(0, end + 1);
                return true;
            }
            char buffer[4096];
            ssize_t n;
            do n = read(fd_, buffer, sizeof buffer);
            while (n < 0 && errno == EINTR);
            if (n <= 0) return false;
            pending_.append(buffer, size_t(n));
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;   // its standard output
    int to_ = -1;   // its standard input
    std::string pending_;
    std::vector<std::string> lines_;
};

int TemporaryFiles(const std::string& documents) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        if (entry.path().extension() == ".SAVING") ++n;
    return n;
}

bool SameRecord(const KillStore& store, int a, int b) {
    return store.modulus ? (a % store.modulus) == (b % store.modulus) : a == b;
}

class StoreKill : public testing::TestWithParam<const char*> {};

TEST_P(StoreKill, EveryKillLeavesTheOldOrTheNewRecordWholeAndTheNextStartNoTemporaryFile) {
    const KillStore* store = FindKillStore(GetParam());
    ASSERT_NE(store, nullptr);
    TempDataRoot root;
    const std::string documents = root.documents("");
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> step(1, kLatestKillStep);
    SCOPED_TRACE(testing::Message() << "random seed " << seed);

    int held = -1;   // the record on disk before each run; -1 until the first start tells it
    int in_write = 0, temporary_after_kill = 0;
    std::string file;
    Helper helper(root.path(), store->name);
    for (int kill_number = 0; kill_number < kKills; ++kill_number) {
        SCOPED_TRACE(testing::Message() << "kill " << kill_number);
        const int kill_step = step(random);
        SCOPED_TRACE(testing::Message() << "killed at step " << kill_step);
        helper.Start(kill_step);
        int next = 0;
        ASSERT_TRUE(helper.WaitReady(next, file)) << "the helper did not start";
        if (held < 0) held = next - 1;   // what the first start put in place
        ASSERT_TRUE(SameRecord(*store, next - 1, held)) << "the start read record " << next - 1 << ", not " << held;
        ASSERT_EQ(TemporaryFiles(documents), 0) << "a temporary file outlived the start";

        helper.Go();
        ASSERT_TRUE(helper.WaitKilled()) << "the helper was not killed at its step";
        const int begun = helper.Last("begin"), done = helper.Last("done");
        if (begun > done) ++in_write;
        temporary_after_kill += TemporaryFiles(documents) > 0 ? 1 : 0;

        const std::vector<unsigned char> bytes = ReadWholeFile(file);
        if (!FileExists(file)) {
            // Only a store never written yet may have no file: killed during its first write.
            ASSERT_TRUE(held == 0 && done < 0) << "the file is gone";
            continue;
        }
        const int record = store->record_of(bytes);
        ASSERT_GE(record, 0) << "the file is not a whole record (" << bytes.size() << " bytes)";
        const int old_record = done >= 0 ? done : held;
        EXPECT_TRUE(SameRecord(*store, record, old_record) || (begun >= 0 && SameRecord(*store, record, begun)))
            << "record " << record << " after begin " << begun << ", done " << done;
        held = record;
    }
    // The last start after the last kill.
    helper.Start(0);
    EXPECT_EQ(helper.Wait(), 0);
    EXPECT_EQ(TemporaryFiles(documents), 0);
    EXPECT_EQ(store->record_of(ReadWholeFile(file)), held);
    // Some kills fell inside a write, some between its temporary file's creation and its rename
    // (the steps of a write are most of the range drawn from).
    EXPECT_GT(in_write, 0);
    EXPECT_GT(temporary_after_kill, 0);

    std::printf("%s: %d kills, %d during a write, %d left a temporary file that the next start removed; "
                "the last record %d\n",
                store->name, kKills, in_write, temporary_after_kill, held);
}

std::vector<const char*> StoreNames() {
    std::vector<const char*> names;
    for (const KillStore& s : KillStores()) names.push_back(s.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreKill, testing::ValuesIn(StoreNames()),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
