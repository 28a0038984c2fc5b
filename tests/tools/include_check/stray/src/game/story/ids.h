#pragma once

#include "../tables/rows.h"
