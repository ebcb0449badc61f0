// The event script compiler and runner: scripts written below a fresh data root, compiled for a
// level with a few event models, and run tick by tick against the player's car position.
#include "Game/missions/events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/model.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/set_pieces.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level.h"
#include "Game/world/level_map.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/moveable_objects.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {

// SetUp points event_model_list at these four, so a script's model number 0 to 3 is an index here,
// and the collision test can compare a returned model by its address.
MODEL g_models[4];

// The event system keeps its state in globals (the FirstEvent list, the model list, the cars), so
// every test gets it rebuilt in SetUp and taken down in TearDown. A test that changes further
// globals, such as a traffic slot or the moveable objects, has to put them back itself.
class EventScript : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to be written below the temporary root before LoadSineTable runs.
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ASSERT_TRUE(LoadSineTable());
        InitEventGlobals();
        for (int i = 0; i < 4; ++i) {
            g_models[i] = MODEL{};
            g_models[i].radius = 500.0f;
            event_model_list[i] = &g_models[i];
        }
        // The compiler checks model numbers against this count, and with a count of zero it leaves
        // the script unopened.
        num_event_models = 4;
        // A map 20 cells across with 3000 units to a cell. The halves of 10 put the world origin
        // at the corner of cell (10, 10), so x 6000 lies in column 6000 / 3000 + 10 = 12.
        cells_across = 20;
        cell_size = 3000;
        cells_across_halved = 10;
        cells_down_halved = 10;
        car_data[0] = {};
        PlayerCar = 0;
        GamePaused = 0;
        ResetMissionVariables();
    }
    void TearDown() override {
        DestroyEvents();
        for (MODEL*& m : event_model_list) m = nullptr;
        num_event_models = 0;
        DestroyMissionScript();
    }
    // Writes the script (the header, the model names and the event list around `events`) and
    // compiles it as the level's event script.
    void Compile(const std::string& events, const std::string& version = "2.0") {
        const std::string text = "KOLVEX EVENT SCRIPT " + version +
                                 "\nMODEL_NAMES\nBARRIER = 0\nplaza_door = 3\nCHUNK_END\nEVENT_LIST\n" + events +
                                 "CHUNK_END\n";
        ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/events/test.zes", text));
        // CompileEventScript takes no argument: it finds the script through this mission variable,
        // so the variable must be set first.
        SetStringMissionVariable(GetVariableIndex("EVENTSCRIPT"), "test.zes");
        CompileEventScript();
    }
    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }
    // Only x and z are set, which is what the tests' radius, cell and stop box cases vary.
    static void PlayerAt(int x, int z) {
        car_data[0].world_pos[0] = x;
        car_data[0].world_pos[2] = z;
    }
    TempDataRoot root;
};

// Copies the compiled bytes so that they can be compared as a whole. A missing object or program
// gives an empty vector, which then fails the comparison instead of reading through null.
std::vector<uint8_t> Program(const EVENT_OBJECT* o) {
    return o && o->code ? std::vector<uint8_t>(o->code, o->code + o->code_len) : std::vector<uint8_t>();
}
// Low byte first: 300 (0x012C) is appended as 2C 01.
void U16(std::vector<uint8_t>& v, int x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
// Appends the float's bit pattern low byte first, so 1.0 (0x3F800000) becomes 00 00 80 3F. The
// comparison is therefore exact to the bit, with no tolerance.
void F32(std::vector<uint8_t>& v, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int k = 0; k < 4; ++k) v.push_back(uint8_t(u >> (8 * k)));
}
// The bytes of SET_MODEL m, x, y, z as the language defines them.
std::vector<uint8_t> SetModelBytes(int m, float x, float y, float z) {
    // Opcode 4, the model number and three floats make 2 + 2 + 12 = 16 bytes. Other tests use that
    // 16 as the offset of the first command after SET_MODEL.
    std::vector<uint8_t> v;
    U16(v, 4);
    U16(v, m);
    F32(v, x);
    F32(v, y);
    F32(v, z);
    return v;
}

int CountEvents() {
    int n = 0;
    for (const EVENT_DATA* e = FirstEvent; e; e = e->next) ++n;
    return n;
}

TEST_F(EventScript, CommandsCompileToTheirBytes) {
    Compile("EVENT_START\nSET_MODEL 3, 100.5, -20, 40\nMODEL_WAIT 50\nMODEL_SPEEDCURVE 3, 1, 2, 3, 4\nEVENT_END\n");
    ASSERT_NE(FirstEvent, nullptr);
    ASSERT_NE(FirstEvent->objects, nullptr);
    std::vector<uint8_t> want = SetModelBytes(3, 100.5f, -20.0f, 40.0f);
    // A wait stores its length twice: the first 50 is the value to reload, the second the counter
    // that the runner counts down inside the program itself.
    U16(want, 14), U16(want, 50), U16(want, 50);
    U16(want, 30), U16(want, 3), F32(want, 1), F32(want, 2), F32(want, 3), F32(want, 4);
    // A zero opcode closes the program, and accounts for the final 2 in the length below: 16 + 6 +
    // 20 + 2 = 44 bytes.
    U16(want, 0);
    EXPECT_EQ(Program(FirstEvent->objects), want);
    EXPECT_EQ(FirstEvent->objects->code_len, 16 + 6 + 20 + 2);
    EXPECT_EQ(FirstEvent->objects->model, 3);
    // The script names no palette, which leaves the object at -1.
    EXPECT_EQ(FirstEvent->objects->palette, -1);
    EXPECT_EQ(FirstEvent->model_count, 1);
}

