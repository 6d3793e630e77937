// World placement is cached by change stamps: after any change along the parent chain a
// transform's world values are those of a fresh computation, and a value set again changes no stamp.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/object.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The world matrix computed from the local values alone, with no cache.
Matrix4x4 FreshWorld(const Transform* t) {
  // The parent goes on the left and the recursion multiplies from the root down, as (top * mid) *
  // leaf. Float products depend on grouping, and the test compares the result byte for byte, so
  // another grouping could fail.
  const Matrix4x4 local = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
  return t->parent() ? FreshWorld(t->parent()) * local : local;
}

// Compares bytes, so 0.0 and -0.0 count as different although == calls them equal.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Chain {
  Transform* top = nullptr;
  Transform* mid = nullptr;
  Transform* leaf = nullptr;
};

struct StampCase {
  const char* name;
  std::function<void(Chain&)> change;
  // Also true when the leaf is reparented with its world placement kept, since its parent chain is
  // then another one.
  bool moves;  // whether the leaf's hierarchy stamp must change
};

}  // namespace

TEST_F(EngineTest, WorldPlacementFollowsEveryChangeAlongTheChain) {
  const StampCase cases[] = {
      {"leaf moved", [](Chain& c) { c.leaf->SetLocalPosition({0.3f, -1.7f, 2}); }, true},
      {"leaf turned", [](Chain& c) { c.leaf->SetLocalRotation(Quaternion::Euler(0, 0, 33)); }, true},
      {"leaf scaled", [](Chain& c) { c.leaf->SetLocalScale({0.5f, 2, 1}); }, true},
      {"leaf placed in the world", [](Chain& c) { c.leaf->SetPosition({5, 6, 7}); }, true},
      {"leaf turned in the world", [](Chain& c) { c.leaf->SetRotation(Quaternion::Euler(0, 0, -20)); }, true},
      {"middle moved", [](Chain& c) { c.mid->SetLocalPosition({-4, 1, 0}); }, true},
      {"top scaled", [](Chain& c) { c.top->SetLocalScale({3, 0.25f, 1}); }, true},
      {"top turned", [](Chain& c) { c.top->SetLocalRotation(Quaternion::Euler(0, 0, 71)); }, true},
      {"leaf to the top, world kept", [](Chain& c) { c.leaf->SetParent(c.top, true); }, true},
      {"leaf to the top, local kept", [](Chain& c) { c.leaf->SetParent(c.top, false); }, true},
      {"middle to the scene root", [](Chain& c) { c.mid->SetParent(nullptr, false); }, true},
      {"middle under a new parent",
       [](Chain& c) {
         // The local values are kept under the new parent, so the middle and the leaf both move in
         // the world.
         Transform* other = GameObject::Create("other")->transform();
         other->SetLocalPosition({9, 9, 0});
         c.mid->SetParent(other, false);
       },
       true},
      {"same position again", [](Chain& c) { c.mid->SetLocalPosition(c.mid->localPosition()); }, false},
      {"same scale again", [](Chain& c) { c.top->SetLocalScale(c.top->localScale()); }, false},
      {"same rotation again", [](Chain& c) { c.leaf->SetLocalRotation(c.leaf->localRotation()); }, false},
      {"a sibling moved",
       [](Chain& c) { GameObject::Create("sibling", c.mid)->transform()->SetLocalPosition({1, 1, 1}); }, false},
      {"zero's sign", [](Chain& c) { c.mid->SetLocalPosition({-0.0f, 0.5f, 0}); }, true},
  };
  for (const StampCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case builds its own chain, so a change made by one case cannot reach the next.
    Chain c;
    c.top = GameObject::Create("top")->transform();
    c.mid = GameObject::Create("mid", c.top)->transform();
    c.leaf = GameObject::Create("leaf", c.mid)->transform();
    c.top->SetLocalPosition({10, 0, 0});
    c.top->SetLocalScale({2, 2, 1});
    // The x of plain 0.0f matters to the last case, which sets -0.0f with y and z unchanged: only
    // the sign bit differs, and the stamp must still change.
    c.mid->SetLocalPosition({0.0f, 0.5f, 0});
    c.mid->SetLocalRotation(Quaternion::Euler(0, 0, 15));
    c.leaf->SetLocalPosition({1, 1, 0});
    (void)c.leaf->position();  // cached here
    // Read after position() has computed the world values, so the change is made against a filled
    // cache and a missed invalidation shows up as an old matrix below.
    const uint64_t before = c.leaf->hierarchyStamp();
    k.change(c);
    // Only a difference is tested, not a direction or a step. The check runs both ways: a needless
    // new stamp fails just as a missing one does.
    EXPECT_EQ(c.leaf->hierarchyStamp() != before, k.moves);
    const Matrix4x4 fresh = FreshWorld(c.leaf);
    const Matrix4x4 cached = c.leaf->localToWorldMatrix();
    EXPECT_EQ(std::memcmp(&fresh, &cached, sizeof fresh), 0);
    // The expected position is the parent's world matrix applied to the local position. It is not
    // read from the leaf's own matrix, where rounding could give other bits.
    const Vector3 freshPos = c.leaf->parent() ? FreshWorld(c.leaf->parent()).MultiplyPoint(c.leaf->localPosition())
                                              : c.leaf->localPosition();
    EXPECT_TRUE(SameBits(c.leaf->position(), freshPos));
  }
}
