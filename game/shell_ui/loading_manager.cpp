/*
 * Runs the loading screen shown on the way to another scene. Start dresses it at random, by
 * picking characters, day or night and a tip, then starts three coroutines side by side: the
 * swaying characters, the sky, and the wait that ends in a change to the scene StaticCanvasManager
 * holds as target. Build assembles the objects and fills the references Start relies on. When user
 * data is not initialised, Start goes no further than a jump to the Init scene.
 */
#include "game/shell_ui/loading_manager.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/sound_manager.h"
#include "game/player/user_data_manager.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;
using engine::Tweens;

void LoadingNpcs::SetNpcImage(const engine::Sprite& sprite) {
  if (ui::Image* img = imgNpc.Get()) {
    img->SetSprite(sprite);
    img->SetNativeSize();
  }
}

// Build leaves this picture hidden; setting a sprite is what shows it, and Start does so only at
// night.
void LoadingNpcs::SetBBQImage(const engine::Sprite& sprite) {
  if (ui::Image* img = imgBBQ.Get()) {
    img->SetSprite(sprite);
    img->SetNativeSize();
    img->gameObject()->SetActive(true);
  }
}

void LoadingNpcs::SetNpcShadow(bool isDaytime) {
  if (engine::GameObject* g = goShadowDay.Get()) g->SetActive(isDaytime);
  if (engine::GameObject* g = goShadowNight.Get()) g->SetActive(!isDaytime);
}

void LoadingCloudController::SetCloud(bool enable) {
  enableCloud = enable;
  // The two x ranges do not meet, so the clouds start at least 118 apart, one on each side of the
  // centre.
  if (ui::RectTransform* c = goCloud1.Get())
    c->SetAnchoredPosition({engine::Random::Range(-319.0f, -59.0f), engine::Random::Range(-155.0f, 155.0f)});
  if (ui::RectTransform* c = goCloud2.Get())
    c->SetAnchoredPosition({engine::Random::Range(59.0f, 319.0f), engine::Random::Range(-155.0f, 155.0f)});
  if (engine::GameObject* g = goCloudGroup.Get()) g->SetActive(enable);
}

void LoadingCloudController::Update() {
  if (!enableCloud) return;
  if (engine::GameObject* g = goCloudGroup.Get()) {
    engine::Vector3 p = g->transform()->localPosition();
    // Scaled by the frame time, so the group drifts 15 units a second at any frame rate.
    p.x += 15.0f * engine::Time::deltaTime();
    g->transform()->SetLocalPosition(p);
  }
}

SceneType LoadingManager::targetSceneType() { return StaticCanvasManager::targetSceneType(); }

// The upper end is excluded, so five slots show one to four characters. With no slots it still
// returns 1, which is why the second loop in Start also checks i < slots.
int32_t LoadingManager::RandomCount(int32_t slots) { return slots > 1 ? engine::Random::Range(1, slots) : 1; }

