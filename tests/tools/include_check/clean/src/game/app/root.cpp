#include "game/app/root.h"

#include "game/story/ids.h"
#include "game/tables/rows.h"
