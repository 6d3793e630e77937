#pragma once
// A screen that includes the program.
#include "game/app/boot.h"
