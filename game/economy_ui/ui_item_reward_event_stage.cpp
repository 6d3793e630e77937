/*
 * Fills and empties two kinds of small cells, one for a reward and one for a stage rule. Build
 * creates a cell inactive; setting its content switches it on and emptying it switches it off, so
 * a list can keep spare cells without showing them. Both keep a pointer to the data row, not a
 * copy, so the row has to outlive its use in the cell.
 */
#include "game/economy_ui/ui_item_reward_event_stage.h"

#include <string>

#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/ui_build.h"

void UIItemRewardEventStage::SetReward(const RewardDataRow* data, int32_t val) {
  cachedData = data;
  cachedCount = val;
  // Switched on here because Build and SetEmpty both leave the cell inactive.
  gameObject()->SetActive(true);
  if (imgIcon) imgIcon->SetSprite(Assets::GetRewardImage(data));
  if (txtCount) txtCount->SetText(textfmt::Format("x{0}", val));
}

void UIItemRewardEventStage::SetEmpty() {
  cachedData = nullptr;
  cachedCount = 0;
  gameObject()->SetActive(false);
}

engine::GameObject* UIItemRewardEventStage::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {110, 110});
  auto* cell = root->AddComponent<UIItemRewardEventStage>();
  uibuild::AddImage(root, engine::Color(0, 0, 0, 0.25f));
  cell->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", root->transform(), {80, 80}, {0, 10}));
  cell->txtCount = uibuild::AddText(uibuild::Node("txtCount", root->transform(), {100, 30}, {0, -40}), 22);
  root->SetActive(false);
  return root;
}

// A null rule empties the cell, so a caller can pass a missing row straight through. Icon-only
// cells have no txtDesc and skip the text.
void UIItemRuleIcon::SetRule(const EventStageRuleDataRow* rule) {
  cachedData = rule;
  if (!rule) {
    SetEmpty();
    return;
  }
  gameObject()->SetActive(true);
  if (engine::ui::Image* img = imgIcon.Get()) MyUtill::SetSprite(img, Assets::GetEventStageRuleIcon(rule->icon()), true);
  if (txtDesc) txtDesc->SetText(ModuleText::GetEventStageRuleText(*rule));
}

void UIItemRuleIcon::SetEmpty() {
  cachedData = nullptr;
  gameObject()->SetActive(false);
}

engine::GameObject* UIItemRuleIcon::Build(engine::Transform* parent, const std::string& name, bool withText) {
  engine::GameObject* root = uibuild::Node(name, parent, withText ? engine::Vector2{560, 60} : engine::Vector2{60, 60});
  auto* cell = root->AddComponent<UIItemRuleIcon>();
  // In the 560-wide description cell the icon spans -275 to -225 and the text -210 to 270, leaving
  // a gap of 15. Changing one offset or width means checking the other.
  cell->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", root->transform(), {50, 50}, {withText ? -250.0f : 0.0f, 0}));
  if (withText)
    cell->txtDesc = uibuild::AddText(uibuild::Node("txtDesc", root->transform(), {480, 56}, {30, 0}), 22,
                                     engine::ui::TextAnchor::MiddleLeft);
  root->SetActive(false);
  return root;
}
