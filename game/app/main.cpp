// The blockhold program: boots the engine and runs the game, interactively or headless.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/app/boot.h"

namespace {

void PrintHelp() {
  std::cout << "Usage: blockhold [options]\n"
               "  --help             show this text\n"
               "  --version          print the version\n"
               "  --frames N         run N fixed frames headless and exit\n"
               "  --seed N           seed the random sources\n"
               "  --resources DIR    folder the game reads its resources from\n"
               "  --data DIR         folder for saves and preferences\n"
               "Without --frames the game runs interactively: type 'help' at the prompt.\n";
}

std::string SceneName() {
  engine::Scene* s = engine::SceneManager::GetActiveScene();
  return s ? s->name() : "(none)";
}

void Interactive() {
  std::cout << "Blockhold " << BLOCKHOLD_VERSION << " - type 'help' for commands\n";
  std::string line;
  while (!engine::Application::quitRequested()) {
    std::cout << "[" << SceneName() << "] > " << std::flush;
    if (!std::getline(std::cin, line)) break;
    if (line == "quit" || line == "exit") break;
    if (line == "help") {
      std::cout << "  wait SECONDS   let game time pass\n  scene          show the current scene\n  quit           leave\n";
    } else if (line.rfind("wait", 0) == 0) {
      double secs = 1.0;
      if (line.size() > 5) secs = std::atof(line.c_str() + 5);
      engine::Engine::StepSeconds(secs);
      std::cout << "  t=" << engine::Time::unscaledTime() << "s frame " << engine::Time::frameCount() << "\n";
    } else if (line == "scene") {
      std::cout << "  " << SceneName() << "\n";
    } else if (!line.empty()) {
      std::cout << "  unknown command: " << line << "\n";
    }
    engine::Engine::Step(engine::Engine::kFixedFrame);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<long> frames;
  uint32_t seed = 0;
  // Resources sit beside the executable unless told otherwise.
  std::string resources = "resources";
  {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) resources = (exe.parent_path() / "resources").string();
  }
  std::string data = "save";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "missing value after " << a << "\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    } else if (a == "--version") {
      std::cout << "blockhold " << BLOCKHOLD_VERSION << "\n";
      return 0;
    } else if (a == "--frames") {
      frames = std::strtol(next().c_str(), nullptr, 10);
    } else if (a == "--seed") {
      seed = static_cast<uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
    } else if (a == "--resources") {
      resources = next();
    } else if (a == "--data") {
      data = next();
    } else {
      std::cerr << "unknown option: " << a << " (try --help)\n";
      return 2;
    }
  }

  engine::Random::InitState(seed);
  engine::Resources::SetRoot(resources);
  engine::Application::SetPersistentDataPath(data);
  Boot::Start();

  if (frames) {
    engine::Engine::StepFrames(static_cast<int32_t>(*frames));
    std::cout << "ran " << engine::Time::frameCount() << " frames, " << engine::Time::unscaledTime()
              << " s, scene " << SceneName() << "\n";
  } else {
    Interactive();
  }
  engine::Engine::Shutdown();
  return 0;
}
