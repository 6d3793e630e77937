#pragma once
// Registers the game's scenes with the engine and boots into the first one.
#include <cstdint>

enum class SceneType : int32_t { Init = 0, Title = 1, Home = 2, Ingame = 3, Loading = 4, Intro = 5 };

namespace Boot {
void RegisterScenes();
void Start();
}  // namespace Boot
