#pragma once
// Registers the app-wide screens' code-built templates (the common popup, the product popup, the
// currency bar) and the shared block and clock widgets with the engine's template registry, each
// under its path (a path already registered, by content or a test, is left as it is).
class ShellTemplates {
 public:
  static void RegisterAll();
};
