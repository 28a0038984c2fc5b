// Story ids.
#pragma once

#include "engine/core/context.h"
