#pragma once
#include "../game/app/global.h"
