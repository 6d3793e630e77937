#pragma once
// Local stand-in for the publisher SDK. The bridge talks to this interface only.
#include <string>

namespace Flp {

class FlpSdk {
 public:
  static const char* sdkVersion() { return "local-0.1"; }
};

}  // namespace Flp
