#pragma once
// A service that reaches up into the profile's rules.
#include "game/player/user_data_manager.h"
