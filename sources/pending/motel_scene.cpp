/*
 * Returns -1 at once, without showing the answerphone or waiting for a choice.
 */
#include "frontend/motel_scene.h"
#include "pending/pending.h"

PENDING_WEAK int DoMotelAnswerphone() {
    PENDING_ONCE("DoMotelAnswerphone");
    return -1;
}
