#pragma once
// The program on top may include the SDK and every game folder.
#include "engine/object.h"
#include "game/lobby/home_manager.h"
#include "game/services/global.h"
#include "sdk/flp_sdk.h"