void LoadingManager::Start() {
  // Characters and tips come from the user data, so nothing below may run before it is
  // initialised.
  if (!UserDataManager::isInit()) {
    engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Init));
    return;
  }
  const int32_t slots = static_cast<int32_t>(npcList.size());
  randomCount = RandomCount(slots);
  // Shuffles the whole list by swapping the last open place with a random one at or before it; the
  // first randomCount characters then stand in random places.
  for (int32_t n = slots; n >= 2; --n) std::swap(npcList[static_cast<size_t>(n - 1)], npcList[static_cast<size_t>(engine::Random::Range(0, n))]);
  for (int32_t i = 0; i < slots; ++i) {
    LoadingNpcs* npc = npcList[static_cast<size_t>(i)].Get();
    if (!npc) continue;
    const bool shown = i < randomCount;
    npc->gameObject()->SetActive(shown);
    if (shown) npc->SetNpcImage(Assets::GetBlockUnitSprite(UserDataManager::GetRandomOwnBlockId(), 0));
  }
  bDaytime = engine::Random::value() < 0.5f;
  if (engine::GameObject* g = goNightMode.Get()) g->SetActive(!bDaytime);
  if (LoadingCloudController* c = cloudController.Get()) c->SetCloud(bDaytime);
  if (!bDaytime) {
    if (ui::Image* bg = imgTextAreaBg.Get()) bg->SetColor(nightTextAreaBgColor);
  }
  if (engine::GameObject* g = goBonfireParticle.Get()) g->SetActive(!bDaytime);
  if (engine::GameObject* g = goFlowers.Get()) g->SetActive(bDaytime);
  if (engine::GameObject* g = goMushrooms.Get()) g->SetActive(!bDaytime);
  // A second pass, since the tint, the second picture and the shadow depend on the day or night
  // drawn in between.
  for (int32_t i = 0; i < randomCount && i < slots; ++i) {
    LoadingNpcs* npc = npcList[static_cast<size_t>(i)].Get();
    if (!npc) continue;
    if (!bDaytime) {
      if (ui::Image* img = npc->imgNpc.Get()) img->SetColor(nightCharacterColor);
      const std::string key = std::string("UI/Loading/bg_bbq_") + kBbqNames[engine::Random::Range(0, 5)];
      npc->SetBBQImage(Assets::GetSprite(key));
    }
    npc->SetNpcShadow(bDaytime);
  }
  StartCoroutine(CoSway());
  ShowTip();
  StartCoroutine(CoSky());
  StartCoroutine(CoLoading());
  StaticCanvasManager::HideToast();
  if (SoundManager* s = SoundManager::instance.Get()) s->StopBgm(FadeType::Default, 1.0f);
}

// The last tip's id is passed in and replaced by the new one. When the table or the row is
// missing, the text with id 0 is asked for.
void LoadingManager::ShowTip() {
  cahcedTipId = UserDataManager::SelectRandomTip(targetSceneType(), cahcedTipId, true);
  const TipDataTable* table = DataManager::tipData();
  const TipDataRow* row = table ? table->Get(cahcedTipId) : nullptr;
  if (ui::Text* t = txtTip.Get()) t->SetText(ModuleText::Get(row ? row->desc() : 0));
}

// Has no end of its own: it lowers the sky offset by 0.015 a second and watches the Space key,
// which starts the loading scene over.
engine::Routine LoadingManager::CoSky() {
  while (true) {
    skyUvX -= 0.015f * engine::Time::deltaTime();
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Loading));
    co_await engine::NextFrame{};
  }
}

engine::Routine LoadingManager::CoLoading() {
  co_await engine::WaitForSeconds(ConfigData::loadingSceneDuration);
  // The change that brought the player here may still be running (a long fade): its end is
  // waited for, since a change asked for meanwhile would be ignored and strand the player here.
  auto idle = [] { return !StaticCanvasManager::ChangingNow(); };
  {
    engine::WaitUntil wait_(idle);
    co_await wait_;
  }
  // The target is read here, after both waits, so it is the one in force at this moment.
  StaticCanvasManager::SceneChange(targetSceneType(), 0.5f, true);
}

// One round lasts fAnimDuration: each character turns to 7 on one side and grows to 1.05 in height
// in the first half, then shrinks back in the second. The next round turns to the other side.
engine::Routine LoadingManager::CoSway() {
  while (true) {
    for (auto& ref : npcList) {
      LoadingNpcs* npc = ref.Get();
      if (!npc) continue;
      engine::Transform* t = npc->transform();
      t->SetLocalScale({1, 1, 1});
      Tweens::Rotate(t, {0, 0, movementSet ? -7.0f : 7.0f}, fAnimDuration);
      // The second half starts later, when the character may be gone, so the handler checks a Ref.
      engine::Ref<LoadingNpcs> self(npc);
      const float half = fAnimDuration * 0.5f;
      Tweens::Scale(t, engine::Vector3{1, 1.05f, 1}, half).OnComplete([self, half] {
        if (LoadingNpcs* n = self.Get()) Tweens::Scale(n->transform(), engine::Vector3{1, 1, 1}, half);
      });
    }
    movementSet = !movementSet;
    co_await engine::WaitForSeconds(fAnimDuration);
  }
}

