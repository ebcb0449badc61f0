// The director's icon menu: the two tables, the keys, the walk along rows and sub-menus, the
// commands and the per-tick enabling of items. The drawing is the game layer's.
#include "Core/runtime/app.h"
#include "Core/runtime/log.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/director.h"
#include "Game/replay/director_local.h"
#include "Game/world/texture_details.h"

using namespace director;

namespace {
// The braces fill the struct by position, so the values must stay in the order of its fields.
// Fields without a parameter start at zero, and the icon pointer stays null until
// InitialiseDirectorMenu looks the name up.
constexpr REPLAY_MENU_ITEM Item(int32_t text_id, const char* icon, int32_t column, uint32_t flags, int32_t link,
                                int32_t link_alt, int32_t id) {
    return {text_id, icon, 0, column, 0, flags, 0, link, link_alt, nullptr, id};
}
// Loops over a table stop at this id and not at a count, so each table must end with it.
constexpr REPLAY_MENU_ITEM End() { return {-1, "", 0, 0, 0, 0, 0, 0, 0, nullptr, kMenuEnd}; }

// String ids of the captions.
constexpr int32_t DIRTEXT_PAUSE = 217, DIRTEXT_PLAY = 218, DIRTEXT_AUTODIRECTOR = 219, DIRTEXT_ADDCAMERA = 223,
                  DIRTEXT_EXIT = 225;

// Items, by id.
constexpr int32_t kPlay = 1, kAutoDirect = 2, kFastForwardItem = 3, kStepItem = 4, kRewind = 5, kSwitchCamera = 6,
                  kChangeCamera = 7, kExit = 8, kPauseItem = 27;
constexpr int kMaxWalk = 64;   // a walk along links stops after this many steps (a looped table)
}  // namespace

// The row is chained through the links 1, 2, 6, 8, and the last link is 0. The wrap from one end
// to the other is done by the key handling and not by the table. The sub-menu flag on item 6 makes
// the down key ignore its second link.
REPLAY_MENU_ITEM DirectorMainMenu[kDirectorMenuItems] = {
    Item(DIRTEXT_PLAY, "PLAYPAU", 0, 0, kAutoDirect, 0, kPlay),
    Item(DIRTEXT_AUTODIRECTOR, "AUTO", 1, 0, kSwitchCamera, 0, kAutoDirect),
    Item(DIRTEXT_ADDCAMERA, "ADDCAM", 2, kMenuSubMenuHead, kExit, 9, kSwitchCamera),
    Item(DIRTEXT_EXIT, "OK", 3, 0, 0, 0, kExit),
    End()};
// The same row, with the pause item in place of play; choosing it leaves the running mode and goes
// back to the menu.
REPLAY_MENU_ITEM DirectorPauseMenu[kDirectorMenuItems] = {
    Item(DIRTEXT_PAUSE, "PAUSE", 0, 0, kAutoDirect, 0, kPauseItem),
    Item(DIRTEXT_AUTODIRECTOR, "AUTO", 1, 0, kSwitchCamera, 0, kAutoDirect),
    Item(DIRTEXT_ADDCAMERA, "ADDCAM", 2, kMenuSubMenuHead, kExit, 9, kSwitchCamera),
    Item(DIRTEXT_EXIT, "OK", 3, 0, 0, 0, kExit),
    End()};

