#include "menus/CSwfMenuManager.h"
#include "pending/pending.h"

PENDING_WEAK void CSwfMenuManager_SetUnknownLanguage() { PENDING_ONCE("CSwfMenuManager_SetUnknownLanguage"); }
