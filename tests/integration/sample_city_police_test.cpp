// The police of a free ride as a player meets them: the program's front-end loop on the sample
// data with its generated menu movies, window clicks and keys through the display layer and the
// event pump. "Take a ride", Miami and "Day" start the ride, whose script lets the police patrol:
// a patrol car joins the traffic at once. The player waits at the start; the hand brake pulled
// while no police car sees the player costs nothing. Once the patrol car has the player in sight,
// the hand brake pulled again lifts the felony rating to the wanted band at once (the felony bar
// with it), the patrol car gives chase and comes up to the player (build/police_pursuit.png), and
// while it keeps the player in sight the rating creeps up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Game/hud/lap_times.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "fixtures/mission_script_writer.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/ride_from_menus.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr int kMaxWaits = 100000;
constexpr int kPassesAfterClick = 12;
constexpr int kMaxTicks = 12000;             // four minutes of the ride at most
constexpr int kUnseenBrakeFrom = 40, kUnseenBrakeTo = 60;
constexpr int kBrakeTicks = 5;               // the hand brake pulled in sight of the police
constexpr int kChaseTicks = 600;             // watched after the offence
constexpr int kWanted = 682;                 // the first rating of the wanted band

enum class Step { FrontEnd, Waiting, Offence, Chase, Ending, Done };

struct Tick {
    int frame, felony, cops, seen, pursuing, known, hand_brake;
    int cop_distance;   // to the nearest police car (|dx| + |dz|), -1 without one
    float felony_bar;
};

struct RunState {
    Step step = Step::FrontEnd;
    int waits = 0, pause = 0;
    MenuFinger finger;
    std::vector<Tick> ticks;
    int last_frame = -1;
    int offence_frame = -1;                  // the first tick the hand brake was pulled in sight
    bool shot = false;
    int mode = -1, max_cops = -1;
    std::string failure;
} run;

int PursuingCops() {
    int n = 0;
    for (const CIVILIAN_AI_DATA& r : civilian_ai_data) n += r.cop_slot != 0 && r.state == kAiPursuit;
    return n;
}
int NearestCop() {
    int best = -1;
    const _CAR_DATA& player = car_data[0];
    for (int i = 0; i < kAiRecords; ++i) {
        if (!civilian_ai_data[i].cop_slot) continue;
        const _CAR_DATA& c = car_data[i + 1];
        const int d = std::abs(c.world_pos[0] - player.world_pos[0]) + std::abs(c.world_pos[2] - player.world_pos[2]);
        if (best < 0 || d < best) best = d;
    }
    return best;
}

void End() {
    PushKey(SDLK_SPACE, false);
    quit = 0;   // the player leaves the ride
    run.step = Step::Ending;
}

void GameStep() {
    gDoLensFlare = 0;
    if (run.step == Step::FrontEnd) {
        run.step = Step::Waiting;
        run.mode = GameMode;
    }
    if (game_frame == run.last_frame || run.step == Step::Ending) return;
    run.last_frame = game_frame;
    if (run.max_cops < 0) run.max_cops = max_active_cops;
    run.ticks.push_back({game_frame, FelonyRating, num_active_cops, CopsCanSeePlayer, PursuingCops(),
                         player_position_known, car_data[0].hand_brake, NearestCop(), FelonyBar.value});
    switch (run.step) {
    case Step::Waiting:
        // The hand brake pulled and let go early in the ride, then waiting for the police.
        if (game_frame == kUnseenBrakeFrom) PushKey(SDLK_SPACE, true);
        if (game_frame == kUnseenBrakeTo) PushKey(SDLK_SPACE, false);
        if (game_frame > kUnseenBrakeTo + 5 && CopsCanSeePlayer) {
            PushKey(SDLK_SPACE, true);
            run.step = Step::Offence;
            run.offence_frame = game_frame + 1;   // the event pump of the next tick reads the key
        }
        if (game_frame >= kMaxTicks) {
            run.failure = "no police car came into sight";
            End();
        }
        return;
    case Step::Offence:
        if (game_frame >= run.offence_frame + kBrakeTicks) {
            PushKey(SDLK_SPACE, false);
            run.step = Step::Chase;
        }
        return;
    case Step::Chase:
        if (!run.shot && PursuingCops() > 0 && NearestCop() >= 0 && NearestCop() < 3000) {
            const SurfaceSnapshot shot;
            run.shot = shot.ok() && WriteLandscapePng(TestPicturePath("police_pursuit.png"), LandscapeRgb(shot, 0),
                                                      "a free ride in Miami: the hand brake pulled in sight of the "
                                                      "patrol car, which gives chase and comes up behind the player's "
                                                      "car; the felony bar stands at the wanted band");
        }
        if (game_frame >= run.offence_frame + kChaseTicks) End();
        return;
    default: return;
    }
}

