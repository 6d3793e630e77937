#pragma once
// The terminal view of the running game: prints the current screen (scene, visible texts and
// buttons) and takes commands that act as a player would (tap a widget, drag, the back key,
// wait). The same commands drive scripted runs.
#include <iosfwd>
#include <string>

class TerminalView {
 public:
  explicit TerminalView(std::ostream& out) : out_(out) {}

  // Runs one command line; false when it asks to quit.
  bool Execute(const std::string& line);
  void PrintScreen();
  void PrintHelp();
  // The battle's state and board, when a battle runs.
  void PrintBattle();
  // Commands refused so far (unknown, or with arguments out of their range).
  int refused() const { return refused_; }
  void PrintProfile();
  void PrintClock();
  // Whether the game's time runs while the view waits for a command (the window's real-time loop)
  // or stands still (the terminal's prompt and scripts); `look` says which.
  void SetTimeRunsBetweenCommands(bool runs) { timeRuns_ = runs; }

 private:
  std::ostream& out_;
  bool timeRuns_ = false;
  int refused_ = 0;
};
