#include "pending/pending.h"

