#pragma once
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

// Fresh engine state per test: no objects, clocks at zero, time scale 1, no key, button or touch
// held from an earlier test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetAll();
    engine::Input::Reset();
    engine::Debug::SetSinkNone();
  }
  void TearDown() override {
    engine::Engine::ResetAll();
    engine::Input::Reset();
  }
  static void Frames(int n) { engine::Engine::StepFrames(n); }
};
