/*
 * Presents a building's new level in a popup that fades in and out. BuildContent creates the
 * widgets, SetInfo fills them for one building, Show opens the popup, and the OK button closes it
 * through Hide. The building's model travels through currentBuilding: SetInfo puts a copy there,
 * and either the next SetInfo or the end of the fade-out destroys it. The isShow flag makes
 * repeated calls to Show, Hide or the button do nothing.
 */
#include <memory>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"

#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/entry_popups.h"
#include "game/lobby/town/town_world.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/ui_build.h"

// The picture comes from the building pressed last while the texts come from b, so b has to be
// that same building for the two to agree. Null drops the old model and leaves the texts
// untouched.
void PopupBuildingLevelUp::SetInfo(UserBuildingData* b) {
  building = b;
  if (engine::GameObject* old = currentBuilding.Get()) engine::Object::Destroy(old);
  currentBuilding.Reset();
  if (!b) return;
  const BuildingInfoDataRow* info = b->infoData();
  const BuildingLevelDataRow* row = b->levelData();
  // The model of the building pressed last, or its town sprite.
  TownBuildingLevel* tiers = TownBuildingLevel::currentBuildingLevel.Get();
  // Without a pressed building or a level row there is no model, and the flat sprite is used
  // instead. Each branch also switches imgBuilding, because the popup is reused and the previous
  // building may have taken the other branch.
  engine::GameObject* copy = tiers && row ? tiers->GetUICurrentBuilding(row->tier()) : nullptr;
  if (copy) {
    if (engine::ui::Image* img = imgBuilding.Get()) img->gameObject()->SetActive(false);
    copy->SetLayer(5);
    if (engine::Transform* parent = trnBuildingParent.Get()) copy->transform()->SetParent(parent, false);
    copy->transform()->SetLocalPosition({0, 0, 0});
    copy->transform()->SetLocalScale({100, 100, 1});
    currentBuilding = copy;
  } else if (engine::ui::Image* img = imgBuilding.Get()) {
    img->gameObject()->SetActive(true);
    img->SetSprite(Assets::GetTownBuildingSprite(b));
    img->SetNativeSize();
  }
  // The frame's title names the building at its new level, as its menu does.
  if (engine::Transform* head = rtBody ? rtBody->transform()->Find("txtTitle") : nullptr)
    if (auto* t = head->gameObject()->GetComponent<engine::ui::Text>()) {
      const std::string name = info ? ModuleText::Get(info->name()) : std::string();
      // Level 3 reads "Lv3" and the name; level 0 shows the name alone.
      t->SetText(b->level != 0 ? textfmt::Format("Lv{0} {1}", b->level, name) : name);
    }
  if (engine::ui::Text* t = txtBuildingEffect.Get()) {
    const std::string value = ModuleText::GetBuildingEffectValueStr(b->id, row ? row->effectValue() : 0.0f);
    t->SetText(info ? textfmt::Format(ModuleText::GetBuildingEffectTextFormat(info->buildingEffectType), value) : value);
  }
  const bool top = info && b->level == info->maxLevel();
  if (engine::ui::Image* title = imgLevelTitle.Get()) title->SetSprite(Assets::GetSprite(top ? "UI/Text/ui_text_max_00" : "UI/Text/ui_text_level_00"));
  // A negative level counts as 0. Level 7 shows only the ones digit, level 12 shows 1 and 2. The
  // tens value is not split further, so the two pictures cover levels up to 99.
  const int32_t level = b->level < 0 ? 0 : b->level;
  if (engine::ui::Image* n = imgNum1.Get()) {
    n->SetSprite(Assets::GetNumberTextSprite(1, level % 10));
    n->SetNativeSize();
  }
  if (engine::ui::Image* n = imgNum10.Get()) {
    n->gameObject()->SetActive(level > 9);
    if (level > 9) {
      n->SetSprite(Assets::GetNumberTextSprite(1, level / 10));
      n->SetNativeSize();
    }
  }
}

// When the popup is already open this returns without calling completeEvent, so a caller must not
// wait for it in that case.
void PopupBuildingLevelUp::Show(Callback completeEvent, float) {
  if (isShow()) return;
  SetIsShow(true);
  if (onShow) onShow();
  gameObject()->SetActive(true);
  if (engine::ui::Image* bg = imgBg.Get()) bg->SetColor(engine::Color(0, 0, 0, 0.75f));
  if (engine::ui::RectTransform* body = rtBody.Get()) body->SetLocalScale({1, 1, 1});
  if (engine::ui::CanvasGroup* g = canvasGroup.Get()) {
    // A fade-out may still be running on the same group; it is stopped so that two tweens do not
    // drive the alpha at once.
    engine::Tweens::Kill(g);
    g->SetAlpha(0);
    g->SetBlocksRaycasts(true);
    engine::ui::UiTweens::Fade(g, 1.0f, 0.15f).SetUpdate(true).OnComplete([completeEvent] {
      if (completeEvent) completeEvent();
    });
  } else if (completeEvent) {
    completeEvent();
  }
  if (engine::Animator* a = anim.Get()) a->Play(kAppearState, -1, 0.0f);
}

