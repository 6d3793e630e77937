// The battle screen built by code: one screen canvas holding, back to front, the HUD group of tile
// overlays and block bars, the battle interface (top bar, commander portrait, strip, sell zone,
// panels, notices, banners and effects), the drag figure, the castle flash, the backdrop, the
// popups, the result panels and the toast. Every part is named as the manager's field.
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "game/battle/trader_manager.h"
#include "game/battle_ui/battle_popups.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/buy_strip.h"
#include "game/battle_ui/floating_tile.h"
#include "game/battle_ui/hud_notices.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/popup_trader.h"
#include "game/battle_ui/result_panels.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/collection_ui/battle_cards.h"
#include "game/collection_ui/ceremonies.h"
#include "game/economy_ui/ui_item_event_goal.h"
#include "game/framework/assets.h"
#include "game/tutorial/popup_tutorial.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/module_blur_panel.h"
#include "game/ui_kit/module_gain_effect.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/toast_popup.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_effects.h"
#include "game/ui_kit/ui_item_message_box.h"
#include "game/ui_kit/ui_number_text.h"

namespace ui = engine::ui;

namespace {

// The banners are built once and reused in turn by ShowAbilityEffect, so a seventh ability takes
// the first banner again even if it is still playing.
constexpr int32_t kAbilityBanners = 6;
constexpr int32_t kGainNumbers = 8;

// Both anchors go to one point, so pos is an offset from that point of the parent and the node
// keeps its own size. Anchor {1, 1} with {-45, -40}, for example, puts the pause button 45 left of
// and 40 below the top right corner.
ui::RectTransform* At(engine::GameObject* go, engine::Vector2 anchor, engine::Vector2 pos) {
  ui::RectTransform* rt = uibuild::RectOf(go);
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(pos);
  return rt;
}

// A counter with an icon in front of it.
UINumberText* Counter(engine::Transform* parent, const std::string& name, const std::string& icon, engine::Vector2 anchor,
                      engine::Vector2 pos) {
  engine::GameObject* go = UINumberText::Build(parent, name);
  At(go, anchor, pos);
  // The icon is a child of the number, so hiding or moving the counter's object takes the icon
  // along.
  uibuild::AddImage(uibuild::Node("imgIcon", go->transform(), {40, 40}, {-120, 0}))->SetSprite(Assets::GetIconSprite(icon));
  return go->GetComponent<UINumberText>();
}

}  // namespace

