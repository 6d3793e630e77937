#pragma once
#include "game/ui_kit/module_text.h"
