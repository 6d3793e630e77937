// The battle screen's messages, banners and effects: toasts, the message box, talk bubbles, new-block
// notices, the wave and artifact banners, gain, damage and ability numbers, the castle flash, the
// farmer and war-goddess icons and the artifact effects.
#include "game/battle_ui/ui_manager_ingame.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/hud_notices.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/economy_ui/ui_item_event_goal.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/framework/presentation_random.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/module_gain_effect.h"
#include "game/ui_kit/toast_popup.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_effects.h"
#include "game/ui_kit/ui_item_message_box.h"
#include "game/units/block_actor.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace {

// A banner's pass, in real time: it fades in rising from y[0] to y[1] (0.3 s), drifts to y[2] over
// `hold` seconds, then rises to y[3] fading out (0.3 s) and deactivates.
void PlayBanner(ui::RectTransform* rt, ui::CanvasGroup* cg, std::array<float, 4> y, float hold) {
  // A new pass must first end the one in progress, or the old steps would go on moving the banner.
  // The position and the fade are separate tweens with separate targets, so each is killed by its
  // own.
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  if (cg) {
    // The fade out is what switches the object off at its end. One left over from an earlier pass
    // would hide the new banner halfway.
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
    UiTweens::Fade(cg, 1.0f, 0.3f).SetUpdate(true);
  }
  rt->SetAnchoredPosition({0, y[0]});
  // The later steps run seconds after this call returns, so they hold references that can be
  // tested and stop quietly if the banner has been destroyed by then.
  engine::Ref<ui::RectTransform> ref(rt);
  engine::Ref<ui::CanvasGroup> group(cg);
  // Each step starts the next from its completion. For the wave banner the height goes from 220 to
  // 260 in 0.3 s, to 290 over 2 s and to 330 in 0.3 s, 2.6 s in all.
  UiTweens::AnchorPosY(rt, y[1], 0.3f).SetEase(Ease::OutSine).SetUpdate(true).OnComplete([ref, group, y, hold] {
    ui::RectTransform* r = ref.Get();
    if (!r) return;
    UiTweens::AnchorPosY(r, y[2], hold).SetEase(Ease::Linear).SetUpdate(true).OnComplete([ref, group, y] {
      ui::RectTransform* r2 = ref.Get();
      if (!r2) return;
      UiTweens::AnchorPosY(r2, y[3], 0.3f).SetEase(Ease::InSine).SetUpdate(true);
      // With a group, the object is switched off when its fade ends. Without one there is nothing
      // to fade, so it goes off as soon as the hold is over and the last rise is not seen.
      if (ui::CanvasGroup* g = group.Get())
        UiTweens::Fade(g, 0.0f, 0.3f).SetUpdate(true).OnComplete([ref] {
          if (ref) ref->gameObject()->SetActive(false);
        });
      else
        r2->gameObject()->SetActive(false);
    });
  });
}

}  // namespace

// ---- messages, banners and effects ----

void UIManager_Ingame::ShowToast(int32_t textId) {
  // Only toasts shown by id are recorded in this list. The text then takes the same path as a free
  // text, so lastToastText is set for both.
  Record(toastIds, textId);
  ShowToastText(ModuleText::Get(textId));
}

void UIManager_Ingame::ShowToastText(const std::string& text) {
  // The text is kept before the widget is looked up, so it is right even when there is no toast to
  // show it.
  lastToastText = text;
  if (ToastPopup* t = toast.Get()) t->Show(text);
}

void UIManager_Ingame::ShowMessage(const std::string& text) {
  if (UIItemMessageBox* m = messageBox.Get()) {
    // The box is built inactive and has to be switched on before Show.
    m->gameObject()->SetActive(true);
    m->Show(text);
  }
}

void UIManager_Ingame::HideMessage() {
  // The flag tested is the box's own, so a box that was never shown, or is already off, is not
  // told to hide again.
  if (UIItemMessageBox* m = messageBox.Get(); m && m->gameObject()->activeSelf()) m->Hide(true);
}

void UIManager_Ingame::ShowTalkBox(BlockActor* target, const std::string& text, float duration) {
  if (blockTalkbox) blockTalkbox->Show(target, text, duration);
}