// Makes the whole tree under the parent and returns the manager, which is a component of the
// canvas root itself. It is added before any part exists because the buttons bind their clicks to
// it. Parts hung on the same parent are drawn in the order they are built, so moving a block of
// this method changes what covers what.
UIManager_Ingame* UIManager_Ingame::Build(engine::Transform* parent) {
  RegisterTemplates();
  engine::GameObject* root = ui::CreateUIObject("UIManager_Ingame", parent);
  auto* canvas = root->AddComponent<ui::Canvas>();
  // The sizes and offsets below are in units of this portrait screen. The buy strip, 700 wide and
  // centred, leaves 10 free at each side of the 720.
  canvas->SetReferenceResolution({720, 1280});
  auto* s = root->AddComponent<UIManager_Ingame>();
  s->rectCanvas = uibuild::RectOf(root);
  engine::Transform* top = root->transform();

  s->rtHudGroup = uibuild::RectOf(uibuild::Fill("rtHudGroup", top));

  engine::GameObject* face = uibuild::Fill("interfaceGroup", top);
  // One group over the whole interface lets it be faded or closed to input together. The drag
  // figure, castle flash, backdrop and popups hang from the canvas root instead, so this group
  // does not touch them.
  s->interfaceGroup = face->AddComponent<ui::CanvasGroup>();
  engine::Transform* hud = face->transform();

  // Top bar: wave, life, silver, bless charges, land openings, loot score, tempo and pause.
  // The wave counter stands left of centre, clear of the loot score's icon.
  s->txtWave = battleui::Label(hud, "txtWave", {0, -40}, {240, 50}, 34);
  // This replaces the position given to Label one line up: the label is now held to the middle of
  // the top edge.
  At(s->txtWave->gameObject(), {0.5f, 1}, {-60, -40});
  engine::GameObject* life = uibuild::Node("goLife", hud, {200, 50});
  At(life, {0, 1}, {130, -40});
  uibuild::AddImage(uibuild::Node("imgLife", life->transform(), {40, 40}, {-80, 0}))->SetSprite(Assets::GetIconSprite("heart_00"));
  s->txtLife = battleui::Label(life->transform(), "txtLife", {20, 0}, {160, 50}, 30);
  // The icon and the label share this node, so whoever holds goLife can show, hide or move the two
  // together.
  s->goLife = life;
  s->money = Counter(hud, "money", "silver", {0.5f, 1}, {40, -95});
  s->blessCount = Counter(hud, "blessCount", "buff", {0, 1}, {170, -150});
  // Starts hidden, like the land counter below, and stays unseen until its object is activated.
  s->blessCount->gameObject()->SetActive(false);
  s->tileOpenCount = Counter(hud, "tileOpenCount", "block_00", {0, 1}, {170, -200});
  s->tileOpenCount->gameObject()->SetActive(false);
  engine::GameObject* loot = uibuild::Node("txtLootScore", hud, {120, 44});
  At(loot, {1, 1}, {-240, -40});
  // The text sits on the loot node itself and its icon is a child, so the one object handed to the
  // commander widget below covers both.
  s->txtLootScore = uibuild::AddText(loot, 28);
  uibuild::AddImage(uibuild::Node("imgLootScore", loot->transform(), {36, 36}, {-70, 0}))->SetSprite(Assets::GetIconSprite("box"));
  engine::GameObject* tempo = uibuild::Node("btnTempo", hud, {110, 60});
  At(tempo, {1, 1}, {-140, -40});
  uibuild::AddImage(tempo, engine::Color(0.2f, 0.2f, 0.25f, 0.9f), true);
  uibuild::AddButton(tempo, engine::Delegate<>::Bind(s, &UIManager_Ingame::OnClick_ChangeTempo));
  s->imgTempoIcon = uibuild::AddImage(uibuild::Node("imgTempoIcon", tempo->transform(), {36, 36}, {-30, 0}));
  s->txtTempo = battleui::Label(tempo->transform(), "txtTempo", {20, 0}, {70, 50}, 26);
  engine::GameObject* pause = uibuild::Node("goPause", hud, {70, 70});
  At(pause, {1, 1}, {-45, -40});
  uibuild::AddImage(pause, engine::Color(0.2f, 0.2f, 0.25f, 0.9f), true);
  // ShowPause can refuse the tap: it does nothing once the battle is in its result state or while
  // a tutorial is running.
  uibuild::AddButton(pause, engine::Delegate<>::Bind(s, &UIManager_Ingame::ShowPause));
  uibuild::AddText(uibuild::Fill("txt", pause->transform()), 30)->SetText("II");
  s->goPause = pause;

  // Commander portrait with the start-next-wave button beside it.
  engine::GameObject* commander = UICommanderInfo::Build(hud);
  s->commanderInfo = commander->GetComponent<UICommanderInfo>();
  // The commander widget is given the life, silver and loot nodes, so those must be built before
  // it. They stay children of the interface and are only referred to from here.
  s->commanderInfo->goLife = life;
  s->commanderInfo->goMoney = s->money->gameObject();
  s->commanderInfo->goLootscore = loot;
  // The button's parent is the portrait and not the interface, so it moves and hides with the
  // portrait.
  s->waveSkip = UIWaveSkip::Build(commander->transform())->GetComponent<UIWaveSkip>();

  // The merge-boost icon, the floating start farmer and the land-by-ad offer.
  engine::GameObject* goddess = uibuild::Node("objWarGoddess", hud, {100, 100});
  // The resting place is 50 outside the left edge. ShowWarGoddessADIcon slides the icon from here
  // to x 50, and HideWarGoddessADIcon slides it back to -50, so the three places have to agree on
  // these numbers.
  s->rtWarGoddess = At(goddess, {0, 1}, {-50, -130});
  uibuild::AddImage(goddess, engine::Color(1, 0.9f, 0.6f, 1), true);
  // The tap does not open the popup directly. ShowWarGoddess asks BattleOffers to open the offer.
  uibuild::AddButton(goddess, engine::Delegate<>::Bind(s, &UIManager_Ingame::ShowWarGoddess));
  goddess->SetActive(false);
  s->objWarGoddess = goddess;
  engine::GameObject* farmer = uibuild::Node("rtfFloatingFarmer", hud, {100, 100});
  s->rtfFloatingFarmer = At(farmer, {0, 1}, {60, -330});
  uibuild::AddImage(farmer, engine::Color(0.6f, 0.85f, 0.5f, 1), true);
  uibuild::AddButton(farmer, engine::Delegate<>::Bind(s, &UIManager_Ingame::OnClick_StartFarmerIcon));
  // ShowStartFarmerBubble finds this child by the name "Bubble". If it is renamed, or moved out
  // from under the icon, the bubble silently stops appearing.
  engine::GameObject* bubble = uibuild::Node("Bubble", farmer->transform(), {160, 60}, {80, 60});
  uibuild::AddImage(bubble, engine::Color::white());
  bubble->SetActive(false);
  farmer->SetActive(false);
  engine::GameObject* floating = uibuild::Node("floatingTile", hud, {150, 150});
  At(floating, {1, 1}, {-90, -200});
  // The component lives on the outer node, while the picture and the button are on the inner
  // pivot. It is given both, so it can move the body and the pivot separately. The tap is bound to
  // this component and not to the screen.
  auto* tileOffer = floating->AddComponent<FloatingTile>();
  tileOffer->rtBody = uibuild::RectOf(floating);
  engine::GameObject* floatingPivot = uibuild::Node("rtfPivot", floating->transform(), {150, 150});
  uibuild::AddImage(floatingPivot, engine::Color(0.5f, 0.7f, 0.9f, 1), true);
  uibuild::AddButton(floatingPivot, engine::Delegate<>::Bind(tileOffer, &FloatingTile::OnClick_Ad));
  tileOffer->rtfPivot = uibuild::RectOf(floatingPivot);
  floating->SetActive(false);
  s->floatingTile = tileOffer;

  s->newBlockNotiGroup = ItemNewBlockNotiGroup::Build(hud)->GetComponent<ItemNewBlockNotiGroup>();

  // The buy strip.
  engine::GameObject* strip = uibuild::Node("rtBtnBlockGroup", hud, {700, 170});
  s->rtBtnBlockGroup = At(strip, {0.5f, 0}, {0, 90});
  uibuild::AddImage(strip, engine::Color(0.15f, 0.12f, 0.1f, 0.8f), true);
  strip->AddComponent<UIBuyBlockGroup>();
  for (int32_t i = 0; i < 4; ++i) {
    engine::GameObject* b = UIBuyBlock::Build(strip->transform(), "buyBlock" + std::to_string(i));
    // The four buttons stand 170 apart around the strip's centre: i = 0, 1, 2, 3 gives x = -255,
    // -85, 85, 255. The list order is therefore left to right. Another count needs a new starting
    // offset to stay centred.
    uibuild::RectOf(b)->SetAnchoredPosition({-255.0f + 170.0f * static_cast<float>(i), 0});
    s->buyBlockList.emplace_back(b->GetComponent<UIBuyBlock>());
  }

  s->sellGroup = UISellGroup::Build(hud)->GetComponent<UISellGroup>();
  s->btnCommanderSkill = UIItemBtnCommanderSkill::Build(hud)->GetComponent<UIItemBtnCommanderSkill>();
  s->blockDetail = UIBlockInfo::Build(hud)->GetComponent<UIBlockInfo>();
  s->blockTalkbox = UIItemBlockTalkBox::Build(hud)->GetComponent<UIItemBlockTalkBox>();
  s->eventGoal = UIItemEventGoal::Build(hud)->GetComponent<UIItemEventGoal>();

  // Wave and artifact banners.
  engine::GameObject* wave = uibuild::Node("rtWaveStartGroup", hud, {520, 110}, {0, 220});
  s->rtWaveStartGroup = uibuild::RectOf(wave);
  s->waveStartGroup = wave->AddComponent<ui::CanvasGroup>();
  // The banner passes over the board during play, so it must let taps through to what lies under
  // it.
  s->waveStartGroup->SetBlocksRaycasts(false);
  s->imgWaveStart = uibuild::AddImage(wave, engine::Color::white());
  s->txtWaveStart = battleui::Label(wave->transform(), "txtWaveStart", {0, 0}, {500, 100}, 44);
  // Kept inactive between passes: WaveStart switches it on and the end of PlayBanner switches it
  // off again.
  wave->SetActive(false);
  engine::GameObject* artifact = uibuild::Node("rtArtifactInfoGroup", hud, {600, 170}, {0, 330});
  s->rtArtifactInfoGroup = uibuild::RectOf(artifact);
  s->artifactInfoGroup = artifact->AddComponent<ui::CanvasGroup>();
  // Like the wave banner, this one must not catch taps while it is up.
  s->artifactInfoGroup->SetBlocksRaycasts(false);
  uibuild::AddImage(artifact, engine::Color(0.1f, 0.1f, 0.2f, 0.85f));
  s->txtArtifactInfoTitle = battleui::Label(artifact->transform(), "txtArtifactInfoTitle", {0, 50}, {560, 50}, 32);
  s->txtArifactInfo = battleui::Label(artifact->transform(), "txtArifactInfo", {0, -20}, {560, 100}, 26);
  // The processor shares the label's object and is told which text to fill. ShowArtifactInfo
  // writes through it when it is set and goes to the label directly only when it is not.
  auto* processor = s->txtArifactInfo->gameObject()->AddComponent<KeywordProcessor>();
  processor->m_text = s->txtArifactInfo.Get();
  processor->noHolder = true;
  s->artifactInfoKeywordProcessor = processor;
  artifact->SetActive(false);

  // Floating numbers, ability banners, the message box.
  engine::GameObject* effects = uibuild::Fill("effects", hud);
  s->gainEffect = ModuleGainEffect::Build(effects->transform(), kGainNumbers)->GetComponent<ModuleGainEffect>();
  for (int32_t i = 0; i < kAbilityBanners; ++i)
    s->abilityEffectList.emplace_back(UIEffectUseAbility::Build(effects->transform())->GetComponent<UIEffectUseAbility>());
  engine::GameObject* message = UIItemMessageBox::Build(hud);
  At(message, {0.5f, 0.5f}, {0, -300});
  // ShowMessage activates the box before filling it, so it can start switched off.
  message->SetActive(false);
  s->messageBox = message->GetComponent<UIItemMessageBox>();

  // Its parent is the canvas root, which draws the dragged figure above the entire interface and
  // keeps it clear of the interface group's settings.
  s->dragBlock = ItemDragBlock::Build(top)->GetComponent<ItemDragBlock>();
  engine::GameObject* hit = uibuild::Fill("imgCastleHitEffect", top);
  // The red starts fully transparent and the object inactive. ShowCastleHitEffect raises the alpha
  // to a half and lets it fade back.
  s->imgCastleHitEffect = uibuild::AddImage(hit, engine::Color(1, 0, 0, 0));
  hit->SetActive(false);

  // The backdrop and the popups above it.
  engine::GameObject* blur = ModuleBlurPanel::Build(top);
  s->blurPanelModule = blur->GetComponent<ModuleBlurPanel>();
  // This is the object of the backdrop's image and not of the module. IsBoardCovered reads its
  // active flag to tell whether the backdrop is up, and takes a null here as no backdrop.
  s->blurPanel = s->blurPanelModule->img ? s->blurPanelModule->img->gameObject() : nullptr;
  // The popups are built once, after the backdrop, so they stand in front of it. The openers only
  // fill and show these instances and never build them again.
  s->popupBlockInfo = PopupBlockDetailInfo::Build(top)->GetComponent<PopupBlockDetailInfo>();
  s->popupBlockMerge = PopupBlockMerge::Build(top)->GetComponent<PopupBlockMerge>();
  s->popupCommanderInfo = PopupCommanderInfo::Build(top)->GetComponent<PopupCommanderInfo>();
  s->popupTutorial = PopupTutorial::Build(top)->GetComponent<PopupTutorial>();
  s->popupStartFarmer = PopupStartFarmer::Build(top)->GetComponent<PopupStartFarmer>();
  s->popupTimeRewind = PopupTimeRewind::Build(top)->GetComponent<PopupTimeRewind>();
  s->popupMergeBoost = PopupMergeBoost::Build(top)->GetComponent<PopupMergeBoost>();
  s->popupPause = PopupPause::Build(top)->GetComponent<PopupPause>();
  s->popupArtifact = PopupArtifact::Build(top)->GetComponent<PopupArtifact>();
  s->popupTrader = PopupTrader::Build(top)->GetComponent<PopupTrader>();
  // The result panels come after the popups, so a popup still closing when the battle ends is
  // covered by them.
  s->panelGameOver = PanelGameOver::Build(top)->GetComponent<PanelGameOver>();
  s->panelEndlessResult = PanelEndlessResult::Build(top)->GetComponent<PanelEndlessResult>();
  // Built for its place above the result panels and below the toast. The manager keeps no
  // reference to it.
  ModuleResourceFragEffect::Build(top);
  s->toast = ToastPopup::Build(top)->GetComponent<ToastPopup>();
  // The battle's toast stands over the buy strip: it passes taps to the controls under it and
  // leaves by itself.
  if (auto* group = s->toast ? s->toast->canvasGroup.Get() : nullptr) group->SetBlocksRaycasts(false);
  return s;
}
