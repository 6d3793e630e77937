#include "game/battle_ui/ui_manager_ingame.h"

#include <algorithm>
#include <string>

#include "engine/random.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/tile_base.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/battle_popups.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/buy_strip.h"
#include "game/battle_ui/floating_tile.h"
#include "game/battle_ui/hud_block.h"
#include "game/battle_ui/hud_notices.h"
#include "game/battle_ui/hud_tile.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/popup_trader.h"
#include "game/battle_ui/result_panels.h"
#include "game/collection_ui/battle_cards.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/economy_ui/ui_item_event_goal.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/framework/sound_manager.h"
#include "game/player/ingame_records.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/tutorial/popup_tutorial.h"
#include "game/tutorial/scenario_manager.h"
#include "game/ui_kit/hud_object.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/module_blur_panel.h"
#include "game/ui_kit/module_gain_effect.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/toast_popup.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_effects.h"
#include "game/ui_kit/ui_item_message_box.h"
#include "game/ui_kit/ui_number_text.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace {

bool InResult() {
  const GameManager* gm = GameManager::instance();
  return gm && gm->gameState == GameState::Result;
}

ModuleBlurPanel* Blur(const UIManager_Ingame* s) { return s ? s->blurPanelModule.Get() : nullptr; }

void BlurOn(const UIManager_Ingame* s, std::function<void()> tap) {
  if (ModuleBlurPanel* b = Blur(s)) b->SetBlurPanel(true, std::move(tap));
}

void BlurOff(const UIManager_Ingame* s) {
  if (ModuleBlurPanel* b = Blur(s)) b->SetBlurPanel(false, nullptr);
}

}  // namespace

// ---- templates and build ----

void UIManager_Ingame::RegisterTemplates() {
  if (!engine::Templates::Has(HudTile::kTemplatePath)) engine::Templates::Register(HudTile::kTemplatePath, &HudTile::Build);
  if (!engine::Templates::Has(HudBlock::kTemplatePath))
    engine::Templates::Register(HudBlock::kTemplatePath, &HudBlock::Build);
  if (!engine::Templates::Has(CellArtifact::kTemplatePath))
    engine::Templates::Register(CellArtifact::kTemplatePath, &CellArtifact::Build);
}

void UIManager_Ingame::Awake() {
  SceneSingleton<UIManager_Ingame>::Awake();
  ViewSlot<BattleView>::Register(this, this);
  RegisterTemplates();
  ui::EventSystem::Ensure();
}

void UIManager_Ingame::OnDestroy() {
  // The popup hooks are app-wide: they must not outlive the battle's backdrop.
  PopupBase::onShow = nullptr;
  PopupBase::onHide = nullptr;
  ViewSlot<BattleView>::Unregister(this);
  SceneSingleton<UIManager_Ingame>::OnDestroy();
}

void UIManager_Ingame::LateUpdate() {
  hudTilePool.removeObjectUpdate();
  hudBlockPool.removeObjectUpdate();
}

void UIManager_Ingame::LoadPools() {
  if (poolsLoaded_) return;
  poolsLoaded_ = true;
  RegisterTemplates();
  engine::Transform* group = rtHudGroup ? static_cast<engine::Transform*>(rtHudGroup.Get()) : transform();
  auto place = [group](engine::Component* c) {
    c->gameObject()->SetActive(false);
    c->transform()->SetParent(group, false);
    c->transform()->SetLocalScale({1, 1, 1});
  };
  hudTilePool.SetParent(group);
  hudBlockPool.SetParent(group);
  hudTilePool.Load(HudTile::kTemplatePath, hud_tile_count, place);
  hudBlockPool.Load(HudBlock::kTemplatePath, hud_block_count, place);
}

// ---- set-up and per frame ----

void UIManager_Ingame::Init() {
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::ShowPause));
  LoadPools();
  UpdateAllBuyButton();
  if (ui::CanvasGroup* cg = interfaceGroup.Get()) {
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
  }
  Pause(false);
  if (ui::CanvasGroup* cg = interfaceGroup.Get()) UiTweens::Fade(cg, 1.0f, 0.3f).SetUpdate(true);
  PopupBase::onShow = [] { BlurOn(UIManager_Ingame::instance(), nullptr); };
  PopupBase::onHide = [] { BlurOff(UIManager_Ingame::instance()); };
  if (rtBtnBlockGroup) btnBlockGroupPosition = battleui::WorldOf(rtBtnBlockGroup.Get());
  if (!buyBlockList.empty() && buyBlockList[0]) firstBuyButtonPosition = battleui::WorldOf(uibuild::RectOf(buyBlockList[0].Get()));
}

void UIManager_Ingame::InitAllBuyButton() {
  UserData* u = UserDataManager::userData();
  for (size_t i = 0; i < buyBlockList.size(); ++i) {
    UIBuyBlock* b = buyBlockList[i].Get();
    if (!b) continue;
    const int32_t id = u && i < u->currentDeck().size() ? u->currentDeck()[i] : 0;
    b->gameObject()->SetActive(id > 0);
  }
}

