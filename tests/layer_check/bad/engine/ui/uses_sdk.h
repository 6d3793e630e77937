#pragma once
  #  include <sdk/flp_sdk.h>
