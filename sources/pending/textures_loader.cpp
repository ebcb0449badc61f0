/*
 * Starts LastPaletteNo at 0, which cannot be told apart from palette number 0.
 */
#include "Engine/3dfx/TexturesLoader.h"
#include "pending/pending.h"

PENDING_WEAK int LastPaletteNo = 0;
