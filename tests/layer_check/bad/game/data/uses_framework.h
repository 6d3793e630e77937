#pragma once
// Data sits below framework.
#include "game/framework/my_util.h"