namespace {
bool Enabled(const REPLAY_MENU_ITEM* item) { return !(item->flags & kMenuDisabled); }

// Left and up: the item that reaches `from` along `link` (sideways) or `link_alt` (down), passing
// over disabled items the same way.
void StepBack(bool sideways) {
    const REPLAY_MENU_ITEM* from = GetMenuItemPtr(Director.menu_item);
    for (int steps = 0; from && steps < kMaxWalk; ++steps) {
        const REPLAY_MENU_ITEM* p = GetMenuItemParent(from->id);
        if (!p) return;
        const bool through_link = p->link == from->id;
        // An item reached through its other link lies in the other direction, so the walk stops
        // and the selection stays.
        if (sideways != through_link) return;
        if (Enabled(p)) {
            Director.menu_item = p->id;
            return;
        }
        // Play is the left end of the row. If it is disabled, the walk wraps to exit. At the end
        // of a replay, left from exit passes the disabled items 6, 2 and 1 and lands on exit
        // again.
        if (sideways && p->id == kPlay) {
            Director.menu_item = kExit;
            return;
        }
        from = p;
    }
}

// Right and down: along `link` (sideways) or `link_alt` (down), passing over disabled items.
void StepOn(bool sideways) {
    const REPLAY_MENU_ITEM* from = GetMenuItemPtr(Director.menu_item);
    // With item 2 disabled, right from item 1 goes on to item 6. A link of 0, or one to an id the
    // table lacks, ends the walk with the selection unchanged.
    int next = from ? (sideways ? from->link : from->link_alt) : 0;
    for (int steps = 0; next != 0 && steps < kMaxWalk; ++steps) {
        const REPLAY_MENU_ITEM* item = GetMenuItemPtr(next);
        if (!item) return;
        if (Enabled(item)) {
            Director.menu_item = next;
            return;
        }
        next = sideways ? item->link : item->link_alt;
    }
}
}  // namespace

void InitialiseDirectorMenu(REPLAY_MENU_ITEM* table) {
    if (!table) return;
    // Items with a null or empty icon name get a null icon instead of a texture lookup.
    for (int i = 0; table[i].id != kMenuEnd; ++i)
        table[i].icon = table[i].icon_name && table[i].icon_name[0] ? GetTextureDetails(table[i].icon_name) : nullptr;
}

void InitialiseDirectorMenus() {
    InitialiseDirectorMenu(DirectorMainMenu);
    InitialiseDirectorMenu(DirectorPauseMenu);
}

int ReplayDebounce() {
    // With debounce on, the answer is a single key: each test overwrites the one before, so select
    // beats the arrows and the arrows beat plus, minus and shift. ReplayMenuHandler relies on
    // this, as its switch matches only single key values.
    if (Director.debounce) {
        int bits = 0;
        if (KeyPressed(kScanLeftShift) || KeyPressed(kScanRightShift)) bits = kKeyShift;
        if (KeyPressed(kScanPadMinus)) bits = kKeyMinus;
        if (KeyPressed(kScanPadPlus)) bits = kKeyPlus;
        if (KeyPressed(kScanLeft)) bits = kKeyLeft;
        if (KeyPressed(kScanRight)) bits = kKeyRight;
        if (KeyPressed(kScanUp)) bits = kKeyUp;
        if (KeyPressed(kScanDown)) bits = kKeyDown;
        if (KeyPressed(kScanEnter) || KeyPressed(kScanSpace)) bits = kKeySelect;
        return bits;
    }
    // Without debounce the held keys are combined, so the edit modes can turn, move and speed up
    // in the same tick. The end key is reported only here.
    int bits = 0;
    if (KeyHeld(kScanLeft)) bits |= kKeyLeft;
    if (KeyHeld(kScanRight)) bits |= kKeyRight;
    if (KeyHeld(kScanUp)) bits |= kKeyUp;
    if (KeyHeld(kScanDown)) bits |= kKeyDown;
    if (KeyHeld(kScanEnter) || KeyHeld(kScanSpace)) bits |= kKeySelect;
    if (KeyHeld(kScanPadMinus)) bits |= kKeyMinus;
    if (KeyHeld(kScanPadPlus)) bits |= kKeyPlus;
    if (KeyHeld(kScanLeftShift) || KeyHeld(kScanRightShift)) bits |= kKeyShift;
    if (KeyHeld(kScanEnd)) bits |= kKeyEnd;
    return bits;
}