void Wait(uint32_t microseconds) { RideWait(run, microseconds, kMaxWaits, kPassesAfterClick, GameStep); }

class SampleCityPolice : public MenuRideGame {
protected:
    void SetUp() override {
        MenuRideGame::SetUp();
        TestGameClock::now = 1000;
        run = RunState{};
        StartMenus(TestGameClock::Read, Wait);
    }
};

const Tick* At(int frame) {
    for (const Tick& t : run.ticks)
        if (t.frame == frame) return &t;
    return nullptr;
}

TEST_F(SampleCityPolice, AHandBrakeTurnInSightOfThePatrolMakesThePlayerWantedAndThePoliceGiveChase) {
    DoFrontend();
    const std::string log = ReadTextFile(root.documents("debug.log"));
    ASSERT_EQ(run.failure, "") << log;
    ASSERT_EQ(int(run.step), int(Step::Done)) << log;
    EXPECT_EQ(run.mode, kSampleRideByDayMode);
    EXPECT_EQ(run.max_cops, kSampleRideMaxCops);

    // A patrol car joined the traffic on the ride's first ticks; never more than one while the
    // player was not wanted, and nobody pursued.
    const auto first_cop = std::find_if(run.ticks.begin(), run.ticks.end(), [](const Tick& t) { return t.cops > 0; });
    ASSERT_NE(first_cop, run.ticks.end());
    EXPECT_LE(first_cop->frame, 10);
    for (const Tick& t : run.ticks) {
        if (t.frame >= run.offence_frame) break;
        SCOPED_TRACE(t.frame);
        EXPECT_LE(t.cops, 1);
        EXPECT_EQ(t.pursuing, 0);
        EXPECT_EQ(t.felony, 0);
    }
    // The hand brake pulled out of the police's sight was held, and cost nothing.
    int unseen_brakes = 0;
    for (const Tick& t : run.ticks)
        if (t.frame > kUnseenBrakeFrom && t.frame <= kUnseenBrakeTo && t.hand_brake && !t.seen) ++unseen_brakes;
    EXPECT_GT(unseen_brakes, 10);

    // Pulled in sight of the patrol car, it lifts the rating by the offence's 682 in that tick:
    // exactly to the wanted band; the felony bar shows it.
    ASSERT_GT(run.offence_frame, 0);
    const Tick* offence = At(run.offence_frame);
    ASSERT_NE(offence, nullptr);
    EXPECT_EQ(offence->hand_brake, 1);
    EXPECT_EQ(offence->felony, kWanted);
    const Tick* next = At(run.offence_frame + 1);
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(next->felony_bar, float(kWanted));

    // The patrol car gives chase and comes up to the player; the rating never falls, and rises
    // while the police keep the player in sight (one point in 63 ticks).
    int chase_from = -1, closest = -1, seen_ticks = 0, highest = 0;
    for (const Tick& t : run.ticks) {
        if (t.frame <= run.offence_frame) continue;
        SCOPED_TRACE(t.frame);
        EXPECT_GE(t.felony, kWanted);
        EXPECT_GE(t.felony, highest);
        highest = std::max(highest, t.felony);
        if (t.pursuing && chase_from < 0) chase_from = t.frame;
        if (t.pursuing && t.cop_distance >= 0 && (closest < 0 || t.cop_distance < closest)) closest = t.cop_distance;
        seen_ticks += t.seen;
    }
    ASSERT_GT(chase_from, 0) << "no police car gave chase";
    EXPECT_LE(chase_from - run.offence_frame, 10);
    EXPECT_GE(closest, 0);
    EXPECT_LT(closest, 2000) << "the chasing car never came up to the player";
    EXPECT_GT(seen_ticks, 3 * 63);
    EXPECT_GE(highest - kWanted, seen_ticks / 63 - 1);
    EXPECT_TRUE(run.shot);
}

}  // namespace
