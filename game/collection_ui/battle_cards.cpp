#include "game/collection_ui/battle_cards.h"

#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/data/text_format.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/command_manager.h"
#include "game/ui_kit/item_block.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/module_text.h"
#include "game/ui_kit/ui_build.h"
#include "game/units/block_actor.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

// ---- PopupArtifact ----

void PopupArtifact::SetInfo(TileBase* tile, const TileEventDataRow* row) {
  const ArtifactDataTable* table = DataManager::artifactData();
  const ArtifactDataRow* artifact = row && table ? table->Get(row->artifactId()) : nullptr;
  SetInfo(tile, artifact);
}

void PopupArtifact::SetInfo(TileBase* tile, const ArtifactDataRow* row) {
  SetInfo(tile ? tile->transform()->position() : engine::Vector3{}, row);
}

void PopupArtifact::SetInfo(engine::Vector3 position, const ArtifactDataRow* row) {
  KeywordProcessor* processor = effect.Get();
  if (KeywordBehavior* holder = processor ? processor->Holder() : nullptr) {
    holder->DespawnAllKeywords();
    holder->ClearTags();
  }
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
  if (process) StopCoroutine(process);
  process = StartCoroutine(CoShow());
  CommandManager::Push(engine::Delegate<>::Bind(this, &PopupArtifact::CloseAction));
}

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
    if (!rtArtifact) co_return;
    Tweens::Scale(rt, 0.0f, 0.18f).SetUpdate(true);
    co_await engine::WaitForSecondsRealtime(0.18f);
    if (!rtArtifact) co_return;
  }
  uibuild::PlaySfx("sfx_get_reward_mid");
  if (rt) rt->gameObject()->SetActive(false);
  if (onShow) onShow();
  if (goBody) goBody->SetActive(true);
  process.Reset();
}

void PopupArtifact::OnClick_Ok() {
  CommandManager::Pop();
  CloseAction();
}

void PopupArtifact::CloseAction() {
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->HideTileEvent();
}

void PopupArtifact::Hide(Callback, float) {
  if (!isShow()) return;
  KeywordProcessor* processor = effect.Get();
  if (KeywordBehavior* holder = processor ? processor->Holder() : nullptr) holder->DespawnAllKeywords();
  battleui::AcquireArtifact(cachedArtifactData);
  SetIsShow(false);
  if (onHide) onHide();
  if (process) StopCoroutine(process);
  process = StartCoroutine(CoHide());
}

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
  effectGo->AddComponent<KeywordBehavior>();
  p->effect = processor;
  p->txtRewardCurrency = battleui::Label(body, "txtRewardCurrency", {0, -170}, {300, 40});
  battleui::TextButton(body, "btnOk", {0, -260}, {220, 80}, "OK", engine::Delegate<>::Bind(p, &PopupArtifact::OnClick_Ok));
  // The flying icon, placed in the popup's own space at the tile it came from.
  engine::GameObject* flying = uibuild::Node("rtArtifact", root->transform(), {120, 120});
  uibuild::AddImage(flying);
  p->rtArtifact = uibuild::RectOf(flying);
  flying->SetActive(false);
  root->SetActive(false);
  return root;
}

// ---- CellArtifact ----

void CellArtifact::DisplayItem(const ScrollItem& data) {
  auto* cell = dynamic_cast<const ArtifactCellData*>(data.get());
  DisplayItem(cell ? cell->id : 0);
}

