#include "game/tables/rows.h"

#include "game/story/ids.h"
#include "game/tables/other.h"
