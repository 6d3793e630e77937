/*
 * Shows gained chests in two ways. The pop effect takes chest ids from a queue, and a coroutine
 * started by StartProcess shows them one by one at a target's position. The row holds a fixed set
 * of icons: its Show claims the first free one, which fades in, and then slides all icons in use
 * into a centred line.
 */
#include "game/economy_ui/ui_item_loot_box_gain_effect.h"

#include <algorithm>

#include "engine/sprite.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/assets.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

// ---- the chest-gained pop ----

void UIItemLootBoxGainEffect::Show(engine::Vector3 pos, int32_t chestId, float size) {
  // Read before the reset further down, so a duration set by the caller holds for one Show only.
  const float d = duration;
  engine::ui::RectTransform* body = rtBody.Get();
  engine::ui::CanvasGroup* cg = canvasGroup.Get();
  // A fade left from the previous pop would otherwise reach its completion callback and hide the
  // object during this one.
  if (cg) Tweens::Kill(cg);
  if (body) {
    Tweens::Kill(static_cast<engine::Transform*>(body));
    body->SetLocalScale({0.1f * size, 0.1f * size, 1});
    Tweens::Scale(body, engine::Vector3{size, size, 1}, 0.65f * d).SetEase(Ease::OutElastic);
  }
  if (engine::ui::Image* icon = imgIcon.Get()) {
    icon->SetSprite(Assets::GetChestSprite(chestId));
    icon->SetNativeSize();
  }
  gameObject()->SetActive(true);
  // The fade and the rise end together at d2. With a duration of 1, d2 is 1.25: the fade waits
  // 0.8125 seconds, then runs for 0.4375.
  const float d2 = d + 0.25f;
  if (cg) {
    cg->SetAlpha(1);
    engine::Ref<UIItemLootBoxGainEffect> self(this);
    UiTweens::Fade(cg, 0, 0.35f * d2).SetDelay(0.65f * d2).SetEase(Ease::OutCirc).SetUpdate(true).OnComplete([self] {
      if (UIItemLootBoxGainEffect* e = self.Get()) e->gameObject()->SetActive(false);
    });
  }
  if (body) {
    // Takes x and y from the caller but keeps the body's own depth; the rise below starts from
    // this new y, so it must come after.
    body->SetPosition({pos.x, pos.y, body->position().z});
    Tweens::MoveY(body, body->position().y + 120, d2).SetEase(Ease::OutCirc).SetUpdate(true);
  }
  duration = kDefaultDuration;
  lastChestId = chestId;
  ++shownCount;
  uibuild::PlaySfx("sfx_miracle_equip");
}

void UIItemLootBoxGainEffect::StartProcess(engine::ui::RectTransform* target) {
  if (gainChestIdQ.empty()) return;
  // The last pop's fade may have hidden the object, and the coroutine needs it active.
  gameObject()->SetActive(true);
  // A running pump also picks up ids queued since it started, so a second one is not needed; it
  // keeps the target it was started with.
  if (pumping_) return;
  pumping_ = true;
  effectProcess = StartCoroutine(CoPump(engine::Ref<engine::ui::RectTransform>(target)));
}

engine::Routine UIItemLootBoxGainEffect::CoPump(engine::Ref<engine::ui::RectTransform> target) {
  while (true) {
    if (gainChestIdQ.empty()) {
      // Cleared when the queue runs dry, so that the next StartProcess can start a new pump.
      pumping_ = false;
      co_return;
    }
    const int32_t id = gainChestIdQ.front();
    gainChestIdQ.pop_front();
    // Looked up again for each chest, so the pop follows a target that moves; if the target is
    // gone, the pop appears at the origin.
    engine::ui::RectTransform* t = target.Get();
    Show(t ? t->position() : engine::Vector3{}, id, 1.0f);
    co_await engine::WaitForSeconds(kPumpSeconds);
  }
}

UIItemLootBoxGainEffect* UIItemLootBoxGainEffect::Build(engine::Transform* parent) {
  engine::GameObject* go = uibuild::Node("UIItemLootBoxGainEffect", parent, {120, 120});
  auto* e = go->AddComponent<UIItemLootBoxGainEffect>();
  e->canvasGroup = go->AddComponent<engine::ui::CanvasGroup>();
  e->canvasGroup->SetBlocksRaycasts(false);
  engine::GameObject* body = uibuild::Node("rtBody", go->transform(), {120, 120});
  e->rtBody = uibuild::RectOf(body);
  e->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", body->transform(), {120, 120}));
  go->SetActive(false);
  return e;
}

