#pragma once
// Only services and the program talk to the SDK.
#include <sdk/flp_sdk.h>
