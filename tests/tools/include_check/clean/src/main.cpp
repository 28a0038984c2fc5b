#include "game/app/root.h"
