// The film director: replays, attract demos and training demonstrations shown through its own
// cameras. The replay itself is re-simulated from the pad streams; the director only decides where
// the camera looks, pauses and resumes the game, runs its icon menu and ends the game when the
// replay is over. Its state is the one record `Director`, driven by a mode number 0 to 15 (0: off,
// the game is played normally). It owns the camera list (director cameras sorted by the tick they
// take over at), the waypoints of the replayed car's path, the two menu tables and the director
// files. The game initialisation, the simulation tick (HandleDirector, early in every tick while
// no fly-by runs) and the game's end call it; the drawing of its menu and caption is the game
// layer's (Game/hud/director_draw.h). It never changes the simulation: it writes only the camera
// state, the pause request and its own record. Game thread only.
//
// Units: ticks of 20 ms; world units; angles 0 to 4095 per turn; camera y grows downward.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

struct TEXTURE_DETAILS;
struct _OUT_CELL_OBJECT;

// Modes named outside the director (the director's own names are in its .cpp files).
inline constexpr int32_t kDirectorFastForward = 6;    // the frame loop runs five times the ticks
inline constexpr int32_t kDirectorAttract = 7;        // an attract demo of the idle front end
inline constexpr int32_t kDirectorCreditsDemo = 14;   // the attract demo under the credits roll
inline constexpr int32_t kDirectorGameDemo = 15;      // a training demonstration
inline constexpr int32_t kDirectorModes = 16;

// A director camera: one shot of the replay, from its start tick until the next camera starts.
// 140 bytes as the director file stores it (offsets in comments); pointer-free.
struct DIRECTOR_CAMERA {
    int32_t type;               //   0 the game camera's view mode: 0 chase, 1 flying, 2 in car, 8 bumper,
                                //     16 static, 17 watching a car
    int32_t index;              //   4 position in the camera list (renumbered on every insert and delete)
    int32_t distance;           //   8 follow distance behind the target car
    int32_t max_distance;       //  12 longest follow distance
    int32_t target_car;         //  16 car record watched or ridden; -1 is read as 0
    int32_t start_frame;        //  20 tick at which the camera takes over
    int32_t angle;              //  24 follow angle around the car, 2048 behind it
    int32_t yangle;             //  28 heading handed to the renderer
    int32_t xangle;             //  32 pitch handed to the renderer
    uint8_t reserved36[32];     //  36 zero
    int32_t generated;          //  68 1 when the camera generator made it
    int32_t perspective;        //  72 zoom of a watch camera (type 17), else 0
    int32_t position[4];        //  76 x, y, z, spare: where the camera is (y down)
    int32_t holding_position[4];//  92 the fixed point of a static or watch camera
    int32_t offset[4];          // 108 follow offset; y the height offset from the car (-256 default)
    int16_t holding_angle[3];   // 124 pitch, heading, roll of a static camera
    uint8_t reserved130[10];    // 130
};
static_assert(sizeof(DIRECTOR_CAMERA) == 140);
inline constexpr size_t kDirectorCameraBytes = 140;
inline constexpr size_t kOldDirectorCameraBytes = 60;   // version 1 camera lists

// A point of the replayed car's path (12 bytes stored): waypoint k is taken at tick 2 + 150 k.
struct WAYPOINT {
    int32_t x, z;               // world units
    int32_t frame;              // tick it was taken at
};
static_assert(sizeof(WAYPOINT) == 12);
inline constexpr size_t kWaypointBytes = 12;
inline constexpr int32_t kWaypointSpacing = 150;
inline constexpr int32_t kFirstWaypointFrame = 2;
// The most waypoints a replay has: one every kWaypointSpacing ticks of a day's replay (50 ticks a
// second). A waypoint file or director block that says more is refused unread.
inline constexpr size_t kMaxWaypoints = 24 * 3600 * 50 / kWaypointSpacing + 1;

