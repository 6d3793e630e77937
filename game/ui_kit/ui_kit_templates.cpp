/*
 * Maps template paths to the functions that build the UI kit's objects in code. RegisterAll passes
 * each pair to Add, which leaves an existing registration alone, so content that should replace a
 * built template must be registered before this runs.
 */
#include "game/ui_kit/ui_kit_templates.h"

#include "engine/template.h"
#include "game/ui_kit/item_resource_frag.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/module_blur_panel.h"
#include "game/ui_kit/module_cursor.h"
#include "game/ui_kit/module_gain_effect.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/number_effect.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/ui_effects.h"
#include "game/ui_kit/ui_item_button.h"
#include "game/ui_kit/ui_item_message_box.h"
#include "game/ui_kit/ui_item_tooltip.h"
#include "game/ui_kit/ui_item_xp_gauge.h"
#include "game/ui_kit/ui_number_text.h"

namespace {
// The check makes the first builder for a path win, and a second RegisterAll changes nothing.
void Add(const char* path, engine::Template::Builder builder) {
  if (!engine::Templates::Has(path)) engine::Templates::Register(path, std::move(builder));
}
}  // namespace

void UiKitTemplates::RegisterAll() {
  using engine::Transform;
  Add(UIItemTooltip::kTemplatePath, &UIItemTooltip::Build);
  Add(UIItemXpGauge::kTemplatePath, &UIItemXpGauge::Build);
  // UINumberText::Build also takes a name with a default value, which a plain function pointer
  // would lose; the lambda passes only the parent and lets the default apply.
  Add(UINumberText::kTemplatePath, [](Transform* p) { return UINumberText::Build(p); });
  Add(UIItemButton::kTemplatePath, [](Transform* p) { return UIItemButton::Build(p); });
  Add(UIItemMessageBox::kTemplatePath, &UIItemMessageBox::Build);
  Add(ItemResourceFrag::kTemplatePath, &ItemResourceFrag::Build);
  Add(SimplePanel::kTemplatePath, &SimplePanel::Build);
  // This path is a literal, so a change here must be repeated wherever the same path is looked up.
  Add("UI/Popup/PopupBase", [](Transform* p) { return PopupBase::Build(p); });
  Add("UI/Common/ModuleBlurPanel", &ModuleBlurPanel::Build);
  Add("UI/Common/ModuleCursor", &ModuleCursor::Build);
  Add("UI/Common/ModuleResourceFragEffect", &ModuleResourceFragEffect::Build);
  Add("UI/Common/ModuleGainEffect", [](Transform* p) { return ModuleGainEffect::Build(p); });
  Add("UI/Common/UIEffectUseAbility", &UIEffectUseAbility::Build);
  Add("UI/Common/NumberEffect", [](Transform* p) { return NumberEffect::Build(p); });
}
