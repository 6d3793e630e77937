/*
 * Shows a popup that offers a reward for watching an ad, and runs the caller's callback once the
 * ad is accepted as watched. SetInfo has to come before Show, because it stores the ad type that
 * picks the texts, picture group, animation and ad request. Confirming puts up the loading cover
 * and calls the ad service, whose answer comes back to OnAdResult; that closes the popup, runs the
 * callback and saves. Hiding stops the repeating animation at once but keeps the picture until the
 * hide has finished.
 */
#include "game/shell_ui/popup_ad_confirm.h"

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/module_text.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/services/command_manager.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/popup_frame.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace {
// Sequences are made and tweens killed by Transform, so both go through this one upcast.
engine::Transform* T(ui::RectTransform* rt) { return static_cast<engine::Transform*>(rt); }
}  // namespace

// Gives the text ids and report labels of an ad type. On false, out is left untouched, so callers
// test the result before reading it.
bool PopupAdConfirm::OfferOf(AdType type, Offer& out) {
  switch (type) {
    case AdType::EndlessModeEnter: out = {1275, 1276, "内容_获得无尽模式机会", "内容"}; return true;
    case AdType::LootboxSlot: out = {1273, 1274, "养成_同时开启多个送货", "养成"}; return true;
    case AdType::BuildingSlot: out = {1271, 1272, "养成_同时升级多个建筑", "养成"}; return true;
    default: return false;
  }
}

engine::GameObject* PopupAdConfirm::GroupOf(AdType type) const {
  switch (type) {
    case AdType::EndlessModeEnter: return goEndlessModeEnter.Get();
    case AdType::LootboxSlot: return goLootboxSlot.Get();
    case AdType::BuildingSlot: return goBuildingSlot.Get();
    default: return nullptr;
  }
}

void PopupAdConfirm::SetInfo(AdType type, std::function<void()> callback) {
  cachedAdType = type;
  Offer offer;
  if (OfferOf(type, offer)) {
    goCurrentDirection = GroupOf(type);
    ModuleText::Set(txtTitle.Get(), offer.titleId);
    ModuleText::Set(txtDesc.Get(), offer.descId);
    PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, offer.position, offer.positionType);
  } else {
    engine::Debug::LogWarning("PopupAdConfirm: no offer for " + std::string(EnumName(type)));
  }
  // Build leaves the groups inactive; this turns on the chosen one, and the end of Hide turns it
  // off again.
  if (engine::GameObject* g = goCurrentDirection.Get()) g->SetActive(true);
  onConfirm = std::move(callback);
}

void PopupAdConfirm::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  // A loop left from an earlier Show is stopped first, or two would restart the same tweens side
  // by side.
  StopCoroutine(process);
  process.Reset();
  animationStarts = 0;
  // The repeat time equals the length of one round: 0.2 + 0.2 = 0.4 seconds for the endless mode
  // scene and 0.25 + 0.25 = 0.5 for the building scene. The lootbox scene plays once.
  switch (cachedAdType) {
    case AdType::EndlessModeEnter: process = StartCoroutine(CoRepeat(0.4f)); break;
    case AdType::BuildingSlot: process = StartCoroutine(CoRepeat(0.5f)); break;
    case AdType::LootboxSlot: PlayAnimation(); break;
    default: break;
  }
}

// Has no end of its own; Show and Hide stop it through process.
engine::Routine PopupAdConfirm::CoRepeat(float every) {
  while (true) {
    PlayAnimation();
    co_await engine::WaitForSeconds(every);
  }
}

