/*
 * Animates a clock face and swaps its sprites. A tick and a tempo change each restart a springy
 * squash of the body, and a tick also moves the needle on from the angle kept in curRot. Both
 * SetShape overloads go through ApplyStyle, which uses one index for the body, cover and needle
 * lists.
 */
#include "game/battle_ui/item_clock.h"

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "game/battle/game_manager.h"
#include "game/data/text_format.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;

namespace {
// An index outside the list logs a warning and leaves the image with the sprite it had.
void SetFrom(engine::ui::Image* img, const std::vector<engine::Sprite>& list, int32_t index) {
  if (!img) return;
  if (index < 0 || index >= static_cast<int32_t>(list.size())) {
    engine::Debug::LogWarning("ItemClock.SetShape no sprite " + std::to_string(index));
    return;
  }
  img->SetSprite(list[static_cast<size_t>(index)]);
}
}  // namespace

void ItemClock::UpdateInfo() {
  if (rtBody) {
    Tweens::Kill(static_cast<engine::Transform*>(rtBody.Get()));
    rtBody->SetLocalScale({0.95f, 1.05f, 1});
    Tweens::Scale(rtBody.Get(), 1.0f, 0.8f).SetEase(Ease::OutElastic);
  }
  // The angle accumulates without wrapping, so four ticks from 0 end at -360. It advances even
  // without a needle.
  curRot -= 90;
  if (rtNiddle) {
    Tweens::Kill(static_cast<engine::Transform*>(rtNiddle.Get()));
    Tweens::LocalRotate(rtNiddle.Get(), {0, 0, curRot}, 0.6f).SetEase(Ease::OutBounce);
  }
}

void ItemClock::ApplyStyle(int32_t index) {
  SetFrom(imgBody.Get(), sprBodyList, index);
  SetFrom(imgCover.Get(), sprCoverList, index);
  SetFrom(imgNiddle.Get(), sprNiddleList, index);
}

void ItemClock::SetShape(int32_t type) { ApplyStyle(type); }

void ItemClock::SetShape() {
  if (rtBody) {
    Tweens::Kill(static_cast<engine::Transform*>(rtBody.Get()));
    rtBody->SetLocalScale({0.85f, 1.15f, 1});
    Tweens::Scale(rtBody.Get(), 1.0f, 0.8f).SetEase(Ease::OutElastic);
  }
  ApplyStyle(GameManager::gameTempoIndex);
  GameManager* gm = GameManager::instance();
  // The zero check guards the division; a weight of 0.5 shows "x 2.0".
  if (txtTempo && gm && gm->gameTempoWeight != 0)
    txtTempo->SetText(textfmt::Format("x {0:F1}", 1.0f / gm->gameTempoWeight));
}

engine::GameObject* ItemClock::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("ItemClock", parent, {80, 80});
  auto* clock = root->AddComponent<ItemClock>();
  engine::GameObject* body = uibuild::Fill("rtBody", root->transform());
  clock->rtBody = uibuild::RectOf(body);
  clock->imgBody = uibuild::AddImage(body);
  engine::GameObject* needle = uibuild::Node("rtNiddle", body->transform(), {8, 36});
  // The pivot at the bottom centre makes the needle swing about its lower end.
  uibuild::RectOf(needle)->SetPivot({0.5f, 0});
  clock->rtNiddle = uibuild::RectOf(needle);
  clock->imgNiddle = uibuild::AddImage(needle);
  clock->imgCover = uibuild::AddImage(uibuild::Fill("imgCover", body->transform()));
  clock->txtTempo = uibuild::AddText(uibuild::Node("txtTempo", root->transform(), {80, 30}, {0, -55}), 22);
  return root;
}