// ---- the gained-chest row ----

void ItemRewardChest::SetInfo(int32_t chestId) {
  // Marks the icon as taken: the group's Show passes over it and UpdateSorting gives it a place in
  // the line.
  isShow = true;
  gameObject()->SetActive(true);
  if (engine::ui::Image* img = imgChest.Get()) {
    // Its own copy, so the fade leaves the shared material alone.
    if (img->material()) img->SetMaterial(std::make_shared<engine::Material>(*img->material()));
    img->SetSprite(Assets::GetChestSprite(chestId));
    img->SetNativeSize();
  }
  StopCoroutine(process);
  process = StartCoroutine(CoFade());
}

engine::Routine ItemRewardChest::CoFade() {
  if (engine::ui::RectTransform* pivot = rtPivot.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(pivot));
    pivot->SetLocalScale({0.1f, 0.1f, 1});
    Tweens::Scale(pivot, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
  }
  float left = kFadeSeconds;
  while (left > 0) {
    // Alpha stays 0 until half a second is left, then climbs: 0.5 at 0.25 seconds left, 1 at the
    // end.
    if (engine::ui::Image* img = imgChest.Get())
      img->SetColor(engine::Color(1, 1, 1, std::clamp(1.0f - 2.0f * left, 0.0f, 1.0f)));
    co_await engine::NextFrame{};
    left -= engine::Time::unscaledDeltaTime();
  }
  // The last frame drawn in the loop still had time left, so full opacity is set here.
  if (engine::ui::Image* img = imgChest.Get()) img->SetColor(engine::Color(1, 1, 1, 1));
}

// When every icon is taken, the chest gets no icon and the row is only laid out again.
void ItemRewardChestGroup::Show(int32_t chestId) {
  for (auto& r : rewardList)
    if (ItemRewardChest* c = r.Get(); c && !c->isShow) {
      c->SetInfo(chestId);
      break;
    }
  UpdateSorting();
}

// The gap shrinks from 200 for one icon to 90 for six or more; three icons give 200 - 110 * 2 / 5
// = 156.
float ItemRewardChestGroup::Spacing(int32_t inUse) {
  const float a = static_cast<float>(inUse - 1);
  return std::max(90.0f, 200.0f + (90.0f - 200.0f) * std::clamp(a / 5.0f, 0.0f, 1.0f));
}

// Centres the line on x 0: three icons at a spacing of 156 stand at -156, 0 and 156.
float ItemRewardChestGroup::SlotX(int32_t k, int32_t inUse) {
  const float s = Spacing(inUse);
  return s * static_cast<float>(k) - s * static_cast<float>(inUse - 1) / 2.0f;
}

void ItemRewardChestGroup::UpdateSorting() {
  // Counted in a first pass because each position depends on the total in use.
  int32_t inUse = 0;
  for (auto& r : rewardList)
    if (r && r->isShow) ++inUse;
  int32_t k = 0;
  for (auto& r : rewardList) {
    ItemRewardChest* c = r.Get();
    if (!c || !c->isShow) continue;
    if (engine::ui::RectTransform* body = c->rtBody.Get())
      UiTweens::AnchorPosX(body, SlotX(k, inUse), 0.25f).SetEase(Ease::OutCubic).SetUpdate(true);
    // Advances for shown icons only, so hidden ones leave no gap in the line.
    ++k;
  }
}

ItemRewardChestGroup* ItemRewardChestGroup::Build(engine::Transform* parent, int32_t icons) {
  engine::GameObject* go = uibuild::Node("ItemRewardChestGroup", parent, {640, 120});
  auto* g = go->AddComponent<ItemRewardChestGroup>();
  for (int32_t i = 0; i < icons; ++i) {
    engine::GameObject* body = uibuild::Node("itemRewardChest" + std::to_string(i), go->transform(), {100, 100});
    auto* c = body->AddComponent<ItemRewardChest>();
    c->rtBody = uibuild::RectOf(body);
    engine::GameObject* pivot = uibuild::Node("rtPivot", body->transform(), {100, 100});
    c->rtPivot = uibuild::RectOf(pivot);
    c->imgChest = uibuild::AddImage(uibuild::Node("imgChest", pivot->transform(), {100, 100}));
    // Icons start hidden and free; SetInfo activates each when it is claimed.
    body->SetActive(false);
    g->rewardList.emplace_back(c);
  }
  return g;
}
