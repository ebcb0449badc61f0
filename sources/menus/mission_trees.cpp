/*
 * Turns the commands of the four city trees into requests on the queue. CSwfMissionTree takes
 * "PlayMission" itself, offers what is left to the tree's OnTreeCommand, and passes a command no
 * tree took on to CSwfMenu. Each tree registers itself with the menu manager as it is constructed.
 */
#include "menus/mission_trees.h"

#include <memory>

#include "Game/shell/frontend_loop.h"
#include "menus/CAsyncRq.h"
#include "menus/front_end_screens.h"
#include "menus/menus_local.h"

using menus_local::DecimalArgument;
using menus_local::Is;

namespace {
constexpr int32_t kSanFrancisco = 1, kLosAngeles = 2;

// {7, {car park, city}}: the request owns its record.
void PushCarSelect(int32_t car_park, int32_t city) {
    SRqs r;
    r.kind = kRqTreeCarSelect;
    // The shared pointer keeps the pair alive for as long as a copy of the request holds it, after
    // this function has returned.
    r.record = std::make_shared<const SRqRecord>(SRqRecord{car_park, city});
    CAsyncRq::GetInstance().PushRequest(r);
    FE_PlayClickSound();
}
}  // namespace

CSwfMissionTree::CSwfMissionTree(const char* name) : CSwfMenu(name) {}

void CSwfMissionTree::ReloadMenu() { CSwfMenuManager::GetInstance().RegisterMenu(this); }

void CSwfMissionTree::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (Is(command, "PlayMission")) {
        CAsyncRq::GetInstance().PushRequest({kRqMission, DecimalArgument(arguments), nullptr});
        FE_PlayClickSound();
        return;
    }
    // True ends the handling here, so a tree can also swallow a command by returning true and
    // doing nothing.
    if (OnTreeCommand(command, arguments)) return;
    CSwfMenu::OnFSCommand(command, arguments);
}

// Registering from the tree's own constructor, not the base's, hands the manager an object whose
// OnTreeCommand is already in place.
CSwfMiamiTree::CSwfMiamiTree() : CSwfMissionTree("MiamiTreeMenu") { ReloadMenu(); }

bool CSwfMiamiTree::OnTreeCommand(const char* command, const char*) { return Is(command, "PlayInter"); }

CSwfSanFranTree::CSwfSanFranTree() : CSwfMissionTree("SanFranTreeMenu") { ReloadMenu(); }

bool CSwfSanFranTree::OnTreeCommand(const char* command, const char*) {
    if (!Is(command, "CarSel")) return false;
    PushCarSelect(1, kSanFrancisco);
    return true;
}

CSwfLATree::CSwfLATree() : CSwfMissionTree("LosAngelesTreeMenu") { ReloadMenu(); }

bool CSwfLATree::OnTreeCommand(const char* command, const char* arguments) {
    if (!Is(command, "CarSel")) return false;
    // A missing or non-numeric argument gives car park 0.
    PushCarSelect(DecimalArgument(arguments), kLosAngeles);
    return true;
}

CSwfNYTree::CSwfNYTree() : CSwfMissionTree("NewYorkTreeMenu") { ReloadMenu(); }

bool CSwfNYTree::OnTreeCommand(const char* command, const char*) { return Is(command, "CarSel"); }

CSwfMenu& CSwfMiamiTree_Screen() { return CSwfMiamiTree::Instance(); }
CSwfMenu& CSwfSanFranTree_Screen() { return CSwfSanFranTree::Instance(); }
CSwfMenu& CSwfLATree_Screen() { return CSwfLATree::Instance(); }
CSwfMenu& CSwfNYTree_Screen() { return CSwfNYTree::Instance(); }