void UIManager_Ingame::ShowNewBlockNoti(UserBlockData* data) {
  GameManager* gm = GameManager::instance();
  // CheckBlockNoti has the last word on whether a block deserves a notice. Without a game manager
  // or data nothing is shown.
  if (!gm || !data || !gm->CheckBlockNoti(data)) return;
  if (newBlockNotiGroup) newBlockNotiGroup->Show(data);
}

void UIManager_Ingame::HideAllNewBlockNoti() {
  if (newBlockNotiGroup) newBlockNotiGroup->HideAll();
}

void UIManager_Ingame::WaveStart(const std::string& text, bool isRed) {
  // The text, the colour and the count are updated on every call, before the test for the banner
  // object, so they hold the last request even if nothing can be drawn.
  bannerText = text;
  bannerRed = isRed;
  ++banners;
  ui::RectTransform* rt = rtWaveStartGroup.Get();
  ui::CanvasGroup* cg = waveStartGroup.Get();
  if (!rt) return;
  rt->gameObject()->SetActive(true);
  if (txtWaveStart) txtWaveStart->SetText(text);
  if (imgWaveStart) imgWaveStart->SetSprite(Assets::GetSprite(isRed ? "UI/BG/ui_day_bg2" : "UI/BG/ui_day_bg"));
  PlayBanner(rt, cg, {220, 260, 290, 330}, 2.0f);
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
  // The keyword processor, when there is one, is the only writer of the label. Setting the text in
  // both ways would let one overwrite the other's result.
  if (KeywordProcessor* p = artifactInfoKeywordProcessor.Get())
    MyUtill::Set(p, text);
  else if (txtArifactInfo)
    txtArifactInfo->SetText(text);
  ui::CanvasGroup* cg = artifactInfoGroup.Get();
  PlayBanner(rt, cg, {330, 350, 365, 390}, 1.2f);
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
  // The number shown includes the silver bonus, cut down to a whole number: 15 silver with a
  // weight of 0.1 is 1.1 * 15 = 16.5 and shows 16. Zero and negative amounts are shown unchanged,
  // and without an environment the weight counts as 0. This changes the display only; no silver is
  // added here.
  if (silver > 0) shown = numeric::TruncToInt32((1.0f + (env ? env->SilverWeight : 0.0f)) * static_cast<float>(silver));
  static constexpr const char* kOffering[] = {"sfx_offering1", "sfx_offering2", "sfx_offering3"};
  uibuild::PlaySfx(kOffering[presentation_random::Range(0, 3)]);
  // A random shift of up to 0.2 each way keeps several gains at one spot from lying exactly on top
  // of each other.
  const float x = position.x + presentation_random::Range(-0.2f, 0.2f);
  const float y = position.y + presentation_random::Range(-0.2f, 0.2f);
  ShowGainEffect(Assets::GetIconSprite("silver"), shown, x, y, size);
}

void UIManager_Ingame::ShowGainEffect(const engine::Sprite& icon, int64_t value, float x, float y, float size) {
  ModuleGainEffect* g = gainEffect.Get();
  if (!g) return;
  // Callers pass a place in the battle world. It is converted for the effect's own rectangle here,
  // so the callers must not convert it beforehand.
  g->ShowGainEffect(icon, value, battleui::UiWorldOf({x, y, 0.0f}, uibuild::RectOf(g)), size);
}

void UIManager_Ingame::ShowGainEffect(CurrencyType type, int64_t value, float x, float y, float size) {
  ShowGainEffect(Assets::GetCurrencyIconSprite(type), value, x, y, size);
}

void UIManager_Ingame::ShowDamageEffect(int64_t damage, engine::Vector2 position) {
  const float x = position.x + presentation_random::Range(-0.2f, 0.2f);
  const float y = position.y + presentation_random::Range(-0.2f, 0.2f);
  // Damage uses the same floating numbers as the gains, told apart by the heart icon. The value is
  // shown as given, without any bonus.
  ShowGainEffect(Assets::GetIconSprite("heart_00"), damage, x, y, 1.0f);
}