void PopupBuildingLevelUp::Hide(Callback completeEvent, float) {
  if (!isShow()) return;
  SetIsShow(false);
  if (onHide) onHide();
  // The model is taken out of currentBuilding now but destroyed after the fade, so it stays
  // visible meanwhile, and a new one set by SetInfo is not the one destroyed.
  engine::Ref<engine::GameObject> model = currentBuilding;
  currentBuilding.Reset();
  // The top bar the opener hid comes back.
  if (UIManager_Outgame* m = UIManager_Outgame::instance()) {
    if (UIItemCurrency* c = m->currency.Get()) c->Show();
    if (UIItemPlayerLevel* l = m->playerLevel.Get()) l->Show();
  }
  engine::Ref<PopupBuildingLevelUp> self(this);
  // Runs at once without a canvas group, otherwise after the fade. The popup is put away before
  // completeEvent, so the callback finds it closed.
  auto done = [self, model, completeEvent] {
    if (engine::GameObject* g = model.Get()) engine::Object::Destroy(g);
    if (PopupBuildingLevelUp* p = self.Get()) p->PutAway();
    if (completeEvent) completeEvent();
  };
  engine::ui::CanvasGroup* g = canvasGroup.Get();
  if (!g) {
    done();
    return;
  }
  engine::Tweens::Kill(g);
  // Presses stop reaching the popup as soon as it starts to fade, not when it is gone.
  g->SetBlocksRaycasts(false);
  engine::ui::UiTweens::Fade(g, 0.0f, 0.3f).SetUpdate(true).OnComplete(done);
}

// The check comes before Pop, and Hide clears the flag, so a double press takes just one command
// off.
void PopupBuildingLevelUp::OnClick_Ok() {
  if (!isShow()) return;
  CommandManager::Pop();
  ModuleResourceFragEffect::PlayAllShowEvent();
  Hide(
      [] {
        if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->UpdateMenuNoti();
      },
      0.2f);
  uibuild::PlaySfx("sfx_bubble");
}

void PopupBuildingLevelUp::BuildContent(PopupBuildingLevelUp* p) {
  if (!p || !p->rtBody) return;
  p->canvasGroup = p->gameObject()->AddComponent<engine::ui::CanvasGroup>();
  // Starts invisible and lets presses through, so the popup does not block the lobby before Show.
  p->canvasGroup->SetAlpha(0);
  p->canvasGroup->SetBlocksRaycasts(false);
  auto* animator = p->gameObject()->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>("PopupBuildingLevelUp");
  controller->AddState(kAppearState, 0.6f);
  animator->SetController(controller);
  p->anim = animator;
  engine::Transform* body = p->rtBody->transform();
  engine::GameObject* parent = uibuild::Node("trnBuildingParent", body, {200, 200}, {0, 120});
  p->trnBuildingParent = parent->transform();
  p->imgBuilding = uibuild::AddImage(uibuild::Node("imgBuilding", parent->transform(), {200, 200}));
  p->imgLevelTitle = uibuild::AddImage(uibuild::Node("imgLevelTitle", body, {160, 60}, {-60, -40}));
  // The digits are 40 wide at x 50 and 90, so they cover 30 to 70 and 70 to 110 and read as one
  // number.
  p->imgNum10 = uibuild::AddImage(uibuild::Node("imgNum10", body, {40, 60}, {50, -40}));
  p->imgNum1 = uibuild::AddImage(uibuild::Node("imgNum1", body, {40, 60}, {90, -40}));
  p->txtBuildingEffect = uibuild::AddText(uibuild::Node("txtBuildingEffect", body, {520, 50}, {0, -120}), 28);
  engine::GameObject* ok = uibuild::Node("btnOk", body, {240, 90}, {0, -250});
  uibuild::AddImage(ok, engine::Color(0.25f, 0.55f, 0.3f, 1), true);
  uibuild::AddButton(ok, engine::Delegate<>::Bind(p, &PopupBuildingLevelUp::OnClick_Ok));
  uibuild::AddText(uibuild::Fill("txt", ok->transform()), 30)->SetText(ModuleText::Get(1013));
}