void ReplayMenuHandler(int keys) {
    // Stored before any early return, so that the previous and current items are equal unless this
    // call moves the selection.
    Director.previous_menu_item = Director.menu_item;
    if (Director.menu_item == 0 || !Director.menu) return;
    const REPLAY_MENU_ITEM* selected = GetMenuItemPtr(Director.menu_item);
    if (!selected) return;
    switch (keys) {
    case 0: break;
    case kKeyLeft:
        // Left from play wraps straight to exit, without checking for disabled items on the way.
        if (Director.menu_item == kPlay)
            Director.menu_item = kExit;
        else
            StepBack(true);
        break;
    case kKeyRight:
        // Right from exit wraps to play. Elsewhere an item's no-right flag blocks the key, with
        // play exempt from that flag.
        if (Director.menu_item == kExit)
            Director.menu_item = kPlay;
        else if (!(selected->flags & kMenuNoRight) || selected->id == kPlay)
            StepOn(true);
        break;
    case kKeyUp: StepBack(false); break;
    case kKeyDown:
        if (!(selected->flags & kMenuSubMenuHead)) StepOn(false);
        break;
    case kKeySelect: HandleMenuCommand(Director.menu_item); break;
    default:
        if (gDebugLogKeyDirector) LogTextF("ReplayMenuHandler: Error! - Unknown movement/selection.");
        break;
    }
    // Compared after the switch, so moves made by a select command count as well as those made by
    // the arrow keys. Going from 6 to 9 or from 7 to 13 begins a modification, and the way back
    // cancels it; moves between other items do neither.
    const int now = Director.menu_item, before = Director.previous_menu_item;
    if ((now == 9 && before == 6) || (now == 13 && before == 7))
        StartDirectorModify();
    else if ((now == 7 && before == 13) || (now == 6 && before == 9))
        CancelDirectorModify();
}

// Climbs the parent fields to the top item and acts on that one, while the original id is passed
// on to the change-camera commands. If item 25 has parent 15 and that has parent 7, the root is 7
// and ChangeReplayCameraMenu receives 25. An id the menu lacks counts as its own root.
void HandleMenuCommand(int id) {
    const REPLAY_MENU_ITEM* root = GetMenuItemPtr(id);
    for (int steps = 0; root && root->parent != 0 && steps < kMaxWalk; ++steps) {
        const REPLAY_MENU_ITEM* up = GetMenuItemPtr(root->parent);
        if (!up) break;
        root = up;
    }
    const int root_id = root ? root->id : id;
    switch (root_id) {
    case kPlay: SetDirectorMode(kPlayback, 0, 0); break;
    case kAutoDirect: SetDirectorMode(kAuto, 0, 0); break;
    case kFastForwardItem: SetDirectorMode(kFastForward, 0, 0); break;
    case kStepItem: SetDirectorMode(kStep, 0, 0); break;
    case kRewind: DirectorMenuRewind(); break;
    case kSwitchCamera: SwitchNextCamera(); break;
    case kChangeCamera:
        // Chosen itself, the change-camera item only moves the selection into its sub-menu; an
        // item below it carries out a command.
        if (id == kChangeCamera) {
            if (const REPLAY_MENU_ITEM* item = GetMenuItemPtr(kChangeCamera)) Director.menu_item = item->link_alt;
        } else {
            ChangeReplayCameraMenu(id);
        }
        break;
    case kExit:
        SetDirectorMode(kOff, 1, 0);
        Pause(1);
        break;
    case kPauseItem: {
        // The mode must be read before SetDirectorMode replaces it. The value passed on is 2 after
        // automatic directing, 3 after fast forward and 1 otherwise, the same numbers as the items
        // that start those modes.
        const int mode = Director.mode;
        SetDirectorMode(kMenu, mode == kAuto ? 2 : mode == kFastForward ? 3 : 1, 0);
        break;
    }
    default: break;
    }
    // Only a watching camera may keep the perspective setting, so it is cleared after a command
    // that leaves another type in place.
    if (Director.current_camera.type != kCamWatch) Director.current_camera.perspective = 0;
}

