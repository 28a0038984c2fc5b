#pragma once

#include <string>

#include "game/tables/rows.h"
