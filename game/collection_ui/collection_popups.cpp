/*
 * Builds the lobby's collection popups once under a single host and opens them through static
 * calls that can be made from anywhere. An opener fetches the host through Ensure, gives up if the
 * popup is missing, shows it, and then pushes one close action on the shared CommandManager stack.
 * The close actions are bound to the host, except those of the equipment merge and the
 * encyclopedia, which are bound to the popup itself. Data is filled in before Show, and the push
 * comes last, so an opener that returns early leaves no stray entry on the stack.
 */
#include "game/collection_ui/collection_popups.h"

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/collection_ui/artifact_popups.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/ceremonies.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/encyclopedia.h"
#include "game/collection_ui/equipment_screens.h"
#include "game/services/command_manager.h"
#include "game/shell_ui/popup_get_product.h"

namespace ui = engine::ui;

CollectionPopups* CollectionPopups::Build(engine::Transform* parent) {
  engine::GameObject* root = ui::CreateUIObject("CollectionPopups", parent);
  // Without a parent the root carries its own canvas, laid out for 720 by 1280 and sorted at 100.
  // Under a parent it needs no canvas and is stretched instead: anchors from corner to corner with
  // a zero size delta make it exactly the parent's size.
  if (!parent) {
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->SetReferenceResolution({720, 1280});
    canvas->SetSortingOrder(100);
  } else if (ui::RectTransform* rt = uibuild::RectOf(root)) {
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
  }
  auto* host = root->AddComponent<CollectionPopups>();
  engine::Transform* top = root->transform();
  host->popupBlockDetailInfo = PopupBlockDetailInfo::Build(top)->GetComponent<PopupBlockDetailInfo>();
  host->popupBlockLevelUp = PopupBlockLevelUp::Build(top)->GetComponent<PopupBlockLevelUp>();
  host->popupCommanderInfo = PopupCommanderInfo::Build(top)->GetComponent<PopupCommanderInfo>();
  host->popupCommanderLevelUp = PopupCommanderLevelUp::Build(top)->GetComponent<PopupCommanderLevelUp>();
  host->popupGetProduct = PopupGetProduct::Build(top)->GetComponent<PopupGetProduct>();
  host->popupGetProduct->gameObject()->SetActive(false);
  host->popupKeyword = PopupKeyword::Build(top)->GetComponent<PopupKeyword>();
  host->popupEquipmentList = PopupEquipmentList::Build(top)->GetComponent<PopupEquipmentList>();
  host->popupEquipmentChange = PopupEquipmentChange::Build(top)->GetComponent<PopupEquipmentChange>();
  host->popupEquipmentMerge = PopupEquipmentMerge::Build(top)->GetComponent<PopupEquipmentMerge>();
  host->popupEncyclopedia = PopupEncyclopedia::Build(top)->GetComponent<PopupEncyclopedia>();
  // These seven popups turn a backdrop tap into a back-key press. The product, keyword and
  // equipment merge popups are not wired here. This must follow the Build calls above, because the
  // helper does nothing for a null popup or one without a backdrop image.
  collectionui::BackdropAsBackKey(host->popupEncyclopedia.Get());
  collectionui::BackdropAsBackKey(host->popupEquipmentList.Get());
  collectionui::BackdropAsBackKey(host->popupEquipmentChange.Get());
  collectionui::BackdropAsBackKey(host->popupCommanderInfo.Get());
  collectionui::BackdropAsBackKey(host->popupCommanderLevelUp.Get());
  collectionui::BackdropAsBackKey(host->popupBlockDetailInfo.Get());
  collectionui::BackdropAsBackKey(host->popupBlockLevelUp.Get());
  return host;
}

// Reuses the registered host when there is one, so repeated openers share the same popups and do
// not build a second set.
CollectionPopups* CollectionPopups::Ensure() {
  if (CollectionPopups* host = instance()) return host;
  return Build(nullptr);
}

void CollectionPopups::ShowPopupBlockDetailInfo(UserBlockData* data) {
  CollectionPopups* host = Ensure();
  PopupBlockDetailInfo* card = host ? host->popupBlockDetailInfo.Get() : nullptr;
  if (!card || !data) return;
  // The typed null picks the SetInfo overload that takes an ability row; a bare nullptr would not
  // name that type.
  card->SetInfo(data, static_cast<const BlockAbilityDataRow*>(nullptr));
  card->Show(nullptr, 0.3f);
  const auto entry = engine::Delegate<>::Bind(host, &CollectionPopups::CloseBlockDetailInfo);
  // The same delegate value is stored on the popup and pushed on the stack. Entries are found by
  // equality, so the stored copy lets the popup's own entry be located with
  // collectionui::RemoveEntry wherever it stands.
  PopupBlockDetailInfo::closeEntry = entry;
  CommandManager::Push(entry);
}

