#include "menus/menu_requests.h"
#include "pending/pending.h"

// The request queue: nothing waits, so nothing runs.
PENDING_WEAK void ExecuteFrontendRequests() {}
PENDING_WEAK int ExecuteInGameRequests() { return 0; }
PENDING_WEAK void PushInGameReleaseRequest() { PENDING_ONCE("PushInGameReleaseRequest"); }