void UIManager_Ingame::UpdateAllBuyButton() {
  ++buyButtonRefreshes;
  UserData* u = UserDataManager::userData();
  if (!u) return;
  for (size_t i = 0; i < buyBlockList.size() && i < u->currentDeck().size(); ++i) {
    UIBuyBlock* b = buyBlockList[i].Get();
    const int32_t id = u->currentDeck()[i];
    if (b && id > 0) b->SetInfo(UserDataManager::GetUserBlockData(id));
  }
}

void UIManager_Ingame::CancelDragAllBuyButton() {
  UserData* u = UserDataManager::userData();
  for (size_t i = 0; i < buyBlockList.size(); ++i) {
    UIBuyBlock* b = buyBlockList[i].Get();
    const int32_t id = u && i < u->currentDeck().size() ? u->currentDeck()[i] : 0;
    if (b && id > 0) b->CancelDrag();
  }
}

HudTile* UIManager_Ingame::GetHudTile() {
  LoadPools();
  return hudTilePool.Request();
}

HudBlock* UIManager_Ingame::GetHudBlock() {
  LoadPools();
  HudBlock* bar = hudBlockPool.Request();
  if (!bar) return nullptr;
  bar->Init();
  bar->gameObject()->SetActive(true);
  hudBlockList.push_back(bar);
  return bar;
}

void UIManager_Ingame::ReturnHudBlock(BlockHud* hud) {
  HudBlock* bar = static_cast<HudBlock*>(hud);
  if (!bar) return;
  auto it = std::find(hudBlockList.begin(), hudBlockList.end(), bar);
  if (it != hudBlockList.end()) {
    // Order among the bars does not matter: swap with the last for a constant-time removal.
    std::iter_swap(it, hudBlockList.end() - 1);
    hudBlockList.pop_back();
  }
  hudBlockPool.Return(bar);
  bar->gameObject()->SetActive(false);
}

void UIManager_Ingame::UpdateAllHudBlock() {
  for (HudBlock* bar : hudBlockList) bar->UpdateInfo();
}

void UIManager_Ingame::UpdateAllHud() {
  for (auto& h : hudList)
    if (HudObject* o = h.Get()) o->UpdateUiLocalPosFromTargetPos();
}