// One icon of the director's menu (an entry of a compiled-in table; id 0xFFFF ends a table).
struct REPLAY_MENU_ITEM {
    int32_t text_id;            // caption string id (-1 none); captions are not drawn
    const char* icon_name;      // icon texture ("" none)
    int32_t spare;
    int32_t column, row;        // cell in the icon grid
    uint32_t flags;             // kMenuDisabled, kMenuNoRight, kMenuSubMenuHead
    int32_t parent;             // id of the sub-menu head it belongs to; 0 the top row
    int32_t link;               // id of the next item to the right; 0 none
    int32_t link_alt;           // id of the next item below (a head: its first sub-menu item)
    TEXTURE_DETAILS* icon;      // looked up from icon_name when a game starts; null none
    int32_t id;                 // the item's id, also its command
};
inline constexpr uint32_t kMenuDisabled = 4;
inline constexpr uint32_t kMenuNoRight = 8;
inline constexpr uint32_t kMenuSubMenuHead = 0x10;
inline constexpr int32_t kMenuEnd = 0xFFFF;
inline constexpr int kDirectorMenuItems = 5;   // four items and the end entry

// The menus: play, auto director, switch camera, exit (main); pause in place of play (pause).
extern REPLAY_MENU_ITEM DirectorMainMenu[kDirectorMenuItems];
extern REPLAY_MENU_ITEM DirectorPauseMenu[kDirectorMenuItems];

// The director's record; in memory only, cleared at program start.
struct DIRECTOR_DATA {
    int32_t camera_count;       // cameras in camera_list
    int32_t playing_camera;     // index of the camera playback applied last
    int32_t replay_length;      // ticks of the replay (the stream's records - 4, or the file's "RPDR")
    int32_t frame;              // the current replay tick (game_frame at the start of every step)
    int32_t ff_target;          // fast-forward target tick; 0: until the next camera starts
    int32_t waypoint_count;     // entries in waypoints
    int32_t menu_item;          // id of the selected menu item, 0 none
    int32_t caption_count;      // 0 to 63; the demonstration caption shows below 32
    int32_t caption_place;      // 0 to 4 (DisplayDemonstration)
    int32_t saved_replay;       // 1 while a replay from a saved slot is viewed (set by the front end)
    int32_t select_latch;       // the select key is still held since an edit mode was entered
    int32_t debounce;           // 1: keys act once per press (menus); 0: every tick while held
    int32_t caption_on;         // the demonstration caption is shown (a pause then ends the game)
    int32_t modifying;          // a camera change is under way; saved_camera holds the old one
    int32_t smooth_follow;      // the follow camera eases its heading
    int32_t replay_over;        // set at the full switch-off and when mode 0 starts at the end
    int32_t mode;               // 0 to 15; 0 off
    int32_t previous_mode;      // the mode before the last SetDirectorMode
    DIRECTOR_CAMERA current_camera;      // the camera shown or edited
    DIRECTOR_CAMERA* active_camera;      // chosen last by playback or the auto director; null none
    DIRECTOR_CAMERA** camera_list;       // camera_count records sorted by start_frame; null empty
    REPLAY_MENU_ITEM* menu;              // the menu table shown; null none
    WAYPOINT* waypoints;                 // waypoint_count records; null none
    int32_t previous_menu_item;          // menu_item at the start of the last menu step
    DIRECTOR_CAMERA saved_camera;        // the camera as it was when a change started
};
extern DIRECTOR_DATA Director;
// 1 hides the whole replay interface; the overlay key flips it and every mode change clears it.
extern int32_t bOverlaysDisabled;

// What the director needs of the game layer (the game's wiring installs it; a null slot does
// nothing: keys read as up, no pause, exit flag 0, no profile folder). Its sound pause and the
// listener go through the simulation's sound record (car_sound.h).
struct DIRECTOR_HOOKS {
    int (*check_key)(int code);                 // 1 when key `code` went down since the last read
    int (*key_held)(int code);                  // non-zero while key `code` is held
    void (*pause_game)(int pause);              // the pause flow's request: 1 pause, 0 resume
    int (*exit_flag)();                         // how the last game ended (4, 5: a replay starts)
    void (*set_wanted_exit_flag)(int flag);     // how the running game is to end
    void (*close_frontend_screen)();
    void (*show_loading_bar)();
    const char* (*profile_folder)();            // the current profile's folder; null none
};
void SetDirectorHooks(const DIRECTOR_HOOKS& hooks);