void UIManager_Ingame::ShowAbilityEffect(engine::Vector2 position, const engine::Sprite& icon, BlockType type,
                                         float size) {
  if (abilityEffectList.empty()) return;
  // Takes the banners in turn: with six of them, index 7 uses 7 % 6 = 1, the second one. The list
  // was checked for being empty above, since a remainder by zero is undefined.
  const size_t i = static_cast<size_t>(abilityEffectIndex) % abilityEffectList.size();
  // The index goes back to 0 at the largest value instead of overflowing, which also keeps it from
  // ever being negative in the cast above. It moves on before the banner is tested, so an empty
  // slot costs one effect and does not block the next.
  abilityEffectIndex = abilityEffectIndex == INT32_MAX ? 0 : abilityEffectIndex + 1;
  UIEffectUseAbility* fx = abilityEffectList[i].Get();
  if (!fx) return;
  auto* space = dynamic_cast<ui::RectTransform*>(fx->transform()->parent());
  // The banner is placed in the space of its parent and not in its own, as its own position is
  // what Show sets. The 0.25 lifts it a little above the given point.
  const engine::Vector3 p = battleui::UiWorldOf({position.x, position.y + 0.25f, 0.0f}, space);
  fx->Show({p.x, p.y}, icon, type, size);
}

void UIManager_Ingame::ShowCastleHitEffect() {
  ++castleHits;
  ui::Image* img = imgCastleHitEffect.Get();
  if (!img) return;
  img->gameObject()->SetActive(true);
  // A second hit within 0.3 s restarts the flash at half red. Without the kill, the first fade's
  // completion would switch the image off during the second.
  Tweens::Kill(img);
  img->SetColor(engine::Color(1, 0, 0, 0.5f));
  engine::Ref<ui::Image> ref(img);
  UiTweens::Fade(img, 0.0f, 0.3f).SetUpdate(true).OnComplete([ref] {
    if (ref) ref->gameObject()->SetActive(false);
  });
}

void UIManager_Ingame::ShowStartFarmerIcon() {
  // The flag records what was asked for and is set even when the icon object does not exist.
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
  // The coroutine belongs to the screen and gets a reference to the bubble, so it can notice that
  // the bubble has gone.
  StartCoroutine(CoFarmerBubble(engine::Ref<engine::GameObject>(bubble->gameObject())));
}

engine::Routine UIManager_Ingame::CoFarmerBubble(engine::Ref<engine::GameObject> bubble) {
  // The wait is in real time, so the bubble closes after a second even while battle time is
  // stopped.
  co_await engine::WaitForSecondsRealtime(1.0f);
  if (bubble) bubble->SetActive(false);
}

void UIManager_Ingame::ShowWarGoddessADIcon() {
  warGoddessIcon = true;
  ui::RectTransform* rt = rtWarGoddess.Get();
  if (objWarGoddess) objWarGoddess->SetActive(true);
  if (!rt) return;
  // The icon lines up 20 below the portrait's body, read at each showing because the body may have
  // moved. Without a portrait it keeps its present height.
  const float y = commanderInfo && commanderInfo->rtBody ? commanderInfo->rtBody->anchoredPosition().y - 20.0f
                                                         : rt->anchoredPosition().y;
  // This also cancels a slide out still in progress, whose completion would otherwise switch off
  // the icon just shown.
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetAnchoredPosition({-50, y});
  UiTweens::AnchorPosX(rt, 50, 0.4f).SetEase(Ease::OutBack);
}

void UIManager_Ingame::HideWarGoddessADIcon() {
  warGoddessIcon = false;
  // An icon that is already off needs no slide. The flag above has been cleared in any case.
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

void UIManager_Ingame::ShowArtifactEffect(const std::string& effectTemplate, int32_t artifactId, engine::Vector3 position) {
  // An empty or unregistered template name is ignored, so an artifact without an effect needs no
  // check by the caller.
  if (effectTemplate.empty() || !engine::Templates::Has(effectTemplate)) return;
  engine::GameObject* go = engine::SpawnPool::Spawn(engine::Templates::Get(effectTemplate), transform());
  if (!go) return;
  // The object comes from a pool and may still show another artifact's picture, so the sprite is
  // set on each spawn. Templates without an ImageTween keep their own picture.
  if (ImageTween* tween = go->GetComponent<ImageTween>())
    MyUtill::SetSprite(tween->image(), Assets::GetArtifactSprite(artifactId), true);
  go->transform()->SetPosition({position.x, position.y, 0.0f});
}

