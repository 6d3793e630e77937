#include "game/app/global.h"