int DirectorMenuRewind() {
    // The same limit as in InitialiseEnabledItems, which disables rewind up to tick 2.
    if (Director.frame < 3) return 0;
    WantExit(5);
    quit = 0;
    CloseFrontend();
    ShowLoadingBar();
    return 1;
}

void ChangeReplayCameraMenu(int id) {
    // The head of the change-camera sub-menu the item belongs to: its ancestor right below item 7.
    int head = id;
    const REPLAY_MENU_ITEM* item = GetMenuItemPtr(id);
    for (int steps = 0; item && steps < kMaxWalk; ++steps) {
        // For id 35 with parent 14, the head is 14. When the climb never meets item 7, the head
        // stays the id itself.
        if (item->parent == kChangeCamera) {
            head = item->id;
            break;
        }
        if (item->parent == 0) break;
        item = GetMenuItemPtr(item->parent);
    }
    DIRECTOR_CAMERA& current = Director.current_camera;
    const int frame = Director.frame;
    switch (head) {
    case 13:   // in car
        if (id == 13) {
            CamPerspectiveMode = 0;
            // With pursuers there is a car to choose, so the selection moves on to the next item.
            // Without them the view goes straight into the player's car, and the current camera is
            // fetched after the view has been set up.
            if (CountPursuers() > 0) {
                current.type = kCamInCar;
                if (const REPLAY_MENU_ITEM* h = GetMenuItemPtr(13)) Director.menu_item = h->link;
            } else {
                cameraview = uint8_t(kCamInCar);
                PlaceCameraInCar(kPlayerCar);
                GetCurrentCamera(&current);
            }
        } else {
            current.target_car = SelectCameraCar(current.target_car);
        }
        break;
    case 14:   // chase
        if (id == 14) {
            CamPerspectiveMode = 0;
            const bool pursuers = CountPursuers() > 0;
            // The car is set before MakeChaseCamera, which measures distance and angle from the
            // target car.
            if (!pursuers) current.target_car = 0;
            if (!pursuers || cameraview != kCamChase) {
                MakeChaseCamera(&current);
                SetCurrentCamera(&current);
            }
            if (const REPLAY_MENU_ITEM* h = GetMenuItemPtr(14)) {
                // Steps past one disabled item, as happens to item 34 when there are no pursuers.
                const REPLAY_MENU_ITEM* next = GetMenuItemPtr(h->link);
                Director.menu_item = next && !Enabled(next) ? next->link : h->link;
            }
        } else if (id == 35) {
            SetDirectorMode(kMoveCamera, 0, 0);
        } else if (id == 34) {
            current.target_car = SelectCameraCar(current.target_car);
            MakeChaseCamera(&current);
        }
        break;
    case 15:   // tripod
        if (id == 15) {
            if (current.type != kCamStatic && current.type != kCamWatch) {
                current.target_car = 0;
                // An in-car camera is first placed as a chase camera, so that the tripod has a
                // spot outside the car to stand on. The type becomes watching only afterwards,
                // because CalculateChaseCameraPosition ignores cameras that are not of the chase
                // type.
                if (current.type == kCamInCar) {
                    MakeChaseCamera(&current);
                    CalculateChaseCameraPosition(&current);
                }
                current.type = kCamWatch;
                // The holding position must match, since MakeChaseCamera later starts from it.
                for (int k = 0; k < 3; ++k) current.holding_position[k] = current.position[k];
            }
            if (const REPLAY_MENU_ITEM* h = GetMenuItemPtr(15)) Director.menu_item = h->link;
        } else {
            ChangeTripodCamera(id);
        }
        break;
    case 16: SetDirectorMode(kMoveStart, 0, 0); break;
    case 17:
        if (const DIRECTOR_CAMERA* active = GetActiveCamera(frame)) DeleteCamera(active->index);
        // The active camera is looked up again after the deletion. If none covers this tick, the
        // selection goes to item 6, because item 7 is disabled without an active camera.
        Director.menu_item = GetActiveCamera(frame) ? kChangeCamera : kSwitchCamera;
        break;
    case 18:
        // The modification is finished before the active camera is looked up, so the copy into the
        // current camera is made from the list as it then stands.
        FinishDirectorModify();
        if (DIRECTOR_CAMERA* active = GetActiveCamera(frame)) {
            GetCurrentCamera(active);
            current = *active;
        }
        Director.menu_item = kChangeCamera;
        break;
    default:
        if (gDebugLogKeyDirector) LogTextF("ChangeCamera: Unknown command id.");
        break;
    }
}