TEST_F(EventScript, ModelNamesAreFoundInAnyCaseAndMoveDirectionsAreUnitLength) {
    // The direction (3, 0, 4) has length 5 and is stored as (0.6, 0, 0.8). The leading 5 is an
    // argument of its own and is stored as written.
    Compile("EVENT_START\nSET_MODEL PLAZA_DOOR, 0, 0, 0\nMODEL_MOVE 5, 3, 0, 4\nEVENT_END\n");
    ASSERT_NE(FirstEvent, nullptr);
    std::vector<uint8_t> want = SetModelBytes(3, 0, 0, 0);
    U16(want, 9), F32(want, 5), F32(want, 0.6f), F32(want, 0.0f), F32(want, 0.8f), U16(want, 0);
    EXPECT_EQ(Program(FirstEvent->objects), want);
}

TEST_F(EventScript, LoopsJumpBackOverTheirBody) {
    struct Case {
        const char* body;
        // Counted back from the distance field, not from the LOOP opcode, so it is the body's size
        // plus 2. MODEL_WAIT is 6 bytes and gives 8; MODEL_SPEED and MODEL_SLOW are 10 each and
        // give 22.
        int distance;   // stored after the LOOP opcode
    };
    const Case cases[] = {
        {"DO\nMODEL_SPEED 10, 1\nMODEL_SLOW 0, 1\nLOOP\n", 22},
        {"DO\nMODEL_SPEED 10, 1\nMODEL_SLOW 0, 1\nLOOP 3\n", 22},             // a count is ignored
        {"DO\nMODEL_SPEED 10, 1\nSTOPBOX 100, 200\nMODEL_SLOW 0, 1\nLOOP\n", 22},   // nothing stored
        {"DO\nMODEL_WAIT 5\nLOOP\n", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        InitEventGlobals();
        Compile(std::string("EVENT_START\nSET_MODEL 0, 0, 0, 0\n") + c.body + "EVENT_END\n");
        ASSERT_NE(FirstEvent, nullptr);
        const std::vector<uint8_t> p = Program(FirstEvent->objects);
        ASSERT_GE(p.size(), 6u);
        // The program ends with LOOP's opcode, its distance and the closing zero opcode, 2 bytes
        // each, so LOOP starts 6 bytes from the end.
        const size_t loop = p.size() - 6;
        EXPECT_EQ(p[loop] | p[loop + 1] << 8, 20);
        EXPECT_EQ(p[loop + 2] | p[loop + 3] << 8, c.distance);
        // The two bytes are ORed without a shift, as the result is zero only when both of them
        // are.
        EXPECT_EQ(p[p.size() - 2] | p[p.size() - 1], 0);
        // The jump lands on the body's first command.
        EXPECT_EQ(p[loop + 2 - c.distance] | p[loop + 3 - c.distance] << 8, c.distance == 8 ? 14 : 13);
    }
}

TEST_F(EventScript, BadLinesAreReportedWithTheirLineAndDroppedOrKeptAsTheLanguageSays) {
    struct Case {
        const char* line;
        const char* error;            // the log text
        std::vector<uint8_t> stored;  // what the line adds to the program after SET_MODEL
    };
    // The value 7 comes from the good MODEL_VELOCITY line that stands before each bad line. The
    // compiler's float keeps it when "fast" fails to parse, so the same command is stored a second
    // time.
    std::vector<uint8_t> velocity_kept;
    U16(velocity_kept, 11), F32(velocity_kept, 7.0f);
    const Case cases[] = {
        {"MODEL_VELOCITY 7 9", "Junk at end of line!", {}},
        {"MODEL_TARGET 1, 2 3", "Expecting comma (,).", {}},
        {"MODEL_JUMP 4", "Unknown Command in script!", {}},
        {"LOOP", "LOOP without DO!", {}},
        // A float that does not parse keeps the value of the earlier line (7), and is stored.
        {"MODEL_VELOCITY fast", "Expecting floating point value!", velocity_kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InitEventGlobals();
        Compile(std::string("EVENT_START\nSET_MODEL 0, 0, 0, 0\nMODEL_VELOCITY 7\n") + c.line + "\nEVENT_END\n");
        ASSERT_NE(FirstEvent, nullptr);
        std::vector<uint8_t> want = SetModelBytes(0, 0, 0, 0);
        U16(want, 11), F32(want, 7.0f);
        // For the four dropped lines this adds nothing, so the program must close right after the
        // good velocity command: a refused line leaves no partial bytes behind.
        want.insert(want.end(), c.stored.begin(), c.stored.end());
        U16(want, 0);
        EXPECT_EQ(Program(FirstEvent->objects), want);
        // Line 10: the header, four name lines, EVENT_LIST, EVENT_START and two command lines above.
        EXPECT_NE(Log().find(std::string("Error in line 10 of Scripts\\Events\\test.zes: ") + c.error), std::string::npos)
            << Log();
    }
}

TEST_F(EventScript, CommandsBeforeTheFirstModelAndNestedLoopsAreRefused) {
    Compile("EVENT_START\nMODEL_VELOCITY 3\nSET_MODEL 0, 0, 0, 0\nDO\nDO\nMODEL_WAIT 1\nLOOP\nEVENT_END\n");
    ASSERT_NE(FirstEvent, nullptr);
    std::vector<uint8_t> want = SetModelBytes(0, 0, 0, 0);
    // The refused second DO leaves the first one in force, so LOOP still finds its start: the 6
    // bytes of the wait plus 2 give the distance 8. The early MODEL_VELOCITY has left no bytes at
    // all.
    U16(want, 14), U16(want, 1), U16(want, 1), U16(want, 20), U16(want, 8), U16(want, 0);
    EXPECT_EQ(Program(FirstEvent->objects), want);
    EXPECT_NE(Log().find("Error in line 8 of Scripts\\Events\\test.zes: Command before the event's first SET_MODEL"),
              std::string::npos);
    EXPECT_NE(Log().find("Error in line 11 of Scripts\\Events\\test.zes: Cannot have embedded DO!"), std::string::npos);
}

TEST_F(EventScript, AModelNumberOutsideTheLevelsModelsIsReportedAndNeverDrawnOrCollided) {
    Compile("EVENT_START\nTRIGGER_RADIUS 1000, 0, 0\nSET_MODEL 9, 0, 0, 0\nEVENT_END\n");
    EXPECT_NE(Log().find("Error in line 9 of Scripts\\Events\\test.zes: Model 9 is not one of the level's 4 event models"),
              std::string::npos)
        << Log();
    // The player stands at the origin, inside the radius, so this call starts the event. The empty
    // collision list below is then due to the model number and not to an idle event.
    EventHandler();
    ASSERT_NE(FirstEvent, nullptr);
    EXPECT_TRUE(FirstEvent->flags & kEventActive);
    _OUT_CELL_OBJECT views[4];
    MODEL* models[4];
    EXPECT_EQ(EventCollisionObjects(views, models, 4), 0);
}

TEST_F(EventScript, AGroupOfEventsSharesOneProgramUnderConsecutiveKeys) {
    // MODELS, PALETTES and VELOCITIES hold one value for each member of the group, and
    // TRIGGER_VALUE gives the first key. The members take 10, 11 and 12 in list order, and all of
    // them keep 10 as their group key.
    Compile("MULTIEVENT_START 3\nMODELS 1, 2, 3\nPALETTES 4, 5, 6\nVELOCITIES 7, 8, 9\n"
            "TRIGGER_VALUE 10\nSET_MODEL 0, 0, 0, 0\nMODEL_WAIT 2\nEVENT_END\n");
    ASSERT_EQ(CountEvents(), 3);
    const EVENT_DATA* a = FirstEvent;
    const EVENT_DATA* b = a->next;
    const EVENT_DATA* c = b->next;
    EXPECT_EQ(a->key, 10);
    EXPECT_EQ(b->key, 11);
    EXPECT_EQ(c->key, 12);
    EXPECT_EQ(a->flags, kEventKeyTrigger | kEventHasClones);
    EXPECT_EQ(b->flags, 0x28);
    EXPECT_EQ(c->flags, 0x28);
    EXPECT_EQ(a->group_key, 10);
    EXPECT_EQ(b->group_key, 10);
    // The pointers are compared, not the bytes: the members hold one and the same buffer. Anything
    // the runner writes into it, such as a wait counter, is seen by the whole group.
    EXPECT_EQ(b->objects->code, a->objects->code);
    EXPECT_EQ(c->objects->code, a->objects->code);
    // The member's own value wins over the script: SET_MODEL names model 0, yet the three objects
    // carry 1, 2 and 3.
    EXPECT_EQ(a->objects->model, 1);
    EXPECT_EQ(b->objects->model, 2);
    EXPECT_EQ(c->objects->model, 3);
    EXPECT_EQ(b->objects->palette, 5);
    // The third entry of VELOCITIES is in place after compiling, before any command has run.
    EXPECT_EQ(c->objects->speed, 9.0f);
    EXPECT_EQ(b->model_count, 1);
}

TEST_F(EventScript, AScriptOfAnotherVersionOrWithoutTheHeaderCompilesNothing) {
    Compile("EVENT_START\nSET_MODEL 0, 0, 0, 0\nEVENT_END\n", "1.0");
    EXPECT_EQ(FirstEvent, nullptr);
    EXPECT_NE(Log().find("Script file is not version 2.0!  Operation failed."), std::string::npos);
    // The version is right here and only the title differs, so this reaches the other refusal,
    // with its own message.
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/events/other.zes", "SOME EVENT SCRIPT 2.0\n"));
    SetStringMissionVariable(GetVariableIndex("EVENTSCRIPT"), "other.zes");
    CompileEventScript();
    EXPECT_EQ(FirstEvent, nullptr);
    EXPECT_NE(Log().find("This is not a legal Kolvex Event Script.  Operation failed."), std::string::npos);
}

// An event script larger than 1 MiB (a 1 GiB file) is refused before it is read, with a log line.
TEST_F(EventScript, AScriptLargerThanAnyLevelsEventsIsRefusedUnread) {
    // The second size is 1048577 bytes, a single byte over the limit, and pins the boundary; the
    // first stands for a grossly oversized file.
    for (uintmax_t bytes : {uintmax_t(1) << 30, (uintmax_t(1) << 20) + 1}) {
        SCOPED_TRACE(bytes);
        // Compiling the same script at its normal size first shows that it is valid, so the later
        // count of 0 can only come from the size.
        Compile("EVENT_START\nSET_MODEL BARRIER, 0, 0, 0\nEVENT_END\n");
        ASSERT_EQ(CountEvents(), 1);
        DestroyEvents();
        // Needed because a count of zero would make the compiler return without opening the file,
        // and the size check would not be reached.
        num_event_models = 4;   // the level's models stay loaded
        std::filesystem::resize_file(root.path() + "scripts/events/test.zes", bytes);
        // The log keeps growing through the loop. Searching only what was added keeps the second
        // size from matching the first one's message.
        const size_t log_before = Log().size();
        CompileEventScript();
        EXPECT_EQ(CountEvents(), 0);
        EXPECT_NE(Log().substr(log_before).find("more than such a file holds"), std::string::npos) << Log().substr(log_before);
    }
}

TEST_F(EventScript, ALevelWithoutEventModelsNeverOpensItsScript) {
    num_event_models = 0;
    SetStringMissionVariable(GetVariableIndex("EVENTSCRIPT"), "missing.zes");
    CompileEventScript();
    EXPECT_EQ(FirstEvent, nullptr);
    EXPECT_EQ(Log().find("Unable to open script file!"), std::string::npos);
    // The same missing file with models present does produce the error, which proves that the
    // silence above came from the model count.
    num_event_models = 4;
    CompileEventScript();
    EXPECT_NE(Log().find("Scripts\\Events\\missing.zes: Unable to open script file!  Operation failed."),
              std::string::npos);
}

// ---- The runner ----

TEST_F(EventScript, AnObjectShuttlesBetweenTwoPointsAtItsVelocity) {
    Compile("EVENT_START\nTRIGGER_RADIUS 5000, 0, 0\nSET_MODEL BARRIER, 0, 0, 0\nMODEL_VELOCITY 20\nDO\n"
            "MODEL_MOVETO 100, 0, 0\nMODEL_MOVETO 0, 0, 0\nLOOP\nEVENT_END\n");
    // The first step falls on the tick that starts the event. Arrival ends the object's turn: it
    // stands at 100 on tick 5 and takes the first step back, to 80, on tick 6. It is at 0 on tick
    // 10, and LOOP sends it out again on tick 11.
    const float want[] = {20, 40, 60, 80, 100, 80, 60, 40, 20, 0, 20, 40};
    for (float x : want) {
        EventHandler();
        ASSERT_NE(FirstEvent->objects, nullptr);
        EXPECT_FLOAT_EQ(FirstEvent->objects->x, x);
    }
}

// A stop box (set on the object, never by the compiler) holds the object while the player's car or
// an active traffic car stands in the box ahead of it: 100 either side, 300 ahead along its heading
// (0: along x). Anywhere else, or without the box, it goes on at its speed.
TEST_F(EventScript, AStopBoxHoldsTheObjectOnlyForACarInsideIt) {
    Compile("EVENT_START\nTRIGGER_RADIUS 50000, 0, 0\nSET_MODEL BARRIER, 0, 0, 0\nMODEL_VELOCITY 10\n"
            "MODEL_MOVETO 40000, 0, 0\nEVENT_END\n");
    // Far behind the object but within the trigger radius of 50000, so the event starts with
    // nothing in its way. The target 40000 away is not reached at 10 a tick during the cases, so
    // the object is under way in each of them.
    PlayerAt(-20000, 0);
    EventHandler();
    ASSERT_NE(FirstEvent, nullptr);
    ASSERT_TRUE(FirstEvent->flags & kEventActive);
    EVENT_OBJECT* o = FirstEvent->objects;
    ASSERT_NE(o, nullptr);
    struct Case {
        const char* name;
        bool box;
        int player_x, player_z;   // from the object
        int traffic_state;        // kAiEmpty: no traffic car
        int traffic_x, traffic_z;
        bool held;
    };
    const Case cases[] = {
        {"player ahead inside", true, 150, 0, kAiEmpty, 0, 0, true},
        {"player near the side", true, 150, 90, kAiEmpty, 0, 0, true},
        {"player on the other side", true, 200, -90, kAiEmpty, 0, 0, true},
        {"player behind", true, -50, 0, kAiEmpty, 0, 0, false},
        {"player beyond the box", true, 400, 0, kAiEmpty, 0, 0, false},
        {"player beside the box", true, 150, 150, kAiEmpty, 0, 0, false},
        {"player beside, other side", true, 150, -150, kAiEmpty, 0, 0, false},
        {"no box", false, 150, 0, kAiEmpty, 0, 0, false},
        {"traffic car inside", true, -5000, 0, kAiMoving, 100, 10, true},
        {"traffic car outside", true, -5000, 0, kAiMoving, 100, 500, false},
        {"empty slot's car inside", true, -5000, 0, kAiEmpty, 100, 10, false},
    };
    constexpr int kX = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The object is put back for each case, because a case that does not hold it moves it on
        // by 10.
        o->x = kX;
        o->z = 0;
        o->heading = 0;
        o->stop_box = c.box ? 1 : 0;
        o->box_width = 100;
        o->box_length = 300;
        PlayerAt(kX + c.player_x, c.player_z);
        // Traffic slot 5 belongs to car 6: the slots are offset by one from car_data, where car 0
        // is the player's. The state and the position have to be set as a pair.
        civilian_ai_data[5].state = uint8_t(c.traffic_state);
        car_data[6].world_pos[0] = kX + c.traffic_x;
        car_data[6].world_pos[2] = c.traffic_z;
        EventHandler();
        EXPECT_FLOAT_EQ(o->x, c.held ? float(kX) : float(kX + 10));
    }
    // SetUp clears only car 0, so a traffic car left here would still stand in the way in later
    // tests.
    civilian_ai_data[5].state = kAiEmpty;
    car_data[6] = {};
}

TEST_F(EventScript, ARadiusEventRunsWhileThePlayerIsInsideAndRestartsOnReturn) {
    Compile("EVENT_START\nTRIGGER_RADIUS 1000, 5000, 0\nSET_MODEL 0, 5000, 0, 0\nMODEL_VELOCITY 10\n"
            "MODEL_MOVETO 5000, 0, 1000\nEVENT_END\n");
    PlayerAt(0, 0);
    EventHandler();
    EXPECT_FALSE(FirstEvent->flags & kEventActive);
    PlayerAt(4001, 0);   // 999 from the centre
    EventHandler();
    EXPECT_TRUE(FirstEvent->flags & kEventActive);
    EXPECT_FLOAT_EQ(FirstEvent->objects->z, 10.0f);   // its first commands ran on the tick it started
    EventHandler();
    EXPECT_FLOAT_EQ(FirstEvent->objects->z, 20.0f);
    PlayerAt(3999, 0);   // 1001 away: the event freezes where it is
    EventHandler();
    EXPECT_FALSE(FirstEvent->flags & kEventActive);
    EXPECT_FLOAT_EQ(FirstEvent->objects->z, 20.0f);
    // Exactly 1000 from the centre still counts as inside. The object had stopped at z 20; the
    // restart runs SET_MODEL again, which puts z back to 0, and the first step of 10 follows on
    // the same tick.
    PlayerAt(5000, 1000);
    EventHandler();   // back inside: it restarts from SET_MODEL
    EXPECT_FLOAT_EQ(FirstEvent->objects->z, 10.0f);
}

TEST_F(EventScript, ACellEventRunsWhileThePlayerIsInItsCell) {
    // Cell (12, 10) is x 6000..8999, z 0..2999 on this map.
    Compile("EVENT_START\nTRIGGER_CELL 12, 10\nSET_MODEL 0, 0, 0, 0\nMODEL_VELOCITY 5\nMODEL_MOVETO 0, 0, 100\nEVENT_END\n");
    // Cells are numbered row by row: column 12 plus 10 rows of 20 gives 212.
    EXPECT_EQ(FirstEvent->cell, 12 + 20 * 10);
    PlayerAt(5999, 100);
    EventHandler();
    EXPECT_FALSE(FirstEvent->flags & kEventActive);
    PlayerAt(6000, 100);
    EventHandler();
    EXPECT_TRUE(FirstEvent->flags & kEventActive);
    EXPECT_FLOAT_EQ(FirstEvent->objects->z, 5.0f);
    // The first x of column 13. Together with 5999 and 6000 this pins both edges of the cell: the
    // lower one belongs to it, the upper one to its neighbour.
    PlayerAt(9000, 100);
    EventHandler();
    EXPECT_FALSE(FirstEvent->flags & kEventActive);
}

TEST_F(EventScript, WaitsAndSpeedRampsTakeTheirTicks) {
    Compile("EVENT_START\nTRIGGER_RADIUS 1000, 0, 0\nSET_MODEL 0, 0, 0, 0\nMODEL_WAIT 3\nMODEL_SPEED 10, 1\n"
            "MODEL_STOP\nEVENT_END\n");
    // Three ticks on the wait; on the fourth the speed ramp begins: 1, 2, ... 10 over ten ticks.
    for (int tick = 1; tick <= 3; ++tick) {
        EventHandler();
        EXPECT_EQ(FirstEvent->objects->speed, 0.0f) << tick;
        EXPECT_FALSE(FirstEvent->objects->flags & kObjectMoving) << tick;
    }
    for (int tick = 4; tick <= 12; ++tick) {
        EventHandler();
        EXPECT_EQ(FirstEvent->objects->speed, float(tick - 3)) << tick;
    }
    // MODEL_STOP runs on the tick that reaches 10 and before the object travels, so the speed 10
    // adds no distance; that is why the sum below ends at 9.
    EventHandler();   // the tenth step reaches 10, goes on to MODEL_STOP
    EXPECT_EQ(FirstEvent->objects->speed, 0.0f);
    // The moving flag made it travel along its heading (0: +x) at its speed: 1 + 2 + ... + 9.
    EXPECT_FLOAT_EQ(FirstEvent->objects->x, 45.0f);
}

TEST_F(EventScript, TerminatingTheEventStopsItsLaterObjectsThatTick) {
    Compile("EVENT_START\nTRIGGER_VALUE 5\nSET_MODEL 0, 0, 0, 0\nTERMINATE_EVENT\nSET_MODEL 1, 0, 0, 0\n"
            "MODEL_VELOCITY 5\nMODEL_MOVETO 100, 0, 0\nEVENT_END\n");
    EventHandler();
    EXPECT_FALSE(FirstEvent->flags & kEventActive);   // keyed: only a trigger starts it
    // TriggerEvent runs the event's first commands within the call, so TERMINATE_EVENT has already
    // taken effect when it returns. The second object, later in the list, gets no turn and keeps
    // speed 0 and x 0.
    TriggerEvent(5);
    EXPECT_FALSE(FirstEvent->flags & kEventActive);
    EXPECT_EQ(FirstEvent->objects->next->speed, 0.0f);
    EXPECT_EQ(FirstEvent->objects->next->x, 0.0f);
}

TEST_F(EventScript, KeysStartAndStopEventsAndTriggerNextWalksAGroup) {
    // Both programs contain TRIGNEXT 0, once in a plain event with key 7 and once in a group with
    // keys 20 and 21, so the same command can be compared in the two settings.
    Compile("EVENT_START\nTRIGGER_VALUE 7\nSET_MODEL 0, 0, 0, 0\nTRIGNEXT 0\nMODEL_VELOCITY 4\nMODEL_MOVETO 100, 0, 0\n"
            "EVENT_END\nMULTIEVENT_START 2\nMODELS 1, 2\nTRIGGER_VALUE 20\nSET_MODEL 0, 0, 0, 0\nTRIGNEXT 0\n"
            "MODEL_WAIT 100\nEVENT_END\n");
    ASSERT_EQ(CountEvents(), 3);
    EVENT_DATA* plain = FirstEvent;
    EVENT_DATA* first = plain->next;
    EVENT_DATA* clone = first->next;
    TriggerEvent(7);
    EXPECT_TRUE(plain->flags & kEventActive);
    EXPECT_FALSE(first->flags & kEventActive);   // a plain event's TRIGNEXT 0 starts nothing
    // One step of 4 has been taken without any call of EventHandler, as the trigger itself runs
    // the first turn.
    EXPECT_FLOAT_EQ(plain->objects->x, 4.0f);
    TriggerEvent(20);
    EXPECT_TRUE(first->flags & kEventActive);
    EXPECT_TRUE(clone->flags & kEventActive);    // the group's next clone, key 21
    // Stops the event with this key alone; the group started in between runs on.
    KillEvent(7);
    EXPECT_FALSE(plain->flags & kEventActive);
    EXPECT_TRUE(first->flags & kEventActive);
    EventHandler();
    EXPECT_FLOAT_EQ(plain->objects->x, 4.0f);   // stopped where it was
}

TEST_F(EventScript, ClonesShareTheirWaitCounters) {
    Compile("MULTIEVENT_START 2\nMODELS 1, 2\nTRIGGER_VALUE 30\nSET_MODEL 0, 0, 0, 0\nMODEL_WAIT 5\n"
            "MODEL_VELOCITY 9\nEVENT_END\n");
    EVENT_DATA* first = FirstEvent;
    EVENT_DATA* clone = first->next;
    // Each visit takes 1 off a counter above zero and waits; a visit that finds zero writes the
    // reload value back and goes on. A lone object thus waits exactly the given number of ticks,
    // while a group shares them out. Here the clone gets through and the first is left facing a
    // full counter. Reading one byte is enough, as 5 fits in the low one.
    const uint8_t* counter = first->objects->code + 16 + 4;   // after SET_MODEL: opcode, reload, counter
    TriggerEvent(30);   // the first runs the wait down from 5 to 4
    EXPECT_EQ(counter[0], 4);
    TriggerEvent(31);   // the clone finds 4 and leaves 3
    EXPECT_EQ(counter[0], 3);
    EventHandler();     // 3 -> 2 -> 1
    EXPECT_EQ(counter[0], 1);
    EventHandler();     // the first takes it to 0; the clone finds 0, reloads it and goes on
    EXPECT_EQ(counter[0], 5);
    EXPECT_EQ(first->objects->speed, 0.0f);
    EXPECT_EQ(clone->objects->speed, 9.0f);
}

TEST_F(EventScript, ALoopThatNeverWaitsEndsTheObjectsTurn) {
    Compile("EVENT_START\nTRIGGER_RADIUS 1000, 0, 0\nSET_MODEL 0, 0, 0, 0\nDO\nMODEL_VELOCITY 1\nLOOP\nEVENT_END\n");
    // No command in this loop ends the turn, so the runner's limit of 1000 commands has to. It
    // ends only the object's turn: the event stays active and may run into the limit again on the
    // next tick.
    EventHandler();
    EventHandler();
    EXPECT_TRUE(FirstEvent->flags & kEventActive);
    EXPECT_NE(Log().find("ran 1000 commands in one tick without waiting"), std::string::npos);
}

TEST_F(EventScript, TurningTowardATargetMovesTheHeadingBy32TheShortWay) {
    Compile("EVENT_START\nTRIGGER_RADIUS 1000, 0, 0\nSET_MODEL 0, 0, 0, 0\nSET_ROTATION 0, 100, 0\n"
            "MODEL_TARGET 0, 0, 1000\nTURNTOTARGET\nMODEL_WAIT 100\nEVENT_END\n");
    // The target lies along +z: heading 1024 in the events' frame.
    EventHandler();
    // From 100 the way up to 1024 is the shorter one, so the first tick gives 132. After 27 more
    // it is 132 + 27 * 32 = 996, and the remaining 28 are less than a step.
    EXPECT_EQ(FirstEvent->objects->heading, 132);
    for (int k = 0; k < 27; ++k) EventHandler();
    EXPECT_EQ(FirstEvent->objects->heading, 996);
    EventHandler();
    EXPECT_EQ(FirstEvent->objects->heading, 1024);   // less than 32 away: taken
}

TEST_F(EventScript, RotationsOnAnUnknownAxisNeverComplete) {
    Compile("EVENT_START\nTRIGGER_RADIUS 1000, 0, 0\nSET_MODEL 0, 0, 0, 0\nMODEL_ROTATE 0, 100, 250\n"
            "MODEL_ROTATE 2, 100, 250\nMODEL_VELOCITY 3\nEVENT_END\n");
    EventHandler();
    EXPECT_EQ(FirstEvent->objects->rot_x, 100);
    EventHandler();
    EXPECT_EQ(FirstEvent->objects->rot_x, 200);
    EventHandler();   // 50 from the target, less than the step: taken, on to axis 2
    EXPECT_EQ(FirstEvent->objects->rot_x, 250);
    // The rotation on axis 2 holds the program for good, so MODEL_VELOCITY 3 behind it is not
    // reached and the speed stays 0.
    for (int k = 0; k < 10; ++k) EventHandler();
    EXPECT_EQ(FirstEvent->objects->speed, 0.0f);
}

TEST_F(EventScript, TheCollisionSeesActiveObjectsWithCollisionsOn) {
    // Of the three objects only the first should be reported: the second switches its collisions
    // off and the third is destroyed by its own program.
    Compile("EVENT_START\nTRIGGER_RADIUS 1000, 0, 0\nSET_MODEL 2, 10, -20, 30\nSET_ROTATION 0, 1024, 0\nSET_MODEL 1, 0, 0, 0\n"
            "COLLISIONSOFF\nSET_MODEL 3, 0, 0, 0\nMODEL_DESTROY\nEVENT_END\n");
    _OUT_CELL_OBJECT views[8];
    MODEL* models[8];
    EXPECT_EQ(EventCollisionObjects(views, models, 8), 0);   // not started yet
    EventHandler();
    ASSERT_EQ(EventCollisionObjects(views, models, 8), 1);
    EXPECT_EQ(views[0].model, kEventModelNumber + 2);
    EXPECT_FLOAT_EQ(views[0].x, 10.0f);
    EXPECT_FLOAT_EQ(views[0].y, -20.0f);
    EXPECT_FLOAT_EQ(views[0].z, 30.0f);
    // A full turn is 4096, and the collision's angle runs the opposite way to the event's heading:
    // 4096 - 1024 = 3072.
    EXPECT_EQ(views[0].angle, 3072);
    EXPECT_EQ(models[0], &g_models[2]);
    // The last argument is the room in the two arrays; with none, nothing is reported although an
    // object qualifies.
    EXPECT_EQ(EventCollisionObjects(views, models, 0), 0);
}

TEST_F(EventScript, AKeyframeBringsTheEventsBackSoTheRunRepeats) {
    Compile("EVENT_START\nTRIGGER_RADIUS 5000, 0, 0\nSET_MODEL BARRIER, 0, 0, 0\nMODEL_VELOCITY 7\nDO\n"
            "MODEL_WAIT 4\nMODEL_MOVETO 0, -100, 0\nMODEL_WAIT 3\nMODEL_MOVETO 0, 0, 0\nLOOP\nEVENT_END\n");
    // Four ticks of waiting and nine steps of 7 put the object at y -63, so the keyframe is taken
    // in the middle of a move.
    for (int k = 0; k < 13; ++k) EventHandler();
    const std::vector<uint8_t> key = StoreEventKeyframe();
    std::vector<float> first;
    // One round takes 4 + 15 + 3 + 15 = 37 ticks, so 40 pass through both waits and both moves.
    // The counters of the waits live in the program's bytes, so a keyframe that left them out
    // would make the two runs differ.
    for (int k = 0; k < 40; ++k) {
        EventHandler();
        first.push_back(FirstEvent->objects->y);
    }
    ASSERT_TRUE(ReadEventKeyframe(key));
    std::vector<float> again;
    for (int k = 0; k < 40; ++k) {
        EventHandler();
        again.push_back(FirstEvent->objects->y);
    }
    EXPECT_EQ(first, again);
    // The block's size does not depend on how far the events have run.
    EXPECT_EQ(StoreEventKeyframe().size(), key.size());
    // A short or foreign block changes nothing.
    const std::vector<uint8_t> now = StoreEventKeyframe();
    EXPECT_FALSE(ReadEventKeyframe(std::span<const uint8_t>(key.data(), key.size() - 3)));
    std::vector<uint8_t> foreign = key;
    foreign[4] = 9;   // another number of events
    EXPECT_FALSE(ReadEventKeyframe(foreign));
    // Compared after both refusals: a block has to be checked in full before any of it is applied,
    // or a rejected one would leave the events half changed.
    EXPECT_EQ(StoreEventKeyframe(), now);
}

TEST_F(EventScript, TheObjectBurstFiresOnceAndAgainAfterEverythingRests) {
    MOVEABLE_OBJECT objects[2] = {};
    objects[0].model = 5;
    objects[0].position = {36606.0f, -100.0f, 416984.0f, 1.0f};
    objects[1].model = 6;
    // The global points at a local array and must be cleared before the test returns. The checks
    // in this test are all EXPECT for that reason to hold: a failing ASSERT would return early and
    // leave the pointer dangling.
    moveable_object_mem = reinterpret_cast<uint8_t*>(objects);
    num_moveable_objects = 2;
    temp_triggered = 0;
    PlayerAt(0, 0);
    DrawMoveableObjects();
    EXPECT_EQ(temp_triggered, 0);
    // One unit inside the trigger distance on both axes, on opposite sides of the point.
    PlayerAt(36606 + 499, 416984 - 499);
    DrawMoveableObjects();
    // Launched from its spot: a = 0, s = 0 folded to 3: up -96, z speed 16 * 3, x speed 16 * 0 - 240;
    // it flies from the next call on.
    EXPECT_EQ(temp_triggered, 2);
    EXPECT_FLOAT_EQ(objects[0].velocity.y, -96.0f);
    EXPECT_FLOAT_EQ(objects[0].velocity.z, 48.0f);
    EXPECT_FLOAT_EQ(objects[0].velocity.x, -240.0f);
    EXPECT_FLOAT_EQ(objects[0].position.x, 36606.0f);
    EXPECT_EQ(objects[1].velocity.x, 0.0f);   // another model stays
    // The bound turns a burst that does not come to rest into a failed check below instead of an
    // endless loop.
    for (int k = 0; k < 2000 && temp_triggered != 0; ++k) DrawMoveableObjects();
    EXPECT_EQ(temp_triggered, 0);
    EXPECT_EQ(objects[0].rest, 0x8000);
    EXPECT_FLOAT_EQ(objects[0].position.y, -100.0f);
    DrawMoveableObjects();
    EXPECT_EQ(temp_triggered, 2);   // still at the point: it fires again
    moveable_object_mem = nullptr;
    num_moveable_objects = 0;
}

}  // namespace
