#pragma once

#include "game/story/ids.h"
