#pragma once
#include <cstdint>

// Scenes by build index.
enum class SceneType : int32_t { Init = 0, Title = 1, Home = 2, Ingame = 3, Loading = 4, Intro = 5 };
