/*
 * Lists the effect kinds once, as name and number pairs from which the EffectType enum is made.
 */
#pragma once
// The pooled one-shot effect kinds of the battle, one pool each.
#include "game/data/enums.h"

// The numbers run from 0 to 24 without a gap; adding a new kind at the end keeps the existing
// values.
#define BH_EFFECT_TYPE(X)                                                                            \
  X(PolymorphDust, 0) X(BlockDefense, 1) X(BlockLight, 2) X(Bard, 3) X(Heal, 4) X(Magic, 5)           \
  X(FrozenExp, 6) X(Swing, 7) X(MagicShieldBroken, 8) X(EnemyPos, 9) X(LightningExp, 10)             \
  X(CannonExp, 11) X(StunImpact, 12) X(SwingCircle, 13) X(DarkExp, 14) X(PoisonExp, 15)              \
  X(TileExp, 16) X(Heart, 17) X(Bite, 18) X(Feather, 19) X(Silver, 20) X(HealExp, 21) X(LoveExp, 22) \
  X(FlashBang, 23) X(ImpactTwinkle, 24)
BH_DEFINE_ENUM(EffectType, BH_EFFECT_TYPE)
