#pragma once
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

// Fresh engine state per test: no objects, clocks at zero, time scale 1.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetAll();
    engine::Debug::SetSinkNone();
  }
  void TearDown() override { engine::Engine::ResetAll(); }
  static void Frames(int n) { engine::Engine::StepFrames(n); }
};
