/*
 * Checks the value behaviour of sprite handles and materials: a sprite copy shares its identity,
 * while a material copy has its own properties.
 */
#include <gtest/gtest.h>

#include "engine/sprite.h"

using namespace engine;

TEST(Sprite, EmptyHandleIsNeutralAndPivotNormalises) {
  Sprite none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.name(), "");
  EXPECT_EQ(none.size(), Vector2{});

  Sprite s = Sprite::Make("UI/Icon/a", {200, 100}, Vector2{50, 25});
  EXPECT_TRUE(s);
  // The pivot goes in as pixels and comes back as a fraction of the size: 50/200 and 25/100.
  EXPECT_EQ(s.normalizedPivot(), (Vector2{0.25f, 0.25f}));
  EXPECT_EQ(Sprite::Make("x").normalizedPivot(), (Vector2{0.5f, 0.5f}));
  Sprite copy = s;
  EXPECT_EQ(copy, s);
  EXPECT_FALSE(Sprite::Make("UI/Icon/a", {200, 100}) == s);  // identity, not name
}

TEST(Material, PropertiesDefaultAndCopiesAreIndependent) {
  Material m("Frozen");
  EXPECT_EQ(m.GetFloat("_Amount"), 0.0f);
  EXPECT_EQ(m.color(), Color::white());
  m.SetFloat("_Amount", 0.75f);
  Material c = m;
  c.SetFloat("_Amount", 0.1f);
  EXPECT_EQ(m.GetFloat("_Amount"), 0.75f);
  EXPECT_TRUE(m.HasProperty("_Amount"));
}
