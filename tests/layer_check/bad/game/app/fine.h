#pragma once
// A higher game folder may include the SDK and the UI kit.
#include "sdk/flp_sdk.h"
#include "game/ui_kit/module_text.h"
#include "engine/object.h"
