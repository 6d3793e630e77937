#pragma once
// The window front end of the app: the game shown in an SDL window, played by mouse. Interactive
// runs step the frame loop in real time at the display's rate (or 60 frames a second); scripted
// runs replay the terminal view's commands, drawing after each, and can leave a screenshot of the
// last frame.
#include <string>
#include <vector>

namespace WindowFront {

struct Options {
  std::string script;      // commands to replay; empty: play interactively
  std::string screenshot;  // PNG of the last frame when the script ends
  std::vector<std::string> fontFiles;  // empty: the system's CJK fonts
};

// Runs until the window is closed, the app quits or the script ends. The caller then quits the app
// (Boot::Quit). Returns the exit code: 0, 1 when the window cannot open or the screenshot cannot be
// written, 2 when the script cannot be read.
int Run(const Options& options);

}  // namespace WindowFront