// ---- modes and the per-tick step ----------------------------------------------------------------

// Switches the mode and returns the mode current before the call. `arg`: the item to select (modes
// 1 and 12; -1 selects 1), the fast-forward target (6), 1 for a soft switch-off (0). `value` is not
// used. A mode outside 0 to 15 is logged and ignored (the common first step still runs).
int SetDirectorMode(int mode, int arg, int value);
int GetDirectorMode();
// One director step; the simulation tick calls it early while no fly-by runs.
void HandleDirector();
// Game initialisation, before the first mode is set. Unless the game starts as a replay (exit flag
// 4 or 5) it removes the profile's waypoint file and "REPLAYDATA\USER\$TEMP$.CAMS".
void InitialiseDirector();
// Frees every camera and the waypoints (the game's end; the full switch-off).
void ShutdownDirector();
// The change-under-way protocol of the camera sub-menus.
void StartDirectorModify();
void CancelDirectorModify();
void FinishDirectorModify();
// The touch hook, the camera bar and mode 2's editor: they do nothing.
void Director_Update(int x, int y, int touch);
void DrawCameraBar(int frame);
void DirectorCamBar_Update();
void ReplayEditor(int keys);
// Start state: no cameras or waypoints, the record cleared, the menu tables as compiled (tests).
void ResetDirector();

// ---- cameras -------------------------------------------------------------------------------------

// The camera record as stored (field by field) and back; false (logged) when not 140 bytes.
void WriteDirectorCamera(const DIRECTOR_CAMERA& camera, uint8_t out[kDirectorCameraBytes]);
bool ReadDirectorCamera(std::span<const uint8_t> in, DIRECTOR_CAMERA& out);
// The name of a camera type for logs ("WARNING! Unknown camera type." for any other).
const char* CameraType(int type);

DIRECTOR_CAMERA* GetCamera(int index);                  // null outside the list
int SetCamera(const DIRECTOR_CAMERA* camera, int index);   // 0 (logged) outside the list, else 1
DIRECTOR_CAMERA* GetCameraByFrameIndex(int frame);      // the first starting exactly then; null
DIRECTOR_CAMERA* GetCameraByFrameIndexSoft(int frame);
DIRECTOR_CAMERA* GetActiveCamera(int frame);            // the last starting at or before; null
// The camera starting nearest to `frame` (the earlier on a tie), closer than replay_length + 500.
DIRECTOR_CAMERA* GetNearestDirectorCamera(int frame);
int DistanceToCamera(const DIRECTOR_CAMERA* camera, int frame);
// A copy of `camera` placed at `position` (any position not in the list appends); null (logged)
// when memory is refused.
DIRECTOR_CAMERA* InsertCamera(const DIRECTOR_CAMERA* camera, int position);
void DeleteCamera(int index);
// A copy of `camera` as the camera starting at `frame`, replacing one that started then; null
// when none was added.
DIRECTOR_CAMERA* AddDirectorCamera(const DIRECTOR_CAMERA* camera, int frame);
void DestroyCameras();
void RecalcCameraIndex();

WAYPOINT* GetWaypoint(int frame);        // waypoint frame / 150 + 1, the next one; null none
WAYPOINT* GetExactWaypoint(int frame);   // the waypoint taken exactly at `frame`; null none
void DestroyWaypoints();

// The record to the game camera's live state and back (floats truncated toward zero).
void SetCurrentCamera(DIRECTOR_CAMERA* camera);   // clears a non-watch camera's perspective
DIRECTOR_CAMERA* GetCurrentCamera(DIRECTOR_CAMERA* camera);
// Picks the camera active at `frame` into active_camera and current_camera (argument unused).
void PlayDirectorReplay(int keys);
// Repairs a camera on a car that is no longer a police car, and one too far from its car.
void CheckValidTargetCar(DIRECTOR_CAMERA* camera);
void CheckCameraDistance(DIRECTOR_CAMERA* camera);
// The camera collision's filter: objects whose model is not smashable and reaches 200 units; and
// the point test, which always accepts.
int CheckDirectorCameraCollide(const _OUT_CELL_OBJECT* object);
int ApplyDirectorCollision(int x, int z);