engine::Vector2 UIManager_Ingame::GetCanvasPos(engine::Vector2 viewport) const {
  const ui::RectTransform* rt = rectCanvas.Get();
  const engine::Vector2 size = rt ? engine::Vector2{rt->rect().width, rt->rect().height} : engine::Vector2{};
  return {(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y};
}

void UIManager_Ingame::Pause(bool pause) {
  bPause = pause;
  if (pause)
    TimeScaleManager::Pause();
  else
    TimeScaleManager::Resume();
}

// ---- messages, banners and effects ----

void UIManager_Ingame::ShowToast(int32_t textId) {
  Record(toastIds, textId);
  ShowToastText(ModuleText::Get(textId));
}

void UIManager_Ingame::ShowToastText(const std::string& text) {
  lastToastText = text;
  if (ToastPopup* t = toast.Get()) t->Show(text);
}

void UIManager_Ingame::ShowMessage(const std::string& text) {
  if (UIItemMessageBox* m = messageBox.Get()) {
    m->gameObject()->SetActive(true);
    m->Show(text);
  }
}

void UIManager_Ingame::HideMessage() {
  if (UIItemMessageBox* m = messageBox.Get(); m && m->gameObject()->activeSelf()) m->Hide(true);
}

void UIManager_Ingame::ShowTalkBox(BlockActor* target, const std::string& text, float duration) {
  if (blockTalkbox) blockTalkbox->Show(target, text, duration);
}

void UIManager_Ingame::ShowNewBlockNoti(UserBlockData* data) {
  GameManager* gm = GameManager::instance();
  if (!gm || !data || !gm->CheckBlockNoti(data)) return;
  if (newBlockNotiGroup) newBlockNotiGroup->Show(data);
}

void UIManager_Ingame::HideAllNewBlockNoti() {
  if (newBlockNotiGroup) newBlockNotiGroup->HideAll();
}

void UIManager_Ingame::WaveStart(const std::string& text, bool isRed) {
  bannerText = text;
  bannerRed = isRed;
  ++banners;
  ui::RectTransform* rt = rtWaveStartGroup.Get();
  ui::CanvasGroup* cg = waveStartGroup.Get();
  if (!rt) return;
  rt->gameObject()->SetActive(true);
  if (txtWaveStart) txtWaveStart->SetText(text);
  if (imgWaveStart) imgWaveStart->SetSprite(Assets::GetSprite(isRed ? "UI/BG/ui_day_bg2" : "UI/BG/ui_day_bg"));
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  if (cg) {
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
    UiTweens::Fade(cg, 1.0f, 0.3f).SetUpdate(true);
  }
  rt->SetAnchoredPosition({0, 220});
  engine::Ref<ui::RectTransform> ref(rt);
  engine::Ref<ui::CanvasGroup> group(cg);
  UiTweens::AnchorPosY(rt, 260, 0.3f).SetEase(Ease::OutSine).SetUpdate(true).OnComplete([ref, group] {
    ui::RectTransform* r = ref.Get();
    if (!r) return;
    UiTweens::AnchorPosY(r, 290, 2.0f).SetEase(Ease::Linear).SetUpdate(true).OnComplete([ref, group] {
      ui::RectTransform* r2 = ref.Get();
      if (!r2) return;
      UiTweens::AnchorPosY(r2, 330, 0.3f).SetEase(Ease::InSine).SetUpdate(true);
      if (ui::CanvasGroup* g = group.Get())
        UiTweens::Fade(g, 0.0f, 0.3f).SetUpdate(true).OnComplete([ref] {
          if (ref) ref->gameObject()->SetActive(false);
        });
      else
        r2->gameObject()->SetActive(false);
    });
  });
}

void UIManager_Ingame::SetArtifactTitle(const std::string& text) {
  artifactInfoTitle = text;
  if (txtArtifactInfoTitle) txtArtifactInfoTitle->SetText(text);
}

void UIManager_Ingame::ShowArtifactInfo(const std::string& text) {
  artifactInfoText = text;
  ++artifactInfoShows;
  ui::RectTransform* rt = rtArtifactInfoGroup.Get();
  if (!rt) return;
  rt->gameObject()->SetActive(true);
  if (KeywordProcessor* p = artifactInfoKeywordProcessor.Get())
    MyUtill::Set(p, text);
  else if (txtArifactInfo)
    txtArifactInfo->SetText(text);
  ui::CanvasGroup* cg = artifactInfoGroup.Get();
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  if (cg) {
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
    UiTweens::Fade(cg, 1.0f, 0.3f).SetUpdate(true);
  }
  rt->SetAnchoredPosition({0, 330});
  engine::Ref<ui::RectTransform> ref(rt);
  engine::Ref<ui::CanvasGroup> group(cg);
  UiTweens::AnchorPosY(rt, 350, 0.3f).SetEase(Ease::OutSine).SetUpdate(true).OnComplete([ref, group] {
    ui::RectTransform* r = ref.Get();
    if (!r) return;
    UiTweens::AnchorPosY(r, 365, 1.2f).SetEase(Ease::Linear).SetUpdate(true).OnComplete([ref, group] {
      ui::RectTransform* r2 = ref.Get();
      if (!r2) return;
      UiTweens::AnchorPosY(r2, 390, 0.3f).SetEase(Ease::InSine).SetUpdate(true);
      if (ui::CanvasGroup* g = group.Get())
        UiTweens::Fade(g, 0.0f, 0.3f).SetUpdate(true).OnComplete([ref] {
          if (ref) ref->gameObject()->SetActive(false);
        });
      else
        r2->gameObject()->SetActive(false);
    });
  });
}

bool UIManager_Ingame::IsShowArtifactInfo() const {
  const ui::CanvasGroup* cg = artifactInfoGroup.Get();
  const ui::RectTransform* rt = rtArtifactInfoGroup.Get();
  return rt && rt->gameObject()->activeInHierarchy() && (!cg || cg->isActiveAndEnabled());
}

void UIManager_Ingame::ShowEventGoal(int32_t textId) {
  eventGoalText = textId;
  if (eventGoal) eventGoal->Show(textId, 2.4f);
}

void UIManager_Ingame::ShowMoneyGain(int32_t silver, engine::Vector2 position, float size) {
  int32_t shown = silver;
  const IngameEnvironment* env = IngameEnvironment::instance();
  if (silver > 0) shown = numeric::TruncToInt32((1.0f + (env ? env->SilverWeight : 0.0f)) * static_cast<float>(silver));
  static constexpr const char* kOffering[] = {"sfx_offering1", "sfx_offering2", "sfx_offering3"};
  uibuild::PlaySfx(kOffering[engine::Random::Range(0, 3)]);
  const float x = position.x + engine::Random::Range(-0.2f, 0.2f);
  const float y = position.y + engine::Random::Range(-0.2f, 0.2f);
  ShowGainEffect(Assets::GetIconSprite("silver"), shown, x, y, size);
}

void UIManager_Ingame::ShowGainEffect(const engine::Sprite& icon, int64_t value, float x, float y, float size) {
  ModuleGainEffect* g = gainEffect.Get();
  if (!g) return;
  g->ShowGainEffect(icon, value, battleui::UiWorldOf({x, y, 0.0f}, uibuild::RectOf(g)), size);
}

void UIManager_Ingame::ShowGainEffect(CurrencyType type, int64_t value, float x, float y, float size) {
  ShowGainEffect(Assets::GetCurrencyIconSprite(type), value, x, y, size);
}

void UIManager_Ingame::ShowDamageEffect(int64_t damage, engine::Vector2 position) {
  const float x = position.x + engine::Random::Range(-0.2f, 0.2f);
  const float y = position.y + engine::Random::Range(-0.2f, 0.2f);
  ShowGainEffect(Assets::GetIconSprite("heart_00"), damage, x, y, 1.0f);
}

void UIManager_Ingame::ShowAbilityEffect(engine::Vector2 position, const engine::Sprite& icon, BlockType type,
                                         float size) {
  if (abilityEffectList.empty()) return;
  const size_t i = static_cast<size_t>(abilityEffectIndex) % abilityEffectList.size();
  abilityEffectIndex = abilityEffectIndex == INT32_MAX ? 0 : abilityEffectIndex + 1;
  UIEffectUseAbility* fx = abilityEffectList[i].Get();
  if (!fx) return;
  auto* space = dynamic_cast<ui::RectTransform*>(fx->transform()->parent());
  const engine::Vector3 p = battleui::UiWorldOf({position.x, position.y + 0.25f, 0.0f}, space);
  fx->Show({p.x, p.y}, icon, type, size);
}

void UIManager_Ingame::ShowCastleHitEffect() {
  ++castleHits;
  ui::Image* img = imgCastleHitEffect.Get();
  if (!img) return;
  img->gameObject()->SetActive(true);
  Tweens::Kill(img);
  img->SetColor(engine::Color(1, 0, 0, 0.5f));
  engine::Ref<ui::Image> ref(img);
  UiTweens::Fade(img, 0.0f, 0.3f).SetUpdate(true).OnComplete([ref] {
    if (ref) ref->gameObject()->SetActive(false);
  });
}

void UIManager_Ingame::ShowStartFarmerIcon() {
  startFarmerIcon = true;
  if (rtfFloatingFarmer) rtfFloatingFarmer->gameObject()->SetActive(true);
}

void UIManager_Ingame::HideStartFarmerIcon() {
  startFarmerIcon = false;
  if (rtfFloatingFarmer) rtfFloatingFarmer->gameObject()->SetActive(false);
}

void UIManager_Ingame::ShowStartFarmerBubble() {
  ui::RectTransform* icon = rtfFloatingFarmer.Get();
  engine::Transform* bubble = icon ? icon->Find("Bubble") : nullptr;
  if (!bubble) return;
  bubble->gameObject()->SetActive(true);
  StartCoroutine(CoFarmerBubble(engine::Ref<engine::GameObject>(bubble->gameObject())));
}

engine::Routine UIManager_Ingame::CoFarmerBubble(engine::Ref<engine::GameObject> bubble) {
  co_await engine::WaitForSecondsRealtime(1.0f);
  if (bubble) bubble->SetActive(false);
}

void UIManager_Ingame::ShowWarGoddessADIcon() {
  warGoddessIcon = true;
  ui::RectTransform* rt = rtWarGoddess.Get();
  if (objWarGoddess) objWarGoddess->SetActive(true);
  if (!rt) return;
  const float y = commanderInfo && commanderInfo->rtBody ? commanderInfo->rtBody->anchoredPosition().y - 20.0f
                                                         : rt->anchoredPosition().y;
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetAnchoredPosition({-50, y});
  UiTweens::AnchorPosX(rt, 50, 0.4f).SetEase(Ease::OutBack);
}

void UIManager_Ingame::HideWarGoddessADIcon() {
  warGoddessIcon = false;
  if (!objWarGoddess || !objWarGoddess->activeSelf()) return;
  ui::RectTransform* rt = rtWarGoddess.Get();
  if (!rt) {
    objWarGoddess->SetActive(false);
    return;
  }
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  engine::Ref<engine::GameObject> icon = objWarGoddess;
  UiTweens::AnchorPosX(rt, -50, 0.4f).SetEase(Ease::InBack).OnComplete([icon] {
    if (icon) icon->SetActive(false);
  });
}

void UIManager_Ingame::DelayDo(float seconds, std::function<void()> action) {
  if (!action) return;
  StartCoroutine(CoDelayDo(seconds, std::move(action)));
}

engine::Routine UIManager_Ingame::CoDelayDo(float seconds, std::function<void()> action) {
  co_await engine::WaitForSecondsRealtime(seconds);
  action();
}

// ---- popups ----

void UIManager_Ingame::HideBlockInfoEntry() {
  if (popupBlockInfo) popupBlockInfo->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::ShowBlockInfo(UserBlockData* data) {
  if (InResult() || !popupBlockInfo) return;
  popupBlockInfo->SetInfo(data, -1);
  popupBlockInfo->Show(nullptr, 0.3f);
  TimeScaleManager::Pause();
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideBlockInfoEntry));
}

