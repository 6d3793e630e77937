/*
 * Runs the battle's artifact card and the small artifact cell. SetInfo fills the card and places
 * the flying icon over the source tile, Show starts the reveal and registers the back key, and OK
 * or the back key both end in CloseAction. That either takes the artifact through the open offer
 * or asks the battle screen to hide the tile event. Hide then plays the exit and switches the card
 * off. The show and hide coroutines share one handle, so starting one stops the other.
 */
#include "game/collection_ui/battle_cards.h"

#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/battle_offers.h"
#include "game/battle/tile_base.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/collection_ui/item_block.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/ui_build.h"
#include "game/units/block_actor.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

// ---- PopupArtifact ----

void PopupArtifact::SetInfo(TileBase* tile, const TileEventDataRow* row) {
  // A missing row or table becomes a null artifact, which the last overload handles.
  const ArtifactDataTable* table = DataManager::artifactData();
  const ArtifactDataRow* artifact = row && table ? table->Get(row->artifactId()) : nullptr;
  SetInfo(tile, artifact);
}

void PopupArtifact::SetInfo(TileBase* tile, const ArtifactDataRow* row) {
  // Without a tile the icon starts from the world origin.
  SetInfo(tile ? tile->transform()->position() : engine::Vector3{}, row);
}

void PopupArtifact::SetInfo(engine::Vector3 position, const ArtifactDataRow* row) {
  KeywordProcessor* processor = effect.Get();
  // Keyword cards and tags of the previous artifact go before the null check, so a null row clears
  // them as well.
  if (KeywordBehavior* holder = processor ? processor->Holder() : nullptr) {
    holder->DespawnAllKeywords();
    holder->ClearTags();
  }
  // Stored even when null, because CloseAction compares it with the artifact of the open offer.
  cachedArtifactData = row;
  if (!row) return;
  if (txtDesc) MyUtill::Set(txtDesc.Get(), row->desc());
  if (txtName) MyUtill::Set(txtName.Get(), row->name());
  if (txtRewardCurrency) txtRewardCurrency->gameObject()->SetActive(false);
  if (processor) {
    processor->gameObject()->SetActive(true);
    MyUtill::Set(processor, battleui::ArtifactEffectText(*row, EArtifactPreviewType::Current));
  }
  const engine::Sprite icon = Assets::GetArtifactSprite(row->id());
  if (imgArtifact) MyUtill::SetSprite(imgArtifact.Get(), icon, true);
  if (imgEffectIcon) MyUtill::SetSprite(imgEffectIcon.Get(), icon, true);
  if (imgEffectShadow) MyUtill::SetSprite(imgEffectShadow.Get(), icon, true);
  if (ui::RectTransform* rt = rtArtifact.Get()) {
    // The icon that flies up from the tile is the artifact's picture too.
    if (auto* fly = rt->gameObject()->GetComponent<ui::Image>()) fly->SetSprite(icon);
    // Goes from world to screen to the parent's local space, because the icon is positioned
    // relative to its parent. If the conversion fails, the icon stays where it was.
    const engine::Vector2 screen = battleui::ScreenOf({position.x, position.y, 0.0f});
    auto* parentRt = dynamic_cast<ui::RectTransform*>(rt->parent());
    engine::Vector2 local;
    if (parentRt && ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(parentRt, screen, local))
      rt->SetLocalPosition({local.x, local.y, 0.0f});
  }
}

void PopupArtifact::Show(Callback, float) {
  if (isShow()) return;
  SetIsShow(true);
  gameObject()->SetActive(true);
  // Stops an exit that is still playing; otherwise its last step would switch the reopened card
  // off.
  if (process) StopCoroutine(process);
  process = StartCoroutine(CoShow());
  // Hide builds the same delegate again to find this entry, so the two bindings must stay
  // identical.
  CommandManager::Push(engine::Delegate<>::Bind(this, &PopupArtifact::CloseAction));
}

// The icon pops up and rises 50 units during the first second, then shrinks for 0.18 seconds, so
// the body appears after about 1.18 seconds. The waits use real time, so a paused game clock does
// not hold the card back. Without an icon the body appears at once.
engine::Routine PopupArtifact::CoShow() {
  if (goBody) goBody->SetActive(false);
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(true);
  ui::RectTransform* rt = rtArtifact.Get();
  if (rt) {
    rt->gameObject()->SetActive(true);
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetLocalScale({0.8f, 0.8f, 1.0f});
    Tweens::Scale(rt, 1.0f, 0.7f).SetEase(Ease::OutElastic).SetUpdate(true);
    UiTweens::AnchorPosY(rt, rt->anchoredPosition().y + 50.0f, 1.0f).SetEase(Ease::OutCirc).SetUpdate(true);
    co_await engine::WaitForSecondsRealtime(1.0f);
    // The icon can be destroyed during a wait, and rt is a raw pointer, so the reference is tested
    // again before rt is used.
    if (!rtArtifact) co_return;
    Tweens::Scale(rt, 0.0f, 0.18f).SetUpdate(true);
    co_await engine::WaitForSecondsRealtime(0.18f);
    if (!rtArtifact) co_return;
  }
  uibuild::PlaySfx("sfx_get_reward_mid");
  if (rt) rt->gameObject()->SetActive(false);
  if (onShow) onShow();
  if (goBody) goBody->SetActive(true);
  // The routine is finished, so the handle is cleared and a later Show or Hide has nothing to
  // stop.
  process.Reset();
}

