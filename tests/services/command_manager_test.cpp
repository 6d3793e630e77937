/*
 * Checks a stack of close actions and how the back key unwinds it: editing the stack, undoing an
 * entry, and what a key press does in each scene and under each lock. A small owner type supplies
 * actions that compare equal by object and method, and each one writes to a log when run, which
 * tells running an entry from merely removing it. The stack and its lock flags are shared by the
 * whole program, so the tests put them back before going on.
 */
#include <gtest/gtest.h>

#include "ui_kit/ui_kit_fixture.h"

namespace {
// A popup-like owner whose close methods give actions with an identity.
struct Closer {
  // Several closers write to one log, so it shows which of them ran and in what order.
  std::vector<std::string>* log;
  std::string name;
  void Close() { log->push_back(name); }
  // Pushes a new entry while it is itself being run. This only works out if Undo takes an entry
  // off the stack before running it; removing the top afterwards would drop the new entry instead.
  void Next() {
    log->push_back(name + ">next");
    CommandManager::Push(CommandManager::CloseAction::Bind(this, &Closer::Close));
  }
};
using CA = CommandManager::CloseAction;
}  // namespace

TEST_F(UiKitTest, StackOperationsCompareByOwnerAndMethod) {
  std::vector<std::string> log;
  // All three bind the same method, so only the owner tells their actions apart.
  Closer a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
  CommandManager::Push(CA::Bind(&a, &Closer::Close));
  CommandManager::Push(CA::Bind(&b, &Closer::Close));
  CommandManager::Push(CA::Bind(&c, &Closer::Close), 0);  // inserted at the bottom
  // From bottom to top the stack is now c, a, b.
  ASSERT_EQ(CommandManager::GetLength(), 3);
  EXPECT_TRUE(CommandManager::commandStack().front() == CA::Bind(&c, &Closer::Close));

  // RemoveTop and Remove only look at their own end.
  CommandManager::RemoveTop(CA::Bind(&a, &Closer::Close));
  // The action of a sits in the middle: RemoveTop compares it with b at the top, and Remove below
  // compares it with c at the bottom, so neither takes it.
  EXPECT_EQ(CommandManager::GetLength(), 3);
  CommandManager::Remove(CA::Bind(&a, &Closer::Close));
  EXPECT_EQ(CommandManager::GetLength(), 3);
  CommandManager::Remove(CA::Bind(&c, &Closer::Close));
  EXPECT_EQ(CommandManager::GetLength(), 2);
  CommandManager::RemoveTop(CA::Bind(&b, &Closer::Close));
  EXPECT_EQ(CommandManager::GetLength(), 1);

  // Pop returns without running; an empty stack gives nothing.
  CA top = CommandManager::Pop();
  EXPECT_TRUE(top == CA::Bind(&a, &Closer::Close));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(static_cast<bool>(CommandManager::Pop()));
  CommandManager::Undo();  // empty: nothing
  EXPECT_TRUE(log.empty());
}