void CellArtifact::DisplayItem(int32_t artifactId) {
  shownId = artifactId;
  if (imgIcon) MyUtill::SetSprite(imgIcon.Get(), Assets::GetArtifactSprite(artifactId), true);
  const ArtifactManager* artifacts = ArtifactManager::instance();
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

// ---- PopupBlockDetailInfo ----

void PopupBlockDetailInfo::SetInfo(UserBlockData* data, int32_t) {
  cachedData = data;
  if (!data) return;
  const BlockInfoDataRow* row = data->infoData();
  if (txtName) MyUtill::Set(txtName.Get(), row ? row->name() : 0);
  if (txtDesc) MyUtill::Set(txtDesc.Get(), row ? row->desc() : 0);
  const int32_t level = ConfigData::GetBlockLevelByOutgameLevel(data->level);
  if (txtLevel) txtLevel->SetText(data->level > 0 ? textfmt::Format("Lv {0}", data->level) : ModuleText::Get(1235));
  if (itemBlock) itemBlock->Set(data->id, level > 0 ? level : 1);
}

void PopupBlockDetailInfo::OnClick_Close() {
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->HideBlockInfo();
}

engine::GameObject* PopupBlockDetailInfo::Build(engine::Transform* parent) {
  auto* p = battleui::PopupFrame<PopupBlockDetailInfo>(parent, "popupBlockInfo", {600, 700});
  engine::Transform* body = p->rtBody->transform();
  p->txtName = battleui::Label(body, "txtName", {0, 290}, {500, 60}, 36);
  p->txtLevel = battleui::Label(body, "txtLevel", {0, 230}, {300, 50});
  engine::GameObject* figure = uibuild::Node("itemBlock", body, {180, 180}, {0, 80});
  p->itemBlock = ItemBlock::Build(figure->transform())->GetComponent<ItemBlock>();
  p->txtDesc = battleui::Label(body, "txtDesc", {0, -100}, {520, 200}, 26);
  battleui::TextButton(body, "btnClose", {230, 300}, {80, 80}, "X",
                       engine::Delegate<>::Bind(p, &PopupBlockDetailInfo::OnClick_Close));
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

// ---- PopupBlockMerge ----

void PopupBlockMerge::SetInfo(BlockSystem::BlockActor* block) {
  if (!block) return;
  const int32_t n = block->Level();
  if (itemBlockLeft) itemBlockLeft->Set(block->ID(), n - 1);
  if (itemBlockRight) itemBlockRight->Set(block->ID(), n - 1);
  if (itemBlockResult) itemBlockResult->Set(block->ID(), n);
  const BlockInfoDataRow* row = block->infoData();
  if (txtName) txtName->SetText(textfmt::Format("Lv.{0} {1}", n, ModuleText::Get(row ? row->name() : 0)));
  if (txtHp) txtHp->SetText(MyUtill::ToKMB(block->MaxHP()));
  if (txtStat) txtStat->SetText(MyUtill::ToKMB(block->Attack()));
}

void PopupBlockMerge::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  if (ui::CanvasGroup* cg = canvasGroup.Get()) {
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
    UiTweens::Fade(cg, 1.0f, 0.3f).SetUpdate(true);
  }
}

void PopupBlockMerge::Hide(Callback completeEvent, float duration) {
  if (!isShow()) return;
  SetIsShow(false);
  if (onHide) onHide();
  if (ui::Image* bg = imgBg.Get()) {
    Tweens::Kill(bg);
    UiTweens::Fade(bg, 0.0f, duration);
  }
  engine::Ref<PopupBlockMerge> self(this);
  auto done = [self, completeEvent] {
    if (self) self->gameObject()->SetActive(false);
    if (completeEvent) completeEvent();
  };
  ui::CanvasGroup* cg = canvasGroup.Get();
  if (!cg) {
    done();
    return;
  }
  Tweens::Kill(cg);
  UiTweens::Fade(cg, 0.0f, duration).SetUpdate(true).OnComplete(done);
}

void PopupBlockMerge::OnClick_Close() {
  if (!isShow()) return;
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->Pause(false);
}

engine::GameObject* PopupBlockMerge::Build(engine::Transform* parent) {
  auto* p = battleui::PopupFrame<PopupBlockMerge>(parent, "popupBlockMerge", {600, 520});
  p->canvasGroup = p->gameObject()->AddComponent<ui::CanvasGroup>();
  engine::Transform* body = p->rtBody->transform();
  p->txtName = battleui::Label(body, "txtName", {0, 200}, {500, 60}, 34);
  auto figure = [&](const char* name, float x) {
    engine::GameObject* go = uibuild::Node(name, body, {140, 140}, {x, 40});
    return ItemBlock::Build(go->transform())->GetComponent<ItemBlock>();
  };
  p->itemBlockLeft = figure("itemBlockLeft", -180);
  p->itemBlockRight = figure("itemBlockRight", 0);
  p->itemBlockResult = figure("itemBlockResult", 180);
  p->txtHp = battleui::Label(body, "txtHp", {-120, -110}, {200, 50});
  p->txtStat = battleui::Label(body, "txtStat", {120, -110}, {200, 50});
  battleui::TextButton(body, "btnClose", {230, 210}, {80, 80}, "X",
                       engine::Delegate<>::Bind(p, &PopupBlockMerge::OnClick_Close));
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

// ---- PopupCommanderInfo ----

void PopupCommanderInfo::SetInfo(const UserCommanderData* data) {
  cachedData = data;
  if (!data) return;
  const CommanderDataRow* row = data->infoData();
  if (txtName) MyUtill::Set(txtName.Get(), row ? row->name() : 0);
  if (txtLevel) txtLevel->SetText(textfmt::Format("Lv {0}", data->level));
  if (imgCommander) MyUtill::SetSprite(imgCommander.Get(), Assets::GetCommanderUnitSprite(data->id, data->tier()), true);
}

void PopupCommanderInfo::OnClick_Close() {
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->HidePopupCommanderInfo();
}

engine::GameObject* PopupCommanderInfo::Build(engine::Transform* parent) {
  auto* p = battleui::PopupFrame<PopupCommanderInfo>(parent, "popupCommanderInfo", {600, 700});
  engine::Transform* body = p->rtBody->transform();
  p->txtName = battleui::Label(body, "txtName", {0, 290}, {500, 60}, 36);
  p->txtLevel = battleui::Label(body, "txtLevel", {0, 230}, {300, 50});
  p->imgCommander = uibuild::AddImage(uibuild::Node("imgCommander", body, {200, 200}, {0, 50}));
  battleui::TextButton(body, "btnClose", {230, 300}, {80, 80}, "X",
                       engine::Delegate<>::Bind(p, &PopupCommanderInfo::OnClick_Close));
  p->gameObject()->SetActive(false);
  return p->gameObject();
}
