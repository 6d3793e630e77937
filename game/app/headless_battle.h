#pragma once
// Battles without a player at the screen, for tests, the benchmark and the balance harness: boot
// the app headless into the lobby on a data folder, enter a battle with or without its screen
// (rules-only: no battle screen, no tutorial presenter), step it to its end at fixed frames and
// read the outcome.
//
//   HeadlessBattle::Setup setup;
//   setup.dataDir = "/tmp/run";
//   HeadlessBattle::Boot(setup);
//   HeadlessBattle::Enter(GameMode::Stage, 1, /*withScreen=*/false);
//   HeadlessBattle::Outcome o = HeadlessBattle::RunToEnd(60LL * 60 * 60, player);
#include <cstdint>
#include <functional>
#include <string>

#include "game/data/enums.h"

namespace HeadlessBattle {

struct Setup {
  std::string dataDir = "save";
  uint32_t seed = 7;
  // Every tutorial step is marked done, so battles play without the guided steps.
  bool tutorialDone = true;
  // The resource root (the built tables); empty keeps the engine's.
  std::string resourceDir;
  // False keeps the save store in memory once the lobby is reached: the battles' save points are
  // made but write no file (simulations of many battles).
  bool saveOnDisk = true;
};

// Resets the engine and the app's statics, seeds the random source and boots to the lobby. False
// when start-up failed or the lobby did not come.
bool Boot(const Setup& setup);

// Enters a battle of the mode from the lobby: stage mode plays the profile's stage of the id, event
// mode the event stage of the id. withScreen false builds the battle scene rules-only. False when
// the battle scene did not come. Later scenes are built with the screen again.
bool Enter(GameMode mode, int32_t id, bool withScreen);

struct Outcome {
  // The battle ended (won, lost, or an event's last wave played) within the frame budget.
  bool finished = false;
  bool cleared = false;
  int32_t wave = 0;
  int32_t life = 0;
  int64_t frames = 0;
};

// Steps fixed frames until the battle is over or maxFrames have run. After each frame onFrame
// (when given) acts, else an offer the battle left open is closed without its ad (so nothing
// waits on an answer); then, with startWaves, a battle waiting on its start button (between waves,
// or before an event stage's first) starts the next wave.
Outcome RunToEnd(int64_t maxFrames, const std::function<void()>& onFrame = {}, bool startWaves = true);

// The outcome of the battle now running (finished false when none is over).
Outcome Read(int64_t frames);

}  // namespace HeadlessBattle