engine::GameObject* LoadingManager::Build() {
  engine::GameObject* root = ui::CreateUIObject("LoadingManager", nullptr);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->SetReferenceResolution({720, 1280});
  engine::Transform* top = root->transform();
  engine::GameObject* sky = uibuild::Fill("rimgBgSky", top);
  auto* skyImage = sky->AddComponent<ui::RawImage>();
  skyImage->SetTextureName("UI/Loading/bg_sky");
  engine::GameObject* clouds = uibuild::Node("goCloudGroup", top, {720, 400}, {0, 300});
  engine::GameObject* cloud1 = uibuild::Node("goCloud1", clouds->transform(), {160, 80});
  engine::GameObject* cloud2 = uibuild::Node("goCloud2", clouds->transform(), {160, 80});
  uibuild::AddImage(cloud1, engine::Color(1, 1, 1, 0.8f));
  uibuild::AddImage(cloud2, engine::Color(1, 1, 1, 0.8f));
  engine::GameObject* flowers = uibuild::Node("goFlowers", top, {720, 80}, {0, -250});
  engine::GameObject* mushrooms = uibuild::Node("goMushrooms", top, {720, 80}, {0, -250});
  engine::GameObject* bonfire = uibuild::Node("goBonfireParticle", top, {80, 80}, {0, -150});
  std::vector<engine::Ref<LoadingNpcs>> npcs;
  for (int i = 0; i < 5; ++i) {
    // Five slots 120 apart around the centre: x runs -240, -120, 0, 120, 240.
    engine::GameObject* slot = uibuild::Node("npc" + std::to_string(i), top, {120, 120}, {-240.0f + 120.0f * i, -120});
    auto* npc = slot->AddComponent<LoadingNpcs>();
    npc->rtBody = uibuild::RectOf(slot);
    npc->imgNpc = uibuild::AddImage(uibuild::Fill("imgNpc", slot->transform()));
    engine::GameObject* bbq = uibuild::Node("imgBBQ", slot->transform(), {60, 60}, {40, -30});
    npc->imgBBQ = uibuild::AddImage(bbq);
    bbq->SetActive(false);
    npc->goShadowDay = uibuild::Node("goShadowDay", slot->transform(), {100, 20}, {0, -60});
    npc->goShadowNight = uibuild::Node("goShadowNight", slot->transform(), {100, 20}, {0, -60});
    npcs.emplace_back(npc);
  }
  // Created after the characters and before the tip box, so the dark layer comes between them in
  // the sibling order.
  engine::GameObject* night = uibuild::Fill("goNightMode", top);
  uibuild::AddImage(night, engine::Color(0, 0, 0.2f, 0.35f));
  engine::GameObject* tipBox = uibuild::Node("imgTextAreaBg", top, {640, 140}, {0, -450});
  ui::Image* tipBg = uibuild::AddImage(tipBox, engine::Color(0, 0, 0, 0.5f));
  ui::Text* tip = uibuild::AddText(uibuild::Fill("txtTip", tipBox->transform()), 26);

  auto* cloudsCtl = root->AddComponent<LoadingCloudController>();
  cloudsCtl->goCloudGroup = clouds;
  cloudsCtl->goCloud1 = uibuild::RectOf(cloud1);
  cloudsCtl->goCloud2 = uibuild::RectOf(cloud2);
  // The references have to be filled before Start runs, as it reads npcList and the rest and skips
  // whatever is null.
  auto* m = root->AddComponent<LoadingManager>();
  m->npcList = npcs;
  m->imgTextAreaBg = tipBg;
  m->goNightMode = night;
  m->goBonfireParticle = bonfire;
  m->rimgBgSky = skyImage;
  m->txtTip = tip;
  m->goFlowers = flowers;
  m->goMushrooms = mushrooms;
  m->cloudController = cloudsCtl;
  return root;
}
