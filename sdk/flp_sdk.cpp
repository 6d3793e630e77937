#include "sdk/flp_sdk.h"
