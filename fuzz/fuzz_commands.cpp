// The terminal view's command parser: any lines run against the booted game, in the lobby, and
// are carried out or refused. Long waits are left out so that each input stays short.
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "fuzz_common.h"
#include "game/app/boot.h"
#include "game/app/terminal_view.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetSinkNone();
  engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  Boot::Options options;
  options.dataDir = fuzzing::Scratch() + "/data";
  options.titleSeconds = 0.0f;
  Boot::Start(options);
  engine::Engine::StepUntil([] { return Boot::failed() || (Boot::ready() && !engine::SceneManager::loadPending()); },
                            600);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  std::ostringstream sink;
  TerminalView view(sink);
  std::istringstream in(fuzzing::Text(data, size));
  int lines = 0;
  for (std::string line; std::getline(in, line) && lines < 8; ++lines) {
    if (line.find("wait") != std::string::npos || line.find("frames") != std::string::npos ||
        line.find("scene") != std::string::npos)
      continue;
    if (!view.Execute(line)) break;
  }
  return 0;
}
