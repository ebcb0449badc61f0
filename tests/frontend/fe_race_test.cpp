#include "frontend/fe_race.h"

#include "support/first_edition.h"

namespace {
class Race : public FirstEditionTest {};

TEST_F(Race, Smoke) {
    LoopScript script;
    EXPECT_EQ(SelectTraining(), 1);
    EXPECT_EQ(GameMode, 250);
    EXPECT_EQ(global_score.type, 10);
    EXPECT_EQ(script.Passes("SelectTraining"), 1);
}
}  // namespace