void UIManager_Ingame::HideBlockInfo() {
  uibuild::PlaySfx("sfx_bubble");
  CommandManager::Pop();
  if (popupBlockInfo) popupBlockInfo->Hide(nullptr, 0.2f);
  Pause(false);
  HapticWrapper::Haptic(HapticTypes::Selection);
}

void UIManager_Ingame::HideBlockMergeEntry() {
  if (popupBlockMerge) popupBlockMerge->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::ShowPopupBlockMerge(BlockActor* block) {
  if (InResult() || !popupBlockMerge) return;
  popupBlockMerge->SetInfo(block);
  popupBlockMerge->Show(nullptr, 0.3f);
  TimeScaleManager::Pause();
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideBlockMergeEntry));
}

void UIManager_Ingame::HideCommanderInfoEntry() {
  if (popupCommanderInfo) popupCommanderInfo->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::ShowPopupCommanderInfo() {
  if (InResult()) return;
  if (UserDataManager::CheckNeedTutorial(TutorialType::Start)) {
    ShowToast(1006);
    return;
  }
  if (!popupCommanderInfo) return;
  UserData* u = UserDataManager::userData();
  popupCommanderInfo->SetInfo(u ? u->currentCommanderData() : nullptr);
  popupCommanderInfo->Show(nullptr, 0.3f);
  TimeScaleManager::Pause();
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideCommanderInfoEntry));
}

