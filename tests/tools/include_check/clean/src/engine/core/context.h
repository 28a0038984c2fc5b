#pragma once

#include "engine/core/clock.h"
