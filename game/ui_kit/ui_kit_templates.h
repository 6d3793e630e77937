#pragma once
// Registers the UI kit's code-built templates with the engine's template registry, each under
// its path (a path already registered, by content or a test, is left as it is).
class UiKitTemplates {
 public:
  static void RegisterAll();
};
