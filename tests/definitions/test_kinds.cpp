/*
 * Registers the concrete kinds by name; the abstract TestAction is left out.
 */
#include "test_kinds.h"

#include "game/data/definition_registry.h"

namespace testpieces {

BH_DEFINITION(TestMotion);
BH_DEFINITION(TestHit);
BH_DEFINITION(TestHeal);
BH_DEFINITION(TestCondition);
BH_DEFINITION_NAMED(TestBlock, "TestBlockData");

}  // namespace testpieces