// ---- menus ---------------------------------------------------------------------------------------

void InitialiseDirectorMenu(REPLAY_MENU_ITEM* table);
void InitialiseDirectorMenus();           // both tables' icons; the game initialisation
// Key bits of this tick: 0x01 left, 0x02 right, 0x04 up, 0x08 down, 0x10 select, 0x20 minus,
// 0x40 plus, 0x80 shift, 0x100 end (held keys only).
int ReplayDebounce();
void ReplayMenuHandler(int keys);
void HandleMenuCommand(int id);
void ChangeReplayCameraMenu(int id);
int DirectorMenuRewind();                 // 1 when the replay restarts, 0 before tick 3
void InitialiseEnabledItems();
REPLAY_MENU_ITEM* GetMenuItemPtr(int id);     // in the current menu; null
int EnableItem(int id, int on);               // 1 when it was enabled before, 0 when not found
REPLAY_MENU_ITEM* GetMenuItemParent(int id);
REPLAY_MENU_ITEM* GetRootMenuItem(int id);

// ---- files ---------------------------------------------------------------------------------------

// Reads one director block ("ZRLP") from the file's current position, leaving the file just after
// it. A block with a foreign magic or version changes nothing; a damaged block (sizes or counts
// that do not fit) is refused whole with a log line and leaves both lists empty.
void ReadDirectorData(FILE* file);
// The same over bytes held in memory (the whole block); for the reader above and the tests.
void ReadDirectorBlock(std::span<const uint8_t> block);
// Opens the director file (install directory when `in_app_dir`, else the profile's folder) and
// reads one block: 1 when it opened, 0 (logged) when not.
int LoadDirector(const char* path, int in_app_dir);
// Reads and removes the profile's waypoint file, then adds the initial camera: 1 when read.
int LoadWaypoints();
// Removes the profile's waypoint file and clears the recorder's counters.
void DeleteWaypoints();
// Adds the initial camera (1280 behind the player's car) at tick 2.
DIRECTOR_CAMERA* CreateInitialCamera();
void DumpCamera(const DIRECTOR_CAMERA* camera);
void DumpWaypoints();

// ---- auto director and switching -------------------------------------------------------------

inline constexpr int kSwitchCameraKinds = 4;
extern int32_t SwitchCameraTypes[kSwitchCameraKinds];   // {0, 1, 2, 8}
extern int32_t switchCameraIndex;                        // 0 to 3

int CreateNewCamera(DIRECTOR_CAMERA* camera, int choice);   // 1 when filled, 0 no waypoint ahead
int CreateNewAutoCamera(DIRECTOR_CAMERA* camera);
int CheckForNewCamera(DIRECTOR_CAMERA** out, int choice);    // 1 with *out the camera starting now
int CheckForNewAutoCamera(DIRECTOR_CAMERA** out);
void AutoDirector(int keys);
int ValidRegion(int x, int z);            // region + 1 when (x, z) is in a loaded road region, else 0
int CountPursuers();
int SelectCameraCar(int car);             // the next pursuer's car after `car`, or 0
int SetSwitchNextCamera();
void SwitchNextCamera();
void RestartCurrentCamera();
void CheckSwitchNextCamera();
void ResetSwitchCamera();

// ---- camera shaping and edit modes --------------------------------------------------------------

void ConfineCameraHeight(DIRECTOR_CAMERA* camera);
int MakeChaseCamera(DIRECTOR_CAMERA* camera);          // the new distance
void CalculateChaseCameraPosition(DIRECTOR_CAMERA* camera);
void MoveChaseCamera(int keys);
void MoveDirectorCamera(int keys);       // mode 8
void PositionDirectorCamera(int keys);   // mode 9
void RotateDirectorCamera(int keys);     // mode 10
void ChangeTripodCamera(int command);
int CorrectCamera(DIRECTOR_CAMERA* camera);