TEST_F(UiKitTest, UndoRunsTheLowestEqualEntryOrElseTheTop) {
  std::vector<std::string> log;
  Closer a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
  CommandManager::Push(CA::Bind(&a, &Closer::Close));
  CommandManager::Push(CA::Bind(&b, &Closer::Close));
  CommandManager::Push(CA::Bind(&a, &Closer::Close));
  // The same owner with another method is a different action, so this is not equal to b's Close in
  // the second place.
  CommandManager::Push(CA::Bind(&b, &Closer::Next));
  // Absent action: the top runs.
  CommandManager::Undo(CA::Bind(&c, &Closer::Close));
  EXPECT_EQ(log, (std::vector<std::string>{"b>next"}));
  // The action it pushed stays on top.
  EXPECT_TRUE(CommandManager::commandStack().back() == CA::Bind(&b, &Closer::Close));
  // An action present twice: the lower one goes.
  CommandManager::Undo(CA::Bind(&a, &Closer::Close));
  // The stack was a, b, a, b and is now b, a, b. Had the upper a gone, the first entry would still
  // be a.
  ASSERT_EQ(CommandManager::GetLength(), 3);
  EXPECT_TRUE(CommandManager::commandStack()[0] == CA::Bind(&b, &Closer::Close));
  EXPECT_TRUE(CommandManager::commandStack()[1] == CA::Bind(&a, &Closer::Close));

  // Locked by the spinner or the tutorial: Undo does nothing.
  CommandManager::instance()->isLoading = true;
  // Only one lock is on at each of the two calls, so either must be enough alone. An entry taken
  // in either case would show in the length below.
  CommandManager::Undo();
  CommandManager::instance()->isLoading = false;
  CommandManager::instance()->isEnable = false;
  CommandManager::Undo();
  EXPECT_EQ(CommandManager::GetLength(), 3);
  CommandManager::instance()->isEnable = true;
  // This also drops the entries bound to the local closers before those go out of scope.
  CommandManager::Clear();
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

TEST_F(UiKitTest, BackKeyGating) {
  struct Case {
    const char* what;
    SceneType scene;
    bool entry;  // one entry on the stack
    bool changing, loading, enabled;
    // No row expects both: an entry on the stack takes the key press before the quit popup can.
    bool ran, quit;
  } cases[] = {
      {"lobby, empty stack: quit popup", SceneType::Home, false, false, false, true, false, true},
      {"battle, empty stack: nothing", SceneType::Ingame, false, false, false, true, false, false},
      {"title, empty stack: nothing", SceneType::Title, false, false, false, true, false, false},
      {"loading, empty stack: nothing", SceneType::Loading, false, false, false, true, false, false},
      {"entry: it runs", SceneType::Ingame, true, false, false, true, true, false},
      {"entry in the lobby: it runs, no quit", SceneType::Home, true, false, false, true, true, false},
      {"scene change: dropped", SceneType::Home, true, true, false, true, false, false},
      {"spinner: dropped", SceneType::Home, true, false, true, true, false, false},
      {"tutorial lock: dropped", SceneType::Home, true, false, false, false, false, false},
      {"tutorial lock, empty lobby stack: no quit", SceneType::Home, false, false, false, false, false, false},
  };
  // The lobby object is present for every row, the battle and title ones too, so the scene type
  // decides whether the quit popup opens.
  engine::GameObject::Create("Lobby")->AddComponent<UIManager_Outgame>();
  Frames(1);
  CommonPopup* popup = StaticCanvasManager::CommonPopupInstance();
  ASSERT_NE(popup, nullptr);
  for (const Case& c : cases) {
    int ran = 0;
    // A quit popup opened by an earlier row leaves its own entry, which would otherwise receive
    // this row's key press.
    CommandManager::Clear();
    popup->isShow = false;
    popup->gameObject()->SetActive(false);
    // The action refers to this row's counter. Where the press is dropped it is still on the stack
    // when the row ends, and the next row clears it before pressing the key.
    if (c.entry) CommandManager::Push([&ran] { ++ran; });
    Global::currentSceneType = c.scene;
    StaticCanvasManager::SetChangingNow(c.changing);
    CommandManager::instance()->isLoading = c.loading;
    CommandManager::instance()->isEnable = c.enabled;
    PressBack();
    EXPECT_EQ(ran, c.ran ? 1 : 0) << c.what;
    EXPECT_EQ(popup->isOpen(), c.quit) << c.what;
    // The quit popup leaves its own back entry.
    EXPECT_EQ(CommandManager::GetLength(), (c.entry && !c.ran) || c.quit ? 1 : 0) << c.what;
    // Nothing is queued: the next frame without a key press does nothing more.
    StaticCanvasManager::SetChangingNow(false);
    // The locks are released before the extra frame; with them still on, a press that had been
    // held back could not show itself.
    CommandManager::instance()->isLoading = false;
    CommandManager::instance()->isEnable = true;
    Frames(1);
    EXPECT_EQ(ran, c.ran ? 1 : 0) << c.what;
  }
}