void UIManager_Ingame::HidePopupCommanderInfo() {
  CommandManager::Pop();
  if (popupCommanderInfo) popupCommanderInfo->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::ShowTutorial(std::function<void()> onPageChange) {
  if (popupTutorial) popupTutorial->Show(std::move(onPageChange));
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideTutorial));
  engine::Ref<UIManager_Ingame> self(this);
  BlurOn(this, [self] {
    if (self) self->OnClick_HideTutorial();
  });
  TimeScaleManager::Pause();
}

void UIManager_Ingame::OnClick_HideTutorial() {
  CommandManager::Pop();
  HideTutorial();
}

void UIManager_Ingame::HideTutorial() {
  uibuild::PlaySfx("sfx_bubble");
  const bool closed = !popupTutorial || popupTutorial->Hide();
  if (closed) {
    TimeScaleManager::Resume();
    BlurOff(this);
    return;
  }
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideTutorial));
  engine::Ref<UIManager_Ingame> self(this);
  BlurOn(this, [self] {
    if (self) self->OnClick_HideTutorial();
  });
}

void UIManager_Ingame::ShowStartFarmer() {
  if (popupStartFarmer) popupStartFarmer->Show();
  BlurOn(this, nullptr);
  TimeScaleManager::Pause();
}

void UIManager_Ingame::HideStartFarmer(std::function<void()> onComplete) {
  if (popupStartFarmer) popupStartFarmer->Hide(std::move(onComplete));
  BlurOff(this);
  Pause(false);
}

void UIManager_Ingame::ShowWarGoddess() {
  HapticWrapper::Haptic(HapticTypes::Selection);
  if (popupMergeBoost) popupMergeBoost->Show();
  engine::Ref<UIManager_Ingame> self(this);
  BlurOn(this, [self] {
    if (self) self->HideWarGoddess();
  });
  TimeScaleManager::Pause();
}

void UIManager_Ingame::HideWarGoddess() {
  if (popupMergeBoost) popupMergeBoost->Hide();
  BlurOff(this);
  Pause(bPause);
}

void UIManager_Ingame::HideTimeRewindEntry() {
  if (popupTimeRewind) popupTimeRewind->Hide();
  Pause(false);
}

void UIManager_Ingame::ShowTimeRewind() {
  ++timeRewindOffers;
  if (popupTimeRewind) popupTimeRewind->Show();
  if (ModuleBlurPanel* b = Blur(this)) b->SetBlurPanel(true, nullptr)->SetDuration(0.5f);
  TimeScaleManager::Pause();
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideTimeRewindEntry));
}

void UIManager_Ingame::HideTimeRewind() {
  if (popupTimeRewind) popupTimeRewind->gameObject()->SetActive(false);
  BlurOff(this);
  Pause(false);
}

void UIManager_Ingame::ShowPause() {
  if (InResult()) return;
  if (ScenarioManager* s = ScenarioManager::instance(); s && s->NowTutorial()) return;
  if (BlockManager* blocks = BlockManager::instance()) blocks->CancelDrag();
  CancelDragAllBuyButton();
  if (popupPause) popupPause->Show(nullptr, 0.3f);
  Pause(true);
  ReportBattleEnd(result_pause);
}

