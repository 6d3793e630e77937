/*
 * Offers the engine's template registry a builder for each of five widgets and keeps an entry that
 * is already there, so a second call changes nothing.
 */
#include "game/shell_ui/shell_templates.h"

#include "engine/template.h"
#include "game/battle_ui/item_clock.h"
#include "game/collection_ui/item_block.h"
#include "game/shell_ui/common_popup.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/shell_ui/ui_item_currency.h"

namespace {
void Add(const char* path, engine::Template::Builder builder) {
  if (!engine::Templates::Has(path)) engine::Templates::Register(path, std::move(builder));
}
}  // namespace

void ShellTemplates::RegisterAll() {
  Add(ItemClock::kTemplatePath, &ItemClock::Build);
  Add(ItemBlock::kTemplatePath, &ItemBlock::Build);
  Add(PopupGetProduct::kTemplatePath, &PopupGetProduct::Build);
  // Spelled out here, so whoever instantiates these two must use the same text.
  Add("UI/Popup/CommonPopup", &CommonPopup::Build);
  Add("UI/Common/UIItemCurrency", &UIItemCurrency::Build);
}
