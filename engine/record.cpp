#include "engine/record.h"

#include "engine/log.h"

namespace engine::record::detail {

void Mismatch(const std::string& path, const char* expected) {
  Debug::LogWarning("Save field type mismatch: " + (path.empty() ? std::string("<root>") : path) +
                    " (expected " + expected + ")");
}

}  // namespace engine::record::detail
