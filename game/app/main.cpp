// The blockhold program: boots the engine and runs the game, interactively or headless.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/fileio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/app/boot.h"
#include "game/app/terminal_view.h"
#if BLOCKHOLD_WINDOW
#include "game/app/window_front.h"
#endif

namespace {

void PrintHelp() {
  std::cout << "Usage: blockhold [options]\n"
               "  --help             show this text\n"
               "  --version          print the version\n"
               "  --frames N         run N fixed frames headless and exit\n"
               "  --seed N           seed the random sources\n"
               "  --resources DIR    folder the game reads its resources from\n"
               "  --data DIR         folder for saves and preferences\n"
               "  --script FILE      run the commands in FILE and exit\n"
#if BLOCKHOLD_WINDOW
               "  --window           play in a window, by mouse (Escape is the back key)\n"
               "  --screenshot FILE  with --window and --script: write the last frame as a PNG\n"
               "  --font FILE        with --window: a font file to draw texts with (repeatable)\n"
#endif
               "Without --frames the game runs interactively: type 'help' at the prompt.\n";
}

std::string SceneName() {
  engine::Scene* s = engine::SceneManager::GetActiveScene();
  return s ? s->name() : "(none)";
}

// Commands from a stream; interactive when prompting. Returns when the input ends or asks to quit.
void RunCommands(std::istream& in, bool prompt) {
  TerminalView view(std::cout);
  if (prompt) {
    std::cout << "Blockhold " << BLOCKHOLD_VERSION << " - type 'help' for commands\n";
    engine::Engine::StepFrames(1);
  }
  std::string line;
  while (!engine::Application::quitRequested()) {
    if (prompt) std::cout << "[" << SceneName() << "] > " << std::flush;
    if (!std::getline(in, line)) break;
    if (!prompt && !line.empty() && line[0] != '#') std::cout << "> " << line << "\n";
    if (!view.Execute(line)) break;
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
  std::string script;
  bool window = false;
  std::string screenshot;
  std::vector<std::string> fonts;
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
    } else if (a == "--script") {
      script = next();
#if BLOCKHOLD_WINDOW
    } else if (a == "--window") {
      window = true;
    } else if (a == "--screenshot") {
      screenshot = next();
    } else if (a == "--font") {
      fonts.push_back(next());
#endif
    } else {
      std::cerr << "unknown option: " << a << " (try --help)\n";
      return 2;
    }
  }

  if (!screenshot.empty() && (!window || script.empty())) {
    std::cerr << "--screenshot needs --window and --script\n";
    return 2;
  }
  if (window && frames) {
    std::cerr << "--window and --frames do not go together\n";
    return 2;
  }

  engine::Random::InitState(seed);
  engine::Resources::SetRoot(resources);
  engine::EnsureDirectory(data);
  engine::Debug::SetSinkFile(data + "/blockhold.log");
  Boot::Options options;
  options.dataDir = data;
  Boot::Start(options);

  int code = 0;
  if (window) {
#if BLOCKHOLD_WINDOW
    WindowFront::Options wo;
    wo.script = script;
    wo.screenshot = screenshot;
    wo.fontFiles = fonts;
    code = WindowFront::Run(wo);
#endif
  } else if (frames) {
    engine::Engine::StepFrames(static_cast<int32_t>(*frames));
    std::cout << "ran " << engine::Time::frameCount() << " frames, " << engine::Time::unscaledTime()
              << " s, scene " << SceneName() << "\n";
  } else if (!script.empty()) {
    std::ifstream in(script);
    if (!in) {
      std::cerr << "cannot read script: " << script << "\n";
      return 2;
    }
    RunCommands(in, false);
  } else {
    RunCommands(std::cin, true);
  }
  if (Boot::failed()) {
    std::cerr << "start-up failed: " << Boot::failure() << "\n";
    Boot::Quit();
    return 1;
  }
  Boot::Quit();
  return code;
}