void PopupArtifact::OnClick_Ok() {
  // Takes off the entry pushed by Show before running the action that entry would have run, so the
  // back key cannot run it a second time. This relies on that entry being on top.
  CommandManager::Pop();
  CloseAction();
}

void PopupArtifact::CloseAction() {
  // Stops the card from taking further taps while it closes; CoShow turns them on again.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  // The run takes the artifact; the rules close the offer, which hides this card.
  if (BattleOffers* offers = BattleOffers::instance(); offers && offers->openArtifact() == cachedArtifactData)
    offers->TakeArtifact();
  else if (UIManager_Ingame* screen = UIManager_Ingame::instance())
    screen->HideTileEvent();
}

void PopupArtifact::Hide(Callback, float) {
  if (!isShow()) return;
  KeywordProcessor* processor = effect.Get();
  if (KeywordBehavior* holder = processor ? processor->Holder() : nullptr) holder->DespawnAllKeywords();
  // Its back-key entry, when the artifact was taken without the card's OK.
  CommandManager::RemoveTop(engine::Delegate<>::Bind(this, &PopupArtifact::CloseAction));
  SetIsShow(false);
  if (onHide) onHide();
  // A reveal that is still running is cut off here, so it cannot show the body during the exit.
  if (process) StopCoroutine(process);
  process = StartCoroutine(CoHide());
}

// The object stays active until the exit animation has been waited for, and the artifact info
// follows once the card is off. Without an animator both happen straight away.
engine::Routine PopupArtifact::CoHide() {
  if (anim) {
    anim->Play("PopupArtifact_Disappear", 0, 0.0f);
    co_await MyUtill::WaitForComplete(anim.Get(), 1.0f);
  }
  process.Reset();
  gameObject()->SetActive(false);
  if (ArtifactManager* artifacts = ArtifactManager::instance()) artifacts->ShowArtifactInfo();
}

engine::GameObject* PopupArtifact::Build(engine::Transform* parent) {
  PopupArtifact* p = battleui::PopupFrame<PopupArtifact>(parent, "popupArtifact", {560, 640});
  engine::GameObject* root = p->gameObject();
  p->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  p->anim = root->AddComponent<engine::Animator>();
  p->anim->SetController(engine::AnimatorControllers::Get("PopupArtifact"));
  // Keeps the exit animation running while the game time is scaled down or stopped.
  p->anim->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
  engine::Transform* body = p->rtBody->transform();
  p->goBody = p->rtBody->gameObject();
  p->txtName = battleui::Label(body, "txtName", {0, 250}, {500, 60}, 36);
  p->imgArtifact = uibuild::AddImage(uibuild::Node("imgArtifact", body, {140, 140}, {0, 130}));
  p->imgEffectShadow = uibuild::AddImage(uibuild::Node("imgEffectShadow", body, {140, 140}, {0, 130}));
  p->imgEffectIcon = uibuild::AddImage(uibuild::Node("imgEffectIcon", body, {140, 140}, {0, 130}));
  p->txtDesc = battleui::Label(body, "txtDesc", {0, 20}, {500, 80}, 26);
  engine::GameObject* effectGo = uibuild::Node("effect", body, {500, 120}, {0, -90});
  ui::Text* effectText = uibuild::AddText(effectGo, 26);
  effectText->SetSupportRichText(true);
  auto* processor = effectGo->AddComponent<KeywordProcessor>();
  processor->m_text = effectText;
  // Its own holder: the search from the canvas root would find another popup's first.
  processor->holder = effectGo->AddComponent<KeywordBehavior>();
  p->effect = processor;
  p->txtRewardCurrency = battleui::Label(body, "txtRewardCurrency", {0, -170}, {300, 40});
  battleui::TextButton(body, "btnOk", {0, -260}, {220, 80}, "OK", engine::Delegate<>::Bind(p, &PopupArtifact::OnClick_Ok));
  // The flying icon, placed in the popup's own space at the tile it came from.
  engine::GameObject* flying = uibuild::Node("rtArtifact", root->transform(), {120, 120});
  uibuild::AddImage(flying);
  p->rtArtifact = uibuild::RectOf(flying);
  flying->SetActive(false);
  // Starts switched off; Show activates it.
  root->SetActive(false);
  return root;
}

// ---- CellArtifact ----

void CellArtifact::DisplayItem(const ScrollItem& data) {
  auto* cell = dynamic_cast<const ArtifactCellData*>(data.get());
  // An item of another type is shown as id 0 instead of being dereferenced.
  DisplayItem(cell ? cell->id : 0);
}

void CellArtifact::DisplayItem(int32_t artifactId) {
  shownId = artifactId;
  if (imgIcon) MyUtill::SetSprite(imgIcon.Get(), Assets::GetArtifactSprite(artifactId), true);
  const ArtifactManager* artifacts = ArtifactManager::instance();
  // Outside a run there is no manager, and the cell reads x0.
  if (stack) stack->SetText("x" + std::to_string(artifacts ? artifacts->GetArtifactSlotStack(artifactId) : 0));
}

engine::GameObject* CellArtifact::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("CellArtifact", parent, {110, 110});
  auto* cell = root->AddComponent<CellArtifact>();
  uibuild::AddImage(root, engine::Color(0.2f, 0.17f, 0.14f, 1.0f));
  cell->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", root->transform(), {90, 90}));
  cell->stack = battleui::Label(root->transform(), "stack", {30, -40}, {60, 30}, 22);
  return root;
}
