/*
 * A lazily filled static pointer holds the shared generator; random() creates it whenever the slot
 * is empty.
 */
#include "game/abilities/system_random.h"

#include <memory>

namespace {
std::unique_ptr<engine::SystemRandom>& Slot() {
  static std::unique_ptr<engine::SystemRandom> generator;
  return generator;
}
}  // namespace

engine::SystemRandom& SystemRandom::random() {
  std::unique_ptr<engine::SystemRandom>& g = Slot();
  if (!g) g = std::make_unique<engine::SystemRandom>();
  return *g;
}

// Destroys the generator, so references obtained from random() earlier dangle.
void SystemRandom::Reset() { Slot().reset(); }
