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

 private:
  std::ostream& out_;
  int refused_ = 0;
};
