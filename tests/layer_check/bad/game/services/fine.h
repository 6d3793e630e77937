#pragma once
// Services include the SDK, utilities, data and the view interfaces they declare.
#include "game/data/enums.h"
#include "game/framework/view_slot.h"
#include "game/services/shell_view.h"
#include "sdk/flp_sdk.h"
