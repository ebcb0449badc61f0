// The hook records' register: an installed record is checked slot by slot (each empty slot
// reported once per installation, by name), registered once however often it is installed, and
// its empty slots listed as they stand now.
#include "platform/hook_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct TWO_HOOKS {
    int (*first)(int);
    const int* second;
};
constexpr const char* kTwoSlots[] = {"first", "second"};

std::vector<std::string> reports;
void Capture(const char* line) { reports.push_back(line); }

int Twice(int v) { return 2 * v; }
const int kValue = 7;

class HookRecordsTest : public testing::Test {
protected:
    void SetUp() override {
        ResetHookRecords();
        reports.clear();
        SetHookRecordLog(Capture);
    }
    void TearDown() override {
        SetHookRecordLog(nullptr);
        ResetHookRecords();
    }
};

TEST_F(HookRecordsTest, EachEmptySlotIsReportedByName) {
    static TWO_HOOKS installed{};
    installed = {nullptr, nullptr};
    EXPECT_EQ(InstallHookRecord("TWO_HOOKS", installed, kTwoSlots), 2);
    EXPECT_EQ(reports, (std::vector<std::string>{"Hook record TWO_HOOKS: slot first is empty",
                                                 "Hook record TWO_HOOKS: slot second is empty"}));
    EXPECT_EQ(EmptyHookSlots(), (std::vector<std::string>{"TWO_HOOKS.first", "TWO_HOOKS.second"}));
    reports.clear();
    installed = {Twice, &kValue};
    EXPECT_EQ(InstallHookRecord("TWO_HOOKS", installed, kTwoSlots), 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(EmptyHookSlots().empty());
}

TEST_F(HookRecordsTest, ARecordInstalledAgainIsRegisteredOnce) {
    static TWO_HOOKS a{}, b{};
    a = {Twice, nullptr};
    b = {Twice, &kValue};
    InstallHookRecord("A_HOOKS", a, kTwoSlots);
    InstallHookRecord("B_HOOKS", b, kTwoSlots);
    InstallHookRecord("A_HOOKS", a, kTwoSlots);
    ASSERT_EQ(HookRecords().size(), 2u);
    EXPECT_STREQ(HookRecords()[0].name, "A_HOOKS");
    EXPECT_STREQ(HookRecords()[1].name, "B_HOOKS");
    // The list reads the records as they stand, not as they were installed.
    EXPECT_EQ(EmptyHookSlots(), std::vector<std::string>{"A_HOOKS.second"});
    a.second = &kValue;
    EXPECT_TRUE(EmptyHookSlots().empty());
    ResetHookRecords();
    EXPECT_TRUE(HookRecords().empty());
}

TEST_F(HookRecordsTest, PastItsRoomARecordIsOnlyChecked) {
    static TWO_HOOKS many[kMaxHookRecords + 1];
    for (TWO_HOOKS& r : many) r = {Twice, &kValue};
    for (TWO_HOOKS& r : many) InstallHookRecord("MANY_HOOKS", r, kTwoSlots);
    EXPECT_EQ(HookRecords().size(), size_t(kMaxHookRecords));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Hook record MANY_HOOKS: more than 64 records, not registered");
    many[kMaxHookRecords].first = nullptr;
    EXPECT_EQ(InstallHookRecord("MANY_HOOKS", many[kMaxHookRecords], kTwoSlots), 1);   // still checked
}
}  // namespace
