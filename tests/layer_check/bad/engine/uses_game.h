#pragma once
#include "game/data/enums.h"