void PopupAdConfirm::PlayAnimation() {
  ++animationStarts;
  switch (cachedAdType) {
    case AdType::BuildingSlot:
      if (ui::RectTransform* c = rtCarpenter.Get()) {
        auto seq = Tweens::MakeSequence(T(c));
        seq.Append(Tweens::ScaleY(c, 0.925f, 0.25f).SetEase(Ease::InOutSine));
        seq.Append(Tweens::ScaleY(c, 1.075f, 0.25f).SetEase(Ease::InOutSine));
      }
      if (ui::RectTransform* h = rtHammer.Get()) {
        // Starts at -20 degrees, so that the swing to 20 and back covers the same arc on each
        // repeat.
        h->SetLocalEulerAngles({0, 0, -20});
        auto seq = Tweens::MakeSequence(T(h));
        seq.Append(Tweens::LocalRotate(h, {0, 0, 20}, 0.25f).SetEase(Ease::InOutBack));
        seq.Append(Tweens::LocalRotate(h, {0, 0, -20}, 0.25f).SetEase(Ease::Linear));
      }
      break;
    case AdType::EndlessModeEnter: {
      if (ui::RectTransform* a = rtAngerPeople.Get()) {
        auto seq = Tweens::MakeSequence(T(a));
        seq.Append(Tweens::ScaleY(a, 0.905f, 0.2f).SetEase(Ease::InOutSine));
        seq.Append(Tweens::ScaleY(a, 1.095f, 0.2f).SetEase(Ease::InOutSine));
      }
      // Delay and duration add up to 0.4 seconds for each puff (0.1 + 0.3, 0.3 + 0.1, 0.2 + 0.2),
      // so they start apart but end together, in time with the repeat. The x scale of -1 mirrors
      // the third one.
      struct Puff {
        ui::RectTransform* rt;
        engine::Vector2 from, to;
        float duration, delay;
        engine::Vector3 scale;
      } puffs[] = {{rtSteam1.Get(), {31, 370}, {15, 381}, 0.3f, 0.1f, {1, 1, 1}},
                   {rtSteam2.Get(), {156, 400}, {156, 427}, 0.1f, 0.3f, {1, 1, 1}},
                   {rtSteam3.Get(), {281, 368}, {301, 389}, 0.2f, 0.2f, {-1, 1, 1}}};
      for (const Puff& p : puffs) {
        if (!p.rt) continue;
        // Each round puts the puff back at its start with no size, which hides it until its delay
        // has passed.
        p.rt->SetLocalPosition({p.from.x, p.from.y, p.rt->localPosition().z});
        p.rt->SetLocalScale({0, 0, 1});
        Tweens::LocalMove(p.rt, {p.to.x, p.to.y, p.rt->localPosition().z}, p.duration).SetDelay(p.delay).SetEase(Ease::OutQuart);
        Tweens::Scale(p.rt, p.scale, p.duration).SetDelay(p.delay).SetEase(Ease::OutCirc);
      }
      break;
    }
    case AdType::LootboxSlot: {
      ui::RectTransform* carriage = rtCarriage.Get();
      ui::RectTransform* sparkle = rtSparkle.Get();
      ui::RectTransform* horse = rtHorseMan.Get();
      // Delayed tweens from an earlier opening could still be waiting and would pull the parts
      // away from the start positions set below.
      for (ui::RectTransform* r : {carriage, sparkle, horse})
        if (r) Tweens::Kill(T(r));
      if (carriage) {
        carriage->SetLocalPosition({-93, -117, carriage->localPosition().z});
        // The carriage rises from 0.4 to 0.8 seconds, and the horseman follows 0.1 later, from 0.5
        // to 0.9.
        Tweens::LocalMoveY(carriage, 125, 0.4f).SetDelay(0.4f).SetEase(Ease::OutBack);
      }
      if (horse) {
        horse->SetLocalPosition({149, -117, horse->localPosition().z});
        Tweens::LocalMoveY(horse, 122, 0.4f).SetDelay(0.5f).SetEase(Ease::OutBack);
      }
      if (sparkle) {
        sparkle->SetLocalScale({0, 0, 1});
        sparkle->SetLocalEulerAngles({0, 0, 0});
        auto seq = Tweens::MakeSequence(T(sparkle));
        // The sparkle waits until the carriage is up at 0.8 seconds, then grows and shrinks for
        // 0.2 each. The separate quarter turn has the same delay and lasts 0.4, so it spans both.
        seq.AppendInterval(0.8f);
        seq.Append(Tweens::Scale(sparkle, 1.0f, 0.2f).SetEase(Ease::InOutSine));
        seq.Append(Tweens::Scale(sparkle, 0.0f, 0.2f).SetEase(Ease::InOutSine));
        Tweens::LocalRotate(sparkle, {0, 0, 90}, 0.4f).SetDelay(0.8f).SetEase(Ease::InOutSine);
      }
      break;
    }
    default: break;
  }
}

void PopupAdConfirm::Hide(Callback completeEvent, float duration) {
  engine::Ref<PopupAdConfirm> self(this);
  PopupBase::Hide(
      [self, completeEvent] {
        // The caller's callback runs first and may destroy the popup, so the reference is read
        // after it.
        if (completeEvent) completeEvent();
        PopupAdConfirm* p = self.Get();
        if (!p) return;
        if (engine::GameObject* g = p->goCurrentDirection.Get()) g->SetActive(false);
        if (ui::Image* deco = p->imgDeco.Get()) deco->gameObject()->SetActive(false);
      },
      duration);
  // Runs right after the hide begins, so no new animation round starts while the popup is closing.
  StopCoroutine(process);
  process.Reset();
}