void CollectionPopups::CloseBlockDetailInfo() {
  // Forgotten before hiding, so the stored entry never refers to a card that is already on its way
  // out. The lobby hook is passed as Hide's completion callback and does not run here directly.
  PopupBlockDetailInfo::closeEntry = {};
  if (popupBlockDetailInfo) popupBlockDetailInfo->Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

void CollectionPopups::ShowPopupBlockLevelUp(UserBlockData* data) {
  CollectionPopups* host = Ensure();
  PopupBlockLevelUp* popup = host ? host->popupBlockLevelUp.Get() : nullptr;
  if (!popup || !data) return;
  popup->SetInfo(data);
  popup->Show(nullptr, 0.3f);
  // Only the two level-up openers hide the currency bar; the other popups leave it as it is.
  collectionui::SetLobbyBars(false);
  CommandManager::Push(engine::Delegate<>::Bind(host, &CollectionPopups::CloseBlockLevelUp));
}

// Hands over to the popup's own Close instead of calling Hide with the lobby hook, so the ceremony
// decides how it ends.
void CollectionPopups::CloseBlockLevelUp() {
  if (popupBlockLevelUp) popupBlockLevelUp->Close();
}

void CollectionPopups::ShowPopupCommanderInfo(UserCommanderData* data) {
  CollectionPopups* host = Ensure();
  PopupCommanderInfo* card = host ? host->popupCommanderInfo.Get() : nullptr;
  if (!card) return;
  card->SetInfo(data);
  card->Show(nullptr, 0.3f);
  CommandManager::Push(engine::Delegate<>::Bind(host, &CollectionPopups::CloseCommanderInfo));
}

void CollectionPopups::CloseCommanderInfo() {
  if (popupCommanderInfo) popupCommanderInfo->Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

// Takes no commander and never calls SetInfo: the popup shows whatever it has been given
// separately through its own methods.
void CollectionPopups::ShowPopupCommanderLevelup() {
  CollectionPopups* host = Ensure();
  PopupCommanderLevelUp* popup = host ? host->popupCommanderLevelUp.Get() : nullptr;
  if (!popup) return;
  collectionui::SetLobbyBars(false);
  popup->Show(nullptr, 0.3f);
  CommandManager::Push(engine::Delegate<>::Bind(host, &CollectionPopups::CloseCommanderLevelUp));
}

void CollectionPopups::CloseCommanderLevelUp() {
  if (popupCommanderLevelUp) popupCommanderLevelUp->Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

void CollectionPopups::ShowPopupGetProduct(const UserCommanderData* commander) {
  CollectionPopups* host = Ensure();
  PopupGetProduct* popup = host ? host->popupGetProduct.Get() : nullptr;
  // Both the popup and the commander are checked before anything is shown, so a null commander
  // changes neither the screen nor the back-key stack.
  if (!popup || !commander) return;
  popup->SetInfo(commander);
  popup->Show(nullptr, 0.3f);
  CommandManager::Push(engine::Delegate<>::Bind(host, &CollectionPopups::CloseGetProduct));
}

void CollectionPopups::CloseGetProduct() {
  if (popupGetProduct) popupGetProduct->Close();
}

void CollectionPopups::ShowPopupKeyword(const std::vector<std::string>& ids) {
  CollectionPopups* host = Ensure();
  PopupKeyword* popup = host ? host->popupKeyword.Get() : nullptr;
  if (!popup) return;
  // The object is activated before Init fills it with the keywords, so Init runs on an active
  // popup.
  popup->gameObject()->SetActive(true);
  popup->Init(ids);
  popup->Show(nullptr, 0.3f);
  // Here the stored entry belongs to the popup instance, whereas the block card and the
  // encyclopedia keep theirs in a static member. It is set before the push so that both hold the
  // same value.
  popup->closeEntry = engine::Delegate<>::Bind(host, &CollectionPopups::CloseKeyword);
  CommandManager::Push(popup->closeEntry);
}

// Hides without a completion callback, so closing the glossary does not refresh the lobby panel,
// unlike closing the cards.
void CollectionPopups::CloseKeyword() {
  if (!popupKeyword) return;
  popupKeyword->closeEntry = {};
  popupKeyword->Hide(nullptr, 0.2f);
}

void CollectionPopups::ShowPopupEquipmentList() {
  CollectionPopups* host = Ensure();
  PopupEquipmentList* popup = host ? host->popupEquipmentList.Get() : nullptr;
  if (!popup) return;
  popup->Show(nullptr, 0.3f);
  CommandManager::Push(engine::Delegate<>::Bind(host, &CollectionPopups::CloseEquipmentList));
}

void CollectionPopups::CloseEquipmentList() {
  if (popupEquipmentList) popupEquipmentList->Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

void CollectionPopups::ShowPopupEquipmentChange(UserCommanderEquipData* equipment, UserCommanderData* commander,
                                                bool infoOnly) {
  CollectionPopups* host = Ensure();
  PopupEquipmentChange* popup = host ? host->popupEquipmentChange.Get() : nullptr;
  // Only the equipment is required; the commander is passed on unchecked, so SetInfo receives null
  // when the caller has none.
  if (!popup || !equipment) return;
  popup->SetInfo(equipment, commander, infoOnly);
  popup->Show(nullptr, 0.3f);
  CommandManager::Push(engine::Delegate<>::Bind(host, &CollectionPopups::CloseEquipmentChange));
}

void CollectionPopups::CloseEquipmentChange() {
  if (popupEquipmentChange) popupEquipmentChange->Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

void CollectionPopups::ShowPopupEquipmentMerge(UserCommanderEquipData* result) {
  CollectionPopups* host = Ensure();
  PopupEquipmentMerge* popup = host ? host->popupEquipmentMerge.Get() : nullptr;
  if (!popup || !result) return;
  popup->SetInfo(result);
  popup->Show(nullptr, 0.3f);
  // Bound to the popup's Next, not to a host method, so the back key steps the merge result along
  // instead of hiding it outright.
  CommandManager::Push(engine::Delegate<>::Bind(popup, &PopupEquipmentMerge::Next));
}

void CollectionPopups::ShowPopupEncyclopedia() {
  CollectionPopups* host = Ensure();
  PopupEncyclopedia* popup = host ? host->popupEncyclopedia.Get() : nullptr;
  if (!popup) return;
  popup->Show(nullptr, 0.3f);
  // The popup's own click handler doubles as the back-key entry, so the close button and the back
  // key share one path.
  PopupEncyclopedia::closeEntry = engine::Delegate<>::Bind(popup, &PopupEncyclopedia::OnClick_Close);
  CommandManager::Push(PopupEncyclopedia::closeEntry);
}
