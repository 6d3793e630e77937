// The blockhold program: boots the engine and runs the game, interactively or headless.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/fileio.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/app/boot.h"
#include "game/app/terminal_view.h"
#include "game/services/app_settings.h"
#include "game/services/online_settings.h"
#if BLOCKHOLD_WINDOW
#include "game/app/window_front.h"
#endif

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
// Frames interactive play waits for start-up before the first prompt (ten seconds).
constexpr int32_t kBootFrames = 600;

void PrintHelp() {
  std::cout << "Usage: blockhold [options]\n"
               "  --help             show this text\n"
               "  --version          print the version\n"
               "  --frames N         run N fixed frames headless and exit\n"
               "  --seed N           seed the random sources\n"
               "  --resources DIR    folder the game reads its resources from\n"
               "  --data DIR         folder for the save, the preferences and the log (default: save)\n"
               "  --script FILE      run the commands in FILE and exit\n"
               "  --lang NAME        text language: chinese (the default), eng or kr\n"
               "  --settings FILE    the settings file (default: settings.json of the resources)\n"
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

// A whole number from 0 to max, digits only; anything else is refused.
std::optional<uint64_t> ParseCount(const std::string& text, uint64_t max) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, err] = std::from_chars(text.data(), end, value);
  if (text.empty() || err != std::errc() || ptr != end || value > max) return std::nullopt;
  return value;
}

// Start-up failures show (once) as soon as they happen; the exit code then is 1.
bool ReportedStartFailure() {
  static bool reported = false;
  if (!Boot::failed()) return false;
  if (!reported) std::cerr << "start-up failed: " << Boot::failure() << "\n";
  reported = true;
  return true;
}

// Commands from a stream; interactive when prompting. Returns the exit code once the input ends,
// asks to quit, or start-up fails.
int RunCommands(std::istream& in, bool prompt) {
  TerminalView view(std::cout);
  if (prompt) {
    std::cout << "Blockhold " << engine::Application::version() << " - type 'help' for commands\n";
    engine::Engine::StepUntil(
        [] { return Boot::failed() || (Boot::ready() && !engine::SceneManager::loadPending()); }, kBootFrames);
  }
  std::string line;
  bool first = true;
  while (!engine::Application::quitRequested()) {
    if (ReportedStartFailure()) return 1;
    if (prompt) std::cout << "[" << SceneName() << "] > " << std::flush;
    if (!std::getline(in, line)) break;
    // A script saved with a byte-order mark still starts with its first command.
    if (first && line.rfind(kUtf8Bom, 0) == 0) line.erase(0, sizeof(kUtf8Bom) - 1);
    first = false;
    if (!prompt && !line.empty() && line[0] != '#') std::cout << "> " << line << "\n";
    if (!view.Execute(line)) break;
  }
  if (ReportedStartFailure()) return 1;
  // A script that was not run as written fails, so that CI notices.
  if (!prompt && view.refused() > 0) {
    std::cerr << "blockhold: the script had " << view.refused() << " refused command"
              << (view.refused() == 1 ? "" : "s") << "\n";
    return 2;
  }
  return 0;
}

[[noreturn]] void Refuse(const std::string& message) {
  std::cerr << "blockhold: " << message << " (try --help)\n";
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<int32_t> frames;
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
  std::string language;
  std::string settings;
  bool window = false;
  std::string screenshot;
  std::vector<std::string> fonts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) Refuse("missing value after " + a);
      return argv[++i];
    };
    auto path = [&]() -> std::string {
      std::string value = next();
      if (value.empty()) Refuse(a + " needs a path, not an empty text");
      return value;
    };
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    } else if (a == "--version") {
      std::cout << "blockhold " << engine::Application::version() << "\n";
      return 0;
    } else if (a == "--frames") {
      std::string value = next();
      auto n = ParseCount(value, static_cast<uint64_t>(std::numeric_limits<int32_t>::max()));
      if (!n) Refuse("--frames needs a whole number from 0 to 2147483647, not '" + value + "'");
      frames = static_cast<int32_t>(*n);
    } else if (a == "--seed") {
      std::string value = next();
      auto n = ParseCount(value, std::numeric_limits<uint32_t>::max());
      if (!n) Refuse("--seed needs a whole number from 0 to 4294967295, not '" + value + "'");
      seed = static_cast<uint32_t>(*n);
    } else if (a == "--resources") {
      resources = path();
    } else if (a == "--data") {
      data = path();
    } else if (a == "--script") {
      script = path();
    } else if (a == "--settings") {
      settings = path();
    } else if (a == "--lang") {
      language = next();
      if (!Boot::LanguageOf(language)) Refuse("--lang needs chinese, eng or kr, not '" + language + "'");
#if BLOCKHOLD_WINDOW
    } else if (a == "--window") {
      window = true;
    } else if (a == "--screenshot") {
      screenshot = path();
    } else if (a == "--font") {
      fonts.push_back(path());
#endif
    } else {
      Refuse("unknown option: " + a);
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
  if (frames && !script.empty()) Refuse("--frames and --script do not go together");
  // A script that cannot be read stops the run before anything starts.
  if (!script.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(script, ec)) {
      std::cerr << "cannot read script: " << script << "\n";
      return 2;
    }
  }

  engine::Random::InitState(seed);
  engine::Resources::SetRoot(resources);
  // The settings file (server addresses, the login secret, the SDK's and the start-up's settings):
  // one named on the command line must be there and readable; the shipped one may be missing.
  {
    const bool named = !settings.empty();
    if (!named) settings = resources + "/settings.json";
    std::error_code ec;
    if (named && !std::filesystem::is_regular_file(settings, ec)) {
      std::cerr << "blockhold: cannot read settings: " << settings << "\n";
      return 2;
    }
    std::string why;
    if (!OnlineSettings::LoadFile(settings, &why)) {
      std::cerr << "blockhold: " << why << "\n";
      return 2;
    }
    if (!AppSettings::Load(settings) && named) {
      std::cerr << "blockhold: the settings file " << settings << " is not a JSON object of sections\n";
      return 2;
    }
  }
  // Progress goes nowhere without a folder to keep it in: say so rather than play and lose it.
  if (std::string why; !engine::EnsureWritableDirectory(data, &why)) {
    std::cerr << "blockhold: cannot keep the save in the data folder " << data << ": " << why << "\n";
    return 1;
  }
  engine::Debug::SetSinkFile(data + "/" + Boot::kLogFileName);
  // A replayed script sees each server reply at the frame after its request, so one seed gives
  // one transcript whether a server answers quickly, slowly or not at all.
  if (!script.empty()) engine::Http::SetLockstep(true);
  Boot::Options options;
  options.dataDir = data;
  options.language = language;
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
    engine::Engine::StepUntil([] { return Boot::failed(); }, *frames);
    if (ReportedStartFailure()) {
      code = 1;
    } else {
      std::cout << "ran " << engine::Time::frameCount() << " frames, " << engine::Time::unscaledTime()
                << " s, scene " << SceneName() << "\n";
    }
  } else if (!script.empty()) {
    std::ifstream in(script);
    if (!in) {
      std::cerr << "cannot read script: " << script << "\n";
      return 2;
    }
    code = RunCommands(in, false);
  } else {
    code = RunCommands(std::cin, true);
  }
  if (ReportedStartFailure()) code = 1;
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  // A release process ends without freeing the scenes object by object: the profile and the
  // preferences are saved, every behaviour has heard OnApplicationQuit, and the log is written
  // line by line. Debug and sanitizer builds take the whole teardown, so leak checks see it.
  Boot::QuitBeforeExit();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
#else
  Boot::Quit();
  return code;
#endif
}