void PopupAdConfirm::OnClick_Confirm() {
  Offer offer;
  if (OfferOf(cachedAdType, offer)) {
    PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, offer.position, offer.positionType);
    PelorinReporter::SetReportAd(offer.position, offer.positionType);
  }
  StaticCanvasManager::SetLoading(true);
  IAdShower* ads = AdWrapper::Inst();
  engine::Ref<PopupAdConfirm> self(this);
  // Ends the loading cover itself when the popup is gone, since OnAdResult can no longer run then.
  auto handler = [self](bool isRewarded) {
    if (PopupAdConfirm* p = self.Get()) {
      p->OnAdResult(isRewarded);
    } else {
      StaticCanvasManager::SetLoading(false);
    }
  };
  // A missing ad service takes the same path as an ad that was not rewarded.
  if (!ads) {
    engine::Debug::LogError("PopupAdConfirm: no ad service");
    handler(false);
    return;
  }
  ads->ShowAd(cachedAdType, handler);
}

// If AdAnswered returns false, the popup stays open with its callback kept, so the player can
// confirm again. Otherwise the view is counted and the popup taken off the stack before the
// callback, so a popup opened by the callback is not the one popped.
void PopupAdConfirm::OnAdResult(bool isRewarded) {
  if (!PurchaseManager::AdAnswered(isRewarded)) return;
  PurchaseManager::CountAdView();
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
  // A second answer (a service that calls back twice) pays nothing more.
  std::function<void()> action = std::move(onConfirm);
  // A moved-from std::function has no guaranteed state, so it is emptied explicitly.
  onConfirm = nullptr;
  if (action) action();
  // Saved after the callback so that its changes to the profile are included.
  UserDataManager::SaveUserData();
}

// Leaves without running the callback, which stays stored until the next SetInfo replaces it.
void PopupAdConfirm::OnClick_Close() {
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
}

// Builds the frame, one picture group for each ad type and the buttons. The title comes from the
// frame if its body has one.
PopupAdConfirm* PopupAdConfirm::Build(engine::Transform* parent) {
  PopupAdConfirm* p = popupframe::Build<PopupAdConfirm>(parent, "PopupAdConfirm", "");
  engine::Transform* body = p->rtBody->transform();
  if (engine::Transform* head = body->Find("txtTitle")) p->txtTitle = head->gameObject()->GetComponent<ui::Text>();
  p->txtDesc = uibuild::AddText(uibuild::Node("txtDesc", body, {540, 160}, {0, 150}), 28);
  engine::GameObject* deco = uibuild::Node("imgDeco", body, {300, 200}, {0, -40});
  p->imgDeco = uibuild::AddImage(deco, engine::Color(1, 1, 1, 0.2f));
  auto group = [&](const char* name) {
    engine::GameObject* g = uibuild::Node(name, body, {400, 260}, {0, -40});
    g->SetActive(false);
    return g;
  };
  auto part = [](engine::GameObject* g, const char* name, engine::Vector2 pos) {
    return uibuild::RectOf(uibuild::Node(name, g->transform(), {60, 60}, pos));
  };
  engine::GameObject* building = group("goBuildingSlot");
  p->goBuildingSlot = building;
  p->rtCarpenter = part(building, "rtCarpenter", {-40, 0});
  p->rtHammer = part(building, "rtHammer", {40, 20});
  engine::GameObject* endless = group("goEndlessModeEnter");
  p->goEndlessModeEnter = endless;
  p->rtAngerPeople = part(endless, "rtAngerPeople", {0, -40});
  // The steam parts are placed where PlayAnimation starts them, as are the carriage and horseman
  // below; change both places together.
  p->rtSteam1 = part(endless, "rtSteam1", {31, 370});
  p->rtSteam2 = part(endless, "rtSteam2", {156, 400});
  p->rtSteam3 = part(endless, "rtSteam3", {281, 368});
  engine::GameObject* loot = group("goLootboxSlot");
  p->goLootboxSlot = loot;
  p->rtCarriage = part(loot, "rtCarriage", {-93, -117});
  p->rtHorseMan = part(loot, "rtHorseMan", {149, -117});
  p->rtSparkle = part(loot, "rtSparkle", {0, 60});
  engine::GameObject* watch = uibuild::Node("btnConfirm", body, {260, 90}, {0, -280});
  uibuild::AddImage(watch, engine::Color(0.3f, 0.6f, 0.3f, 1), true);
  uibuild::AddButton(watch, engine::Delegate<>::Bind(p, &PopupAdConfirm::OnClick_Confirm));
  uibuild::AddText(uibuild::Fill("txt", watch->transform()), 30)->SetText("AD");
  if (ui::Button* close = popupframe::CloseButton(p))
    close->onClick += engine::Delegate<>::Bind(p, &PopupAdConfirm::OnClick_Close);
  return p;
}