void UIManager_Ingame::HidePause() {
  if (popupPause) popupPause->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::ShowTileEvent(TileBase* tile, const TileEventDataRow* row) {
  const ArtifactDataTable* artifacts = DataManager::artifactData();
  if (!row || !artifacts || !artifacts->Get(row->artifactId())) return;
  uibuild::PlaySfx("sfx_artifact_found");
  Record(tileEventIds, row->id());
  if (!popupArtifact) return;
  popupArtifact->SetInfo(tile, row);
  popupArtifact->Show(nullptr, 0.3f);
  TimeScaleManager::Pause();
}

void UIManager_Ingame::ShowArtifactEvent(TileBase* tile, const ArtifactDataRow* row) {
  ShowArtifactEvent(tile ? tile->transform()->position() : engine::Vector3{}, row);
}

void UIManager_Ingame::ShowArtifactEvent(engine::Vector3 position, const ArtifactDataRow* row) {
  if (!row) return;
  ++artifactEvents;
  if (!popupArtifact) {
    // No popup to show: it is closed at once, so the artifact is acquired now.
    battleui::AcquireArtifact(row);
    if (ArtifactManager* artifacts = ArtifactManager::instance()) artifacts->ShowArtifactInfo();
    return;
  }
  artifactPopupQueue.emplace_back(position, row);
  if (artifactPopupQueue.size() == 1) artifactQueue_ = StartCoroutine(CoArtifactQueue());
}

engine::Routine UIManager_Ingame::CoArtifactQueue() {
  while (!artifactPopupQueue.empty()) {
    if (popupArtifact && !popupArtifact->isShow()) {
      TimeScaleManager::Pause();
      auto [position, row] = artifactPopupQueue.front();
      artifactPopupQueue.pop_front();
      popupArtifact->SetInfo(position, row);
      popupArtifact->Show(nullptr, 0.3f);
    } else if (!popupArtifact) {
      artifactPopupQueue.clear();
      break;
    }
    co_await engine::NextFrame{};
  }
  artifactQueue_.Reset();
}

void UIManager_Ingame::HideTileEvent() {
  if (popupArtifact) popupArtifact->Hide(nullptr, 0.2f);
  Pause(false);
}

void UIManager_Ingame::HideTraderEntry() {
  if (popupTrader) popupTrader->Hide();
  Pause(false);
}

void UIManager_Ingame::ShowPopupTrader() {
  if (popupTrader) popupTrader->Show();
  TimeScaleManager::Pause();
  CommandManager::Push(engine::Delegate<>::Bind(this, &UIManager_Ingame::HideTraderEntry));
}

void UIManager_Ingame::HidePopupTrader() {
  CommandManager::Pop();
  if (popupTrader) popupTrader->Hide();
  Pause(false);
}

void UIManager_Ingame::ShowGiveUp(std::function<void()> no, std::function<void()> yes) {
  StaticCanvasManager::ShowGiveupPopup(std::move(no), std::move(yes));
  TimeScaleManager::Pause();
}

void UIManager_Ingame::HideGiveUp() { Pause(bPause); }

void UIManager_Ingame::ShowGameOver() {
  resultShown = true;
  ++resultCount;
  const GameMode mode = Global::currentGameMode;
  if (mode == GameMode::Stage || mode == GameMode::Event || mode == GameMode::Endless) {
    const GameManager* gm = GameManager::instance();
    ReportBattleEnd(gm && gm->isClear ? result_win : result_lose);
  }
  if (SoundManager* sound = SoundManager::instance.Get()) sound->StopBgm(FadeType::Default, 1.0f);
  if (panelGameOver) panelGameOver->Show();
  StaticCanvasManager::ShowQuestNoti();
  BlurOn(this, nullptr);
}

void UIManager_Ingame::ShowEndlessResult(int32_t wave, int32_t lootScore) {
  endlessResultShown = true;
  ++resultCount;
  endlessResultWave = wave;
  endlessResultLootScore = lootScore;
  ReportBattleEnd(result_lose);
  if (panelEndlessResult) panelEndlessResult->Show(wave, lootScore);
  StaticCanvasManager::ShowQuestNoti();
  BlurOn(this, nullptr);
}

void UIManager_Ingame::ShowBlockDetail(BlockActor* block) {
  if (blockDetail) blockDetail->Show(block);
}

void UIManager_Ingame::ShowPopupEvent(std::function<void()> action) {
  popupEventQueue.push_back(std::move(action));
  if (showPopupProcess) StopCoroutine(showPopupProcess);
  showPopupProcess = StartCoroutine(CoPopupEvent());
}

void UIManager_Ingame::ShowPopupEvent() {
  if (popupEventQueue.empty()) return;
  std::function<void()> action = std::move(popupEventQueue.front());
  popupEventQueue.pop_front();
  if (action) action();
}

engine::Routine UIManager_Ingame::CoPopupEvent() {
  co_await engine::NextFrame{};
  showPopupProcess.Reset();
  ShowPopupEvent();
}

PopupBase* UIManager_Ingame::ShowPopup(const std::string& templatePath) {
  engine::GameObject* go = engine::Templates::Instantiate(templatePath, transform());
  PopupBase* popup = go ? go->GetComponent<PopupBase>() : nullptr;
  if (popup) popup->Show(nullptr, 0.3f);
  return popup;
}

// ---- buttons ----

void UIManager_Ingame::OnClick_GiveUp() {
  engine::Ref<UIManager_Ingame> self(this);
  ShowGiveUp(
      [self] {
        if (self) self->Pause(self->bPause);
      },
      [self] {
        UIManager_Ingame* s = self.Get();
        if (const UserIngameData* snapshot = UserDataManager::LoadUserIngameData();
            snapshot && snapshot->gameMode == static_cast<int32_t>(GameMode::Endless)) {
          if (UserData* u = UserDataManager::userData()) {
            u->endlessModeTime = Infra::serverTime().AddSeconds(ConfigData::endlessModeRepairTime);
            UserDataManager::SaveUserData(true);
          }
        }
        UserDataManager::DeleteIngameData();
        UserDataManager::ClearCachedRewardData();
        ReportBattleEnd(result_give_up);
        // A battle given up ends as a lost one: the defeat plays and its result follows.
        if (s) s->HidePause();
        if (GameManager* gm = GameManager::instance()) gm->GameOver();
      });
}

void UIManager_Ingame::OnClick_Home() {
  StaticCanvasManager::SetSceneChangerMaterial(nullptr);
  StaticCanvasManager::SetSceneChangeColor(engine::Color::black());
  StaticCanvasManager::SceneChange(SceneType::Home, 0.5f, false);
  if (SoundManager* sound = SoundManager::instance.Get()) sound->EndLoop("sfx_blizzard_loop", 0.0f);
  uibuild::PlaySfx("sfx_bubble");
}

void UIManager_Ingame::OnClick_Replay() {
  StaticCanvasManager::SetSceneChangerMaterial(nullptr);
  StaticCanvasManager::SetSceneChangeColor(engine::Color::black());
  StaticCanvasManager::SceneChange(SceneType::Ingame, 0.5f, false);
  uibuild::PlaySfx("sfx_bubble");
}

void UIManager_Ingame::OnClick_ChangeTempo() {
  GameManager* gm = GameManager::instance();
  if (!gm) return;
  gm->SetGameTempoIndex(GameManager::gameTempoIndex + 1);
  uibuild::PlaySfx("sfx_bubble");
  static constexpr HapticTypes kByIndex[] = {HapticTypes::LightImpact, HapticTypes::MediumImpact,
                                             HapticTypes::HeavyImpact};
  const int32_t i = std::clamp(GameManager::gameTempoIndex, 0, 2);
  HapticWrapper::Haptic(kByIndex[i]);
}

// ---- what the battle core writes ----

void UIManager_Ingame::SetMoney(int32_t value, bool atCap) {
  moneyValue = value;
  moneyAtCap = atCap;
  UINumberText* m = money.Get();
  if (!m) return;
  if (m->gameObject()->activeInHierarchy())
    m->UpdateInfo(value);
  else
    m->SetNumberText(value);
  if (atCap)
    m->ColorImpact(engine::Color(1, 0.2f, 0.2f, 1), engine::Color(1, 0.75f, 0.2f, 1), 0.5f);
  else if (m->text)
    m->text->SetColor(engine::Color::white());
}

namespace {
void ShowCount(UINumberText* n, int32_t value) {
  if (!n) return;
  n->gameObject()->SetActive(value > 0);
  n->SetNumberText(value);
}
}  // namespace

void UIManager_Ingame::SetBlessCount(int32_t value) {
  blessCountValue = value;
  ShowCount(blessCount.Get(), value);
}

void UIManager_Ingame::SetTileOpenCount(int32_t value) {
  tileOpenCountValue = value;
  ShowCount(tileOpenCount.Get(), value);
}

void UIManager_Ingame::SetWaveText(const std::string& text) {
  waveText = text;
  if (txtWave) txtWave->SetText(text);
}

void UIManager_Ingame::SetLifeText(const std::string& text) {
  lifeText = text;
  if (txtLife) txtLife->SetText(text);
}

void UIManager_Ingame::SetLootScoreText(const std::string& text) {
  lootScoreText = text;
  if (txtLootScore) txtLootScore->SetText(text);
}

void UIManager_Ingame::SetTempo(const engine::Sprite& icon, const std::string& text) {
  tempoText = text;
  if (imgTempoIcon) imgTempoIcon->SetSprite(icon);
  if (txtTempo) txtTempo->SetText(text);
}

void UIManager_Ingame::SetLifeVisible(bool visible) {
  lifeVisible = visible;
  if (goLife) goLife->SetActive(visible);
}

void UIManager_Ingame::SetPauseVisible(bool visible) {
  pauseVisible = visible;
  if (goPause) goPause->SetActive(visible);
}

void UIManager_Ingame::SetCommanderSkillVisible(bool visible) {
  commanderSkillVisible = visible;
  if (btnCommanderSkill) btnCommanderSkill->gameObject()->SetActive(visible);
}

// ---- analytics ----

void UIManager_Ingame::ReportBattleEnd(int32_t result) {
  std::string type;
  int32_t chapter = 0;
  int32_t level = 0;
  bool passed = false;
  switch (Global::currentGameMode) {
    case GameMode::Stage:
      type = "休闲模式";
      if (const UserStageData* s = Global::currentStage) {
        chapter = s->id;
        level = s->level;
        passed = s->IsPassedCurrentLevel();
      }
      break;
    case GameMode::Event:
      type = "挑战模式";
      if (const UserEventStageData* e = Global::currentEventStage) {
        chapter = e->id;
        level = e->selectLevel;
        passed = e->IsPassedCurrentLevel();
      }
      break;
    case GameMode::Endless: type = "无尽模式"; break;
    default: return;
  }
  const GameManager* gm = GameManager::instance();
  UserData* u = UserDataManager::userData();
  std::vector<int32_t> deck = u ? u->currentDeck() : std::vector<int32_t>{};
  std::optional<BattleCommander> commander;
  if (const UserCommanderData* c = u ? u->currentCommanderData() : nullptr) commander = BattleCommander{c->id, c->level, c->equip};
  PelorinReporter::ReportBattleEnd(type, chapter, level, gm ? gm->Wave() : 0, result, passed,
                                   gm ? numeric::TruncToInt32(gm->TimeSinceBattleStart()) : 0, deck, commander);
}

// ---- the battle core's view calls on the widgets ----

std::optional<engine::Vector3> UIManager_Ingame::MoneyCounterWorldPosition() const {
  if (!money) return std::nullopt;
  return battleui::WorldOf(uibuild::RectOf(money.Get()));
}

void UIManager_Ingame::ShowArtifactEffect(const std::string& effectTemplate, int32_t artifactId, engine::Vector3 position) {
  if (effectTemplate.empty() || !engine::Templates::Has(effectTemplate)) return;
  engine::GameObject* go = engine::SpawnPool::Spawn(engine::Templates::Get(effectTemplate), transform());
  if (!go) return;
  if (ImageTween* tween = go->GetComponent<ImageTween>())
    MyUtill::SetSprite(tween->image(), Assets::GetArtifactSprite(artifactId), true);
  go->transform()->SetPosition({position.x, position.y, 0.0f});
}

void UIManager_Ingame::HideBlockDetail() {
  if (blockDetail) blockDetail->Hide();
}

void UIManager_Ingame::SetTraderOffer(const std::vector<int32_t>& artifactIds, bool reset) {
  if (popupTrader) popupTrader->SetData(artifactIds, reset);
}

bool UIManager_Ingame::IsBoardCovered() const {
  if (blurPanel && blurPanel->activeSelf()) return true;
  if (popupTrader && popupTrader->isShow) return true;
  return popupArtifact && popupArtifact->isShow();
}

void UIManager_Ingame::ShowWaveSkip() {
  if (waveSkip) waveSkip->Show();
}

void UIManager_Ingame::HideWaveSkip() {
  if (waveSkip) waveSkip->Hide();
}

void UIManager_Ingame::SetWaveSkipState(bool startable) {
  if (waveSkip) waveSkip->SetState(startable);
}

engine::Vector3 UIManager_Ingame::WaveSkipPosition() const {
  return waveSkip ? waveSkip->position : engine::Vector3::zero();
}

void UIManager_Ingame::ShowFloatingTile() {
  if (floatingTile) floatingTile->Show();
}

void UIManager_Ingame::HideFloatingTile() {
  if (floatingTile) floatingTile->Hide();
}

void UIManager_Ingame::ShowSellGroup(BlockActor* block) {
  if (sellGroup) sellGroup->Show(block);
}

void UIManager_Ingame::HideSellGroup() {
  if (sellGroup) sellGroup->Hide();
}

bool UIManager_Ingame::SellGroupContains(float worldX, float worldY) const {
  return sellGroup && sellGroup->Contain(worldX, worldY);
}

void UIManager_Ingame::SellGroupImpact(BlockActor* block) {
  if (sellGroup) sellGroup->Impact(block);
}

void UIManager_Ingame::SellGroupEmpty() {
  if (sellGroup) sellGroup->Empty();
}

void UIManager_Ingame::InitCommanderSkill(const CommanderActiveData* activeData, std::function<void()> onClick) {
  if (!btnCommanderSkill) return;
  btnCommanderSkill->SetInfo(activeData);
  btnCommanderSkill->onClickSkill = std::move(onClick);
}

void UIManager_Ingame::CommanderSkillCounterChanged(ActiveSkillSlot* slot) {
  if (btnCommanderSkill) btnCommanderSkill->OnChangeCount(slot);
}

void UIManager_Ingame::SetCommanderInfo(const UserCommanderData* data) {
  if (commanderInfo) commanderInfo->SetInfo(data);
}

void UIManager_Ingame::ShowCommanderInfoEffect() {
  if (commanderInfo) commanderInfo->ShowEffect();
}
