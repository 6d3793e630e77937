/*
 * Keeps a stack of close actions and runs one of them for each accepted press of the back key.
 * Update filters the press through the scene change, the spinner and the tutorial lock, then hands
 * it to Undo, or to the open menu and the quit question when the stack is empty. The stack is
 * static and apart from the component, so actions can be pushed before a manager exists; it is
 * emptied when the current manager is destroyed.
 */
#include "game/services/command_manager.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/log.h"
#include "game/services/back_key_view.h"
#include "game/services/global.h"
#include "game/services/shell_view.h"

std::vector<CommandManager::CloseAction>& CommandManager::commandStack() {
  static std::vector<CloseAction> stack;
  return stack;
}

CommandManager* CommandManager::instance() {
  // A manager already marked for destruction is not handed out; a new one takes its place.
  if (CommandManager* m = instance_.Get(); m && !m->IsDestroyPending()) return m;
  engine::GameObject* go = engine::GameObject::Create("[CommandManager]");
  engine::Object::DontDestroyOnLoad(go);
  instance_ = go->AddComponent<CommandManager>();
  return instance_.Get();
}

void CommandManager::InitializeOnStartup() {
  if (!instance()) engine::Debug::LogError("CommandManger is null");
}

// With three entries, index 1 inserts above the bottom one and moves the upper two up; index 3 or
// more appends like a negative one.
void CommandManager::Push(CloseAction action, int32_t index) {
  auto& s = commandStack();
  if (index < 0 || index >= static_cast<int32_t>(s.size()))
    s.push_back(std::move(action));
  else
    s.insert(s.begin() + index, std::move(action));
}

CommandManager::CloseAction CommandManager::Pop() {
  auto& s = commandStack();
  if (s.empty()) return {};
  CloseAction top = std::move(s.back());
  s.pop_back();
  return top;
}

void CommandManager::RemoveTop(const CloseAction& action) {
  auto& s = commandStack();
  if (!s.empty() && s.back() == action) s.pop_back();
}

void CommandManager::Remove(const CloseAction& action) {
  auto& s = commandStack();
  if (!s.empty() && s.front() == action) s.erase(s.begin());
}

void CommandManager::Undo(const CloseAction& action) {
  CommandManager* m = instance_.Get();
  // The action stays on the stack when the step is blocked. Without a manager there is no lock to
  // ask, and the step goes ahead.
  if (m && (m->isLoading || !m->isEnable)) return;
  auto& s = commandStack();
  if (s.empty()) return;
  CloseAction run;
  // The search starts at the bottom: on A, B, A an Undo of A takes the first A. An Undo of C finds
  // nothing and takes the top entry.
  auto it = action ? std::find(s.begin(), s.end(), action) : s.end();
  if (it == s.end()) {
    run = std::move(s.back());
    s.pop_back();
  } else {
    run = std::move(*it);
    s.erase(it);
  }
  // Off the stack before it runs, so an entry it pushes stays.
  if (run) run();
}

void CommandManager::Clear() { commandStack().clear(); }

void CommandManager::UndoAll() {
  while (!commandStack().empty()) {
    // From 3 entries a step must leave 2 or fewer. Without this test a blocked Undo, which removes
    // nothing, would loop forever.
    const size_t before = commandStack().size();
    Undo();
    if (commandStack().size() >= before) return;
  }
}

int32_t CommandManager::GetLength() { return static_cast<int32_t>(commandStack().size()); }

void CommandManager::Update() {
  // The back key first: on almost every frame it is not down.
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  // A press during a scene change or a lock is dropped, not kept for later.
  ShellView* shellView = ShellView::instance();
  if ((shellView && shellView->ChangingNow()) || isLoading || !isEnable) return;
  if (commandStack().empty()) {
    // A menu left open on the screen closes before the quit question.
    if (BackKeyView* view = BackKeyView::instance(); view && view->CloseOpenMenu()) return;
    // In other scenes, or with no shell view, a press on an empty stack does nothing.
    if (Global::currentSceneType == SceneType::Home && shellView) shellView->ShowQuitPopup();
    return;
  }
  Undo();
}

void CommandManager::OnDestroy() {
  // A replaced manager that is destroyed late must not empty the stack its successor now uses.
  if (instance_.Get() != this) return;
  instance_.Reset();
  // The close actions call into objects of the app run that ends with the manager.
  commandStack().clear();
}
