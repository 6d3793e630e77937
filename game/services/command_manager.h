#pragma once
// The app-wide back-key stack. Whatever can be closed pushes its close action when it opens and
// takes it off when it closes; the back key (Escape) runs the top action.
#include <vector>

#include "engine/action.h"
#include "engine/object.h"

class CommandManager : public engine::Behaviour {
 public:
  // A close action; two are equal when they call the same method of the same object
  // (engine::Delegate<>::Bind), which is what Remove, RemoveTop and Undo compare.
  using CloseAction = engine::Delegate<>;

  // Index 0 is the bottom, the last entry the top.
  static std::vector<CloseAction>& commandStack();
  // The manager; created on first access as the persistent object "[CommandManager]".
  static CommandManager* instance();
  static void InitializeOnStartup();

  // index < 0 appends on top; 0 or more inserts at that position.
  static void Push(CloseAction action, int32_t index = -1);
  // Removes and returns the top action without running it; empty when the stack is empty.
  static CloseAction Pop();
  // Removes the top entry only when it equals the action.
  static void RemoveTop(const CloseAction& action);
  // Removes the bottom entry only when it equals the action.
  static void Remove(const CloseAction& action);
  // One back step: runs (and first removes) the lowest entry equal to the action, or the top one
  // when no action is given or none is equal.
  static void Undo(const CloseAction& action = {});
  static void Clear();
  static int32_t GetLength();
  // Back steps until the stack is empty. Ends early when a step leaves the stack no shorter (the
  // back key locked, the spinner on, or an entry that puts a new one in its place).
  static void UndoAll();

  // Mirrors the loading spinner: while true the back key and Undo do nothing.
  bool isLoading = false;
  // The tutorial lock: while false the back key and Undo do nothing.
  bool isEnable = true;

  void Update() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<CommandManager> instance_;
};
