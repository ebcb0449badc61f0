/*
 * Gives the credits' control and draw calls, which keep no state and draw nothing.
 */
#include "menus/credits.h"
#include "pending/pending.h"

PENDING_WEAK void ControlCredits() {
    PENDING_ONCE("ControlCredits");
}
PENDING_WEAK void DrawCredits() {
    PENDING_ONCE("DrawCredits");
}