void InitialiseEnabledItems() {
    if (!Director.menu) return;
    // Starts by enabling all the ids, so that the conditions below only have to switch items off
    // and nothing stays disabled from an earlier tick. Ids the table lacks are passed over.
    for (int id = 1; id <= 35; ++id) EnableItem(id, 1);
    if (Director.frame <= 2) EnableItem(kRewind, 0);
    if (Director.frame >= Director.replay_length) {
        for (int id : {kPlay, kAutoDirect, kFastForwardItem, kStepItem, kSwitchCamera, kChangeCamera}) EnableItem(id, 0);
        // Rewind is offered at the end; a table without a rewind icon offers exit instead, so
        // that the selection is always an icon the player can fire.
        if (Director.frame < 3 || !GetMenuItemPtr(kRewind))
            Director.menu_item = kExit;
        else if (Director.menu_item != kExit && Director.menu_item != kRewind)
            Director.menu_item = kRewind;
    }
    if (cameraview == kCamInCar)
        for (int id : {20, 22, 24, 26}) EnableItem(id, 0);
    // These items are switched off when the player's car has no pursuers to switch to.
    if (CountPursuers() == 0)
        for (int id : {28, 29, 30, 34}) EnableItem(id, 0);
    if (cameraview != kCamWatch)
        for (int id : {22, 26}) EnableItem(id, 0);
    if (!GetActiveCamera(Director.frame)) EnableItem(kChangeCamera, 0);
}

REPLAY_MENU_ITEM* GetMenuItemPtr(int id) {
    // An id of 0 means no link or no parent, so it finds nothing, which lets callers pass a link
    // or parent without testing it first.
    if (!Director.menu || id == 0) return nullptr;
    for (REPLAY_MENU_ITEM* item = Director.menu; item->id != kMenuEnd; ++item)
        if (item->id == id) return item;
    return nullptr;
}

int EnableItem(int id, int on) {
    REPLAY_MENU_ITEM* item = GetMenuItemPtr(id);
    if (!item) return 0;
    // The earlier state is returned so a caller can restore it. An item that is not in the menu
    // also gives 0, the same as one that was disabled.
    const int was = Enabled(item) ? 1 : 0;
    if (on)
        item->flags &= ~kMenuDisabled;
    else
        item->flags |= kMenuDisabled;
    return was;
}

// The item that leads to this one through either link, which need not be the one in its parent
// field: in the main table the answer for 6 is item 2. If several items link to it, the first in
// table order is returned.
REPLAY_MENU_ITEM* GetMenuItemParent(int id) {
    if (!Director.menu || id == 0) return nullptr;
    for (REPLAY_MENU_ITEM* item = Director.menu; item->id != kMenuEnd; ++item)
        if (item->link == id || item->link_alt == id) return item;
    return nullptr;
}

// Goes up one parent only; a top item has parent 0 and gives null. HandleMenuCommand does its own
// climb to the very top.
REPLAY_MENU_ITEM* GetRootMenuItem(int id) {
    const REPLAY_MENU_ITEM* item = GetMenuItemPtr(id);
    return item ? GetMenuItemPtr(item->parent) : nullptr;
}
