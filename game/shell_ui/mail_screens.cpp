// The screens of the mailbox, the coupon, the referrer entry and the friend invitation: their
// layouts, drawn from the state in game/shell_ui/mailbox.cpp, and their small code-built effects.
#include <algorithm>
#include <string>

#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/app_settings.h"
#include "game/services/command_manager.h"
#include "game/shell_ui/mailbox.h"
#include "game/shell_ui/share_screenshot.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/popup_frame.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;
using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

// Texts of these screens' own controls.
constexpr int32_t kTextNoMail = 96000;
constexpr int32_t kTextTakeAll = 96001;
constexpr int32_t kTextApply = 96002;
constexpr int32_t kTextEnterCode = 96003;
constexpr int32_t kTextInvite = 96004;
constexpr int32_t kTextEnterReferrer = 96005;
constexpr int32_t kTextConfirm = 1013;

const engine::Color kButton(0.3f, 0.45f, 0.7f, 1);
const engine::Color kRow(0.88f, 0.82f, 0.7f, 1);

// The label goes into a child that must keep the name "txt": several popups below fetch it with
// Find("txt") to set its text or colour later. An empty label is allowed and is used where the
// text is only known after the layout is built.
ui::Button* LabelButton(engine::Transform* parent, const std::string& name, const std::string& label, engine::Vector2 size,
                        engine::Vector2 pos, engine::Delegate<> onClick, engine::Color color = kButton) {
  engine::GameObject* go = uibuild::Node(name, parent, size, pos);
  uibuild::AddImage(go, color, true);
  ui::Button* b = uibuild::AddButton(go, std::move(onClick));
  uibuild::AddText(uibuild::Fill("txt", go->transform()), 24)->SetText(label);
  return b;
}

ui::Text* Label(engine::Transform* parent, const std::string& name, engine::Vector2 size, engine::Vector2 pos, int32_t font,
                ui::TextAnchor anchor = ui::TextAnchor::MiddleCenter) {
  return uibuild::AddText(uibuild::Node(name, parent, size, pos), font, anchor);
}

// A code entry: a field with its text and its placeholder.
ui::InputField* CodeField(engine::Transform* parent, engine::Vector2 pos, int32_t placeholderText) {
  engine::GameObject* go = uibuild::Node("inputField", parent, {420, 70}, pos);
  uibuild::AddImage(go, engine::Color::white(), true);
  auto* field = go->AddComponent<ui::InputField>();
  // The limit of 32 characters is the only restriction set on the entry here, so whoever reads the
  // field has to handle empty text and other unexpected input.
  field->SetCharacterLimit(32);
  ui::Text* hint = uibuild::AddText(uibuild::Fill("Placeholder", go->transform()), 24);
  hint->SetText(ModuleText::Get(placeholderText));
  hint->SetColor(engine::Color(0.5f, 0.5f, 0.5f, 1));
  ui::Text* text = uibuild::AddText(uibuild::Fill("Text", go->transform()), 26);
  text->SetColor(engine::Color::black());
  field->SetPlaceholder(hint);
  field->SetTextComponent(text);
  return field;
}

// A small four-pointed sparkle: two crossed bars.
engine::GameObject* Sparkle(engine::Transform* parent, const std::string& name, float size, engine::Color color) {
  engine::GameObject* root = uibuild::Node(name, parent, {size, size});
  uibuild::AddImage(uibuild::Node("bar1", root->transform(), {size, size * 0.22f}), color);
  uibuild::AddImage(uibuild::Node("bar2", root->transform(), {size * 0.22f, size}), color);
  return root;
}

// Popups are closed through the lobby's manager instead of hiding themselves, and the close
// handlers below all end here.
void Close(PopupBase* p) { UIManager_Outgame::ClosePopup(p); }

// The handler is added to the button's onClick and does not replace what is already there, so
// calling this twice on one popup would run the handler twice per click. A frame without a close
// button is left as it is.
void WireClose(PopupBase* p, engine::Delegate<> onClose) {
  if (ui::Button* close = popupframe::CloseButton(p)) close->onClick += std::move(onClose);
}

}  // namespace

// ---- the clipboard ----

namespace AppClipboard {
namespace {
// The string is a function-local static, created on first use, so Copy and Text work in whatever
// order they are first called. Both share this one string.
std::string& Stored() {
  static std::string text;
  return text;
}
}  // namespace
void Copy(const std::string& text) { Stored() = text; }
// The result refers to the stored string itself, so a later Copy changes what the caller sees.
// Take a copy to keep the old text.
const std::string& Text() { return Stored(); }
}  // namespace AppClipboard

// ---- the mailbox ----

PopupMailbox* PopupMailbox::Build(engine::Transform* parent) {
  // The layout is built first and filled last: DrawRows reads rtContent, scrollRect and
  // goEmptyMark, so these must be set before the call at the end, or it would return early or skip
  // those parts.
  PopupMailbox* p = popupframe::Build<PopupMailbox>(parent, "PopupMailbox", "Mail");
  engine::Transform* body = p->rtBody->transform();
  const uibuild::VerticalScroll list = uibuild::AddVerticalScroll(body, {560, 500}, {0, 15});
  engine::GameObject* area = list.area;
  p->rtContent = list.content;
  // Scrolling starts switched off; DrawRows turns it on once there are enough rows to need it.
  list.scroll->SetEnabled(false);
  p->scrollRect = list.scroll;
  ui::Text* empty = Label(area->transform(), "goEmpty", {500, 80}, {0, 0}, 28);
  empty->SetText(ModuleText::Get(kTextNoMail));
  empty->SetColor(engine::Color(0.35f, 0.3f, 0.25f, 1));
  p->goEmptyMark = empty->gameObject();
  LabelButton(body, "btnAcceptAll", ModuleText::Get(kTextTakeAll), {260, 70}, {0, -285},
              engine::Delegate<>::Bind(p, &PopupMailbox::OnClick_AcceptAll));
  WireClose(p, engine::Delegate<>::Bind(p, &PopupMailbox::OnClick_Hide));
  p->DrawRows();
  return p;
}

void PopupMailbox::OnClick_Hide() { Close(this); }

// The row number was fixed when the row's view was made, so it is checked against the present
// list, which may have become shorter. The opened mail gets the address of the element inside
// rows, not a copy, so that element must stay in place for as long as the address is used.
void PopupMailbox::OnClick_ShowMailbox(size_t row) {
  if (row >= rows.size()) return;
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance()) lobby->ShowPopupMailboxOpen(&rows[row]);
}

// Brings the row views in line with rows and can be called again after every change. Views are
// kept and reused: missing ones are added, surplus ones are switched off, and the rest get the
// texts and flags of the mail now at their index. Nothing happens before Build has set rtContent.
void PopupMailbox::DrawRows() {
  ui::RectTransform* content = rtContent.Get();
  if (!content) return;
  constexpr float kRowHeight = 110, kGap = 10;
  // Only the shortfall is built: with 3 views and 5 mails this adds indexes 3 and 4. When the list
  // shrinks the loop does nothing, and the extra views wait for later use.
  while (rowViews.size() < rows.size()) {
    const size_t i = rowViews.size();
    engine::GameObject* row = uibuild::Node("Mailbox" + std::to_string(i), content->transform(), {540, kRowHeight});
    ui::RectTransform* rt = uibuild::RectOf(row);
    // Both anchors sit at the top centre of the content, so the offsets below count down from its
    // top edge and stay right when the content's height changes.
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    // The offset is to the row's centre, half a row down plus 120 per earlier row: row 0 lies at
    // -55, row 1 at -175 and row 2 at -295.
    rt->SetAnchoredPosition({0, -(kRowHeight / 2) - static_cast<float>(i) * (kRowHeight + kGap)});
    uibuild::AddImage(row, kRow, true);
    row->AddComponent<ui::CanvasGroup>();
    // The handler captures the index, not a mail, so a reused view opens whichever mail stands at
    // that index when it is clicked.
    uibuild::AddButton(row, engine::Delegate<>::Owned(this, [this, i] { OnClick_ShowMailbox(i); }));
    uibuild::AddImage(uibuild::Node("imgReward", row->transform(), {80, 80}, {-215, 0}));
    Label(row->transform(), "txtTitle", {330, 50}, {-5, 22}, 26, ui::TextAnchor::MiddleLeft)->SetColor(engine::Color::black());
    Label(row->transform(), "txtDate", {330, 36}, {-5, -26}, 20, ui::TextAnchor::MiddleLeft)
        ->SetColor(engine::Color(0.35f, 0.3f, 0.25f, 1));
    // This badge and goReceived below take the same place at the right edge. The mail's two flags
    // decide which is seen, so they should not both be set.
    engine::GameObject* reward = uibuild::Node("goRewardGroup", row->transform(), {90, 50}, {215, 0});
    uibuild::AddImage(reward, engine::Color(0.9f, 0.6f, 0.15f, 1));
    uibuild::AddText(uibuild::Fill("txt", reward->transform()), 22)->SetText(ModuleText::Get(1310));
    engine::GameObject* received = uibuild::Node("goReceived", row->transform(), {90, 50}, {215, 0});
    uibuild::AddImage(received, engine::Color(0.45f, 0.45f, 0.45f, 1));
    uibuild::AddText(uibuild::Fill("txt", received->transform()), 22)->SetText("OK");
    rowViews.emplace_back(row);
  }
  // This loop runs over the views, not the mails, so that views past the end of the list are
  // reached and hidden as well.
  for (size_t i = 0; i < rowViews.size(); ++i) {
    engine::GameObject* row = rowViews[i].Get();
    if (!row) continue;
    row->SetActive(i < rows.size());
    if (i >= rows.size()) continue;
    const Mailbox& m = rows[i];
    engine::Transform* t = row->transform();
    // Children are looked up by the names given in the loop above and the result is used
    // unchecked, so renaming a child there means renaming it here too.
    t->Find("txtTitle")->gameObject()->GetComponent<ui::Text>()->SetText(m.txtTitle);
    t->Find("txtDate")->gameObject()->GetComponent<ui::Text>()->SetText(m.txtDate);
    t->Find("goRewardGroup")->gameObject()->SetActive(m.goRewardGroup);
    t->Find("goReceived")->gameObject()->SetActive(m.goReceived);
    if (auto* g = row->GetComponent<ui::CanvasGroup>()) g->SetAlpha(m.alpha);
    engine::GameObject* icon = t->Find("imgReward")->gameObject();
    // The icon needs both attached data and a quantity above zero. The data pointer is tested
    // first because the quantity is read through it.
    const bool withReward = m.data && m.data->item_quantity > 0;
    icon->SetActive(withReward);
    if (withReward) {
      const RewardDataRow* reward = MailRewards::RewardRow(m.data->item_id);
      icon->GetComponent<ui::Image>()->SetSprite(Assets::GetRewardIconSprite(reward));
    }
  }
  // The height is 120 per mail, gap included, so 5 mails make 600. It is counted from rows and not
  // from the views, so hidden views leave no empty space at the end.
  content->SetSizeDelta({540, static_cast<float>(rows.size()) * (kRowHeight + kGap)});
  // The flag is a member set elsewhere and is not worked out from rows here, so it must be up to
  // date before DrawRows is called.
  if (engine::GameObject* g = goEmptyMark.Get()) g->SetActive(goEmpty);
  // Scrolling needs more than kScrollFrom mails; a list of exactly that length stays fixed.
  if (ui::ScrollRect* s = scrollRect.Get()) s->SetEnabled(static_cast<int32_t>(rows.size()) > kScrollFrom);
}

// ---- an opened mail ----

PopupMailboxOpen* PopupMailboxOpen::Build(engine::Transform* parent) {
  // The title is left empty because one popup serves any mail. DrawView fills in the title, the
  // body text and the button's label each time.
  PopupMailboxOpen* p = popupframe::Build<PopupMailboxOpen>(parent, "PopupMailboxOpen", "");
  engine::Transform* body = p->rtBody->transform();
  // The title text belongs to the common popup frame, which is why it is looked up by name and not
  // created here.
  p->view.txtTitle = body->Find("txtTitle")->gameObject()->GetComponent<ui::Text>();
  p->view.imgReward = uibuild::AddImage(uibuild::Node("imgReward", body, {110, 110}, {0, 200}));
  p->view.txtItemQuantity = Label(body, "txtItemQuantity", {200, 40}, {0, 125}, 26);
  p->view.txtItemQuantity->SetColor(engine::Color::black());
  const uibuild::VerticalScroll text = uibuild::AddVerticalScroll(body, {520, 250}, {0, -20});
  // The content is tied to both sides of the scroll area along its top edge, so the width of 0 set
  // next means no difference from the area's width, not an invisible strip.
  text.content->SetAnchors({0, 1}, {1, 1});
  text.content->SetSizeDelta({0, 250});
  p->view.txtContent = uibuild::AddText(text.content->gameObject(), 24, ui::TextAnchor::UpperLeft);
  p->view.txtContent->SetColor(engine::Color::black());
  text.scroll->SetEnabled(false);
  p->view.scrollRect = text.scroll;
  p->view.txtDate = Label(body, "txtDate", {400, 36}, {0, -180}, 20);
  p->view.txtDate->SetColor(engine::Color(0.35f, 0.3f, 0.25f, 1));
  ui::Button* receive = LabelButton(body, "btnReceive", "", {240, 70}, {0, -275},
                                    engine::Delegate<>::Bind(p, &PopupMailboxOpen::OnClick_ReceiveMailbox));
  p->view.txtBtn = receive->transform()->Find("txt")->gameObject()->GetComponent<ui::Text>();
  WireClose(p, engine::Delegate<>::Bind(p, &PopupMailboxOpen::OnClick_Hide));
  return p;
}

void PopupMailboxOpen::OnClick_Hide() { Close(this); }

// The texts come from the popup's own members, which must be set before this call; the mail passed
// in only decides the reward picture. Each view part is checked separately, so a missing one does
// not stop the others.
void PopupMailboxOpen::DrawView(const MailboxDataWrapper& mail) {
  if (ui::Text* t = view.txtTitle.Get()) t->SetText(txtTitle);
  if (ui::Text* t = view.txtContent.Get()) t->SetText(txtContent);
  if (ui::Text* t = view.txtItemQuantity.Get()) t->SetText(txtItemQuantity);
  if (ui::Text* t = view.txtDate.Get()) t->SetText(txtDate);
  if (ui::Text* t = view.txtBtn.Get()) t->SetText(txtBtn);
  const bool withImage = mail.item_quantity > 0;
  if (ui::Image* i = view.imgReward.Get()) {
    i->gameObject()->SetActive(withImage);
    // The sprite is looked up only for a mail that carries something, as the item id is of no use
    // when the quantity is zero.
    if (withImage) i->SetSprite(Assets::GetRewardIconSprite(MailRewards::RewardRow(mail.item_id)));
  }
  // Counts line breaks plus one, so an empty text is 1 line and "a\nb\nc" is 3. Lines that come
  // from wrapping a long sentence are not counted.
  const int32_t lines = 1 + static_cast<int32_t>(std::count(txtContent.begin(), txtContent.end(), '\n'));
  if (ui::ScrollRect* s = view.scrollRect.Get()) {
    // Puts the text back to its start, so that a newly drawn mail does not open at the place where
    // the previous one was left.
    if (ui::RectTransform* c = s->content()) c->SetAnchoredPosition({0, 0});
    StartCoroutine(CoLayoutBody(withImage, lines));
  }
}

// Finishes the body one frame after DrawView, resetting the position again and then deciding on
// scrolling. The arguments are plain values, so they stay valid after the caller has returned.
engine::Routine PopupMailboxOpen::CoLayoutBody(bool withImage, int32_t lines) {
  co_await engine::NextFrame{};
  // The scroll view is fetched again after the wait because it may have gone during that frame.
  ui::ScrollRect* s = view.scrollRect.Get();
  if (!s) co_return;
  if (ui::RectTransform* c = s->content()) c->SetAnchoredPosition({0, 0});
  // A picture lowers the limit from 6 lines to 3. A text of 4 lines therefore scrolls when there
  // is a reward and stays fixed when there is none.
  s->SetEnabled(lines > (withImage ? 3 : 6));
}

// ---- the coupon ----

PopupCoupon* PopupCoupon::Build(engine::Transform* parent) {
  PopupCoupon* p = popupframe::Build<PopupCoupon>(parent, "PopupCoupon", ModuleText::Get(1332));
  WireClose(p, engine::Delegate<>::Bind(p, &PopupCoupon::OnClick_Close));
  return p;
}

// Adds what the bare frame from Build lacks and stores the parts that Show animates. Without a
// body there is nothing to attach to, so it leaves everything unset.
void PopupCoupon::MakeContent() {
  if (!rtBody) return;
  PopupCoupon* p = this;
  engine::Transform* body = p->rtBody->transform();
  // The places of the carriage and the horseman are repeated in Show as the start of their moves,
  // so change them in both.
  engine::GameObject* carriage = uibuild::Node("rtCarriage", body, {170, 110}, {-93, -117});
  uibuild::AddImage(carriage, engine::Color(0.6f, 0.35f, 0.15f, 1));
  uibuild::AddImage(uibuild::Node("wheel1", carriage->transform(), {40, 40}, {-50, -55}), engine::Color(0.2f, 0.15f, 0.1f, 1));
  uibuild::AddImage(uibuild::Node("wheel2", carriage->transform(), {40, 40}, {50, -55}), engine::Color(0.2f, 0.15f, 0.1f, 1));
  p->rtCarriage = uibuild::RectOf(carriage);
  engine::GameObject* horseman = uibuild::Node("rtHorseMan", body, {90, 120}, {149, -117});
  uibuild::AddImage(horseman, engine::Color(0.45f, 0.3f, 0.2f, 1));
  uibuild::AddImage(uibuild::Node("head", horseman->transform(), {40, 40}, {0, 70}), engine::Color(0.95f, 0.8f, 0.65f, 1));
  p->rtHorseMan = uibuild::RectOf(horseman);
  p->rtSparkle = uibuild::RectOf(Sparkle(body, "rtSparkle", 70, engine::Color(1, 0.95f, 0.5f, 1)));
  uibuild::RectOf(p->rtSparkle.Get())->SetAnchoredPosition({0, 230});
  p->inputField = CodeField(body, {0, -10}, kTextEnterCode);
  LabelButton(body, "btnApply", ModuleText::Get(kTextApply), {240, 70}, {0, -270},
              engine::Delegate<>::Bind(p, &PopupCoupon::OnClick_ApplyCoupon));
}

// Resets every animated part to its starting state and then plays the entrance, so it looks the
// same each time. If the popup is already shown it returns at once, and completeEvent is not
// called.
void PopupCoupon::Show(Callback completeEvent, float duration) {
  if (isShow()) return;
  // The content has to exist before the references are read below; a part that is still missing
  // then is simply not animated.
  BuildContent();
  SetIsShow(true);
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();  // over the settings popup that opens it
  const float d = duration;
  ui::RectTransform* body = rtBody.Get();
  ui::RectTransform* carriage = rtCarriage.Get();
  ui::RectTransform* horseman = rtHorseMan.Get();
  ui::RectTransform* sparkle = rtSparkle.Get();
  // Tweens left from an earlier showing are ended first, as they would otherwise pull against the
  // new ones on the same parts.
  for (ui::RectTransform* rt : {body, carriage, sparkle, horseman})
    if (rt) Tweens::Kill(static_cast<engine::Transform*>(rt));
  if (body) {
    const float screenHeight = 1280.0f;
    body->SetLocalScale({1, 1, 1});
    // The body starts 1.25 screen heights below its resting place, at -1600, and rises to the
    // centre.
    body->SetLocalPosition({0, -1.25f * screenHeight, 0});
    // completeEvent fires when the body arrives, after d, while the carriage, the horseman and the
    // sparkle are still to come. It is captured by value because this function has returned by
    // then.
    Tweens::LocalMove(body, {0, 0, 0}, d).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([completeEvent] {
      if (completeEvent) completeEvent();
    });
  }
  if (carriage) {
    carriage->SetAnchoredPosition({-93, -117});
    // The delay of d makes the carriage start as the body lands. The horseman follows 0.1 seconds
    // later, so the two do not rise in step.
    Tweens::LocalMoveY(carriage, 125, d).SetEase(Ease::OutBack).SetDelay(d).SetUpdate(true);
  }
  if (horseman) {
    horseman->SetAnchoredPosition({149, -117});
    Tweens::LocalMoveY(horseman, 122, d).SetEase(Ease::OutBack).SetDelay(d + 0.1f).SetUpdate(true);
  }
  if (sparkle) {
    sparkle->SetLocalScale({0, 0, 1});
    sparkle->SetLocalEulerAngles({0, 0, 0});
    // The sparkle grows while it begins to turn, then shrinks during the second half of the turn.
    // With d = 0.4 it waits until 0.7, is full size at 0.9, and is gone at 1.1, just as the
    // quarter turn ends.
    engine::Sequence grow = Tweens::MakeSequence(static_cast<engine::Transform*>(sparkle));
    grow.AppendInterval(d + 0.3f)
        .Append(Tweens::Scale(sparkle, 1.0f, 0.5f * d).SetEase(Ease::InOutSine))
        .Join(Tweens::LocalRotate(sparkle, {0, 0, 90}, d).SetEase(Ease::InOutSine))
        .Insert(d + 0.3f + 0.5f * d, Tweens::Scale(sparkle, 0.0f, 0.5f * d).SetEase(Ease::InOutSine));
    grow.SetUpdate(true);
  }
  if (ui::Image* bg = imgBg.Get()) {
    // The fade belongs to the image and not to a transform, so it is ended here separately from
    // the loop above.
    Tweens::Kill(bg);
    bg->SetColor(engine::Color(0, 0, 0, 0));
    UiTweens::Fade(bg, 0.75f, d).SetUpdate(true);
  }
}

void PopupCoupon::OnClick_Close() { Close(this); }

// ---- the referrer entry ----

PopupRecommenderInputOpen* PopupRecommenderInputOpen::Build(engine::Transform* parent) {
  PopupRecommenderInputOpen* p =
      popupframe::Build<PopupRecommenderInputOpen>(parent, "PopupRecommenderInputOpen", ModuleText::Get(kTextEnterReferrer));
  WireClose(p, engine::Delegate<>::Bind(p, &PopupRecommenderInputOpen::OnClick_Close));
  return p;
}

// Builds the entry field, the confirm button and the sparkles. The sparkles are appended to
// rtParticles, so a second run on the same popup would add six more.
void PopupRecommenderInputOpen::MakeContent() {
  if (!rtBody) return;
  PopupRecommenderInputOpen* p = this;
  engine::Transform* body = p->rtBody->transform();
  engine::GameObject* sparkles = uibuild::Node("rtParticles", body, {440, 140}, {0, 120});
  for (int32_t i = 0; i < 6; ++i) {
    engine::GameObject* s = Sparkle(sparkles->transform(), "particle" + std::to_string(i), 36, engine::Color(1, 0.9f, 0.4f, 1));
    // The sparkles start at scale zero and stay unseen until CoParticles grows them.
    uibuild::RectOf(s)->SetLocalScale({0, 0, 1});
    p->rtParticles.emplace_back(uibuild::RectOf(s));
  }
  p->inputField = CodeField(body, {0, -20}, kTextEnterCode);
  // The button's picture is white instead of the default blue, and both it and the label are kept
  // so that their look can be changed later.
  ui::Button* confirm = LabelButton(body, "btnConfirm", ModuleText::Get(kTextConfirm), {240, 70}, {0, -200},
                                    engine::Delegate<>::Bind(p, &PopupRecommenderInputOpen::OnClick_Confirm), engine::Color::white());
  p->imgBtnConfirm = confirm->GetComponent<ui::Image>();
  p->txtConfirm = confirm->transform()->Find("txt")->gameObject()->GetComponent<ui::Text>();
}

// CoParticles has no end of its own, so it is stopped before the base class hides the popup. This
// stops every other coroutine of the popup too.
void PopupRecommenderInputOpen::Hide(Callback completeEvent, float duration) {
  StopAllCoroutines();
  PopupBase::Hide(std::move(completeEvent), duration);
}

void PopupRecommenderInputOpen::OnClick_Close() {
  if (isShow()) Close(this);
}

// A running loop is stopped first; otherwise two of them would move and scale the same sparkles.
void PopupRecommenderInputOpen::PlayParticles() {
  StopAllCoroutines();
  StartCoroutine(CoParticles());
}

// Shows the sparkles one after another at random places, pauses, and starts again until the
// coroutine is stopped from outside.
engine::Routine PopupRecommenderInputOpen::CoParticles() {
  while (true) {
    float delays = 0;
    for (const auto& ref : rtParticles) {
      ui::RectTransform* rt = ref.Get();
      if (!rt) continue;
      const float delay = engine::Random::Range(0.05f, 0.1f);
      delays += delay;
      // The height range is shifted by 48 to lie evenly around the centre, from -61 to 61. With
      // 209 to each side, the centres stay inside the 440 by 140 area.
      rt->SetAnchoredPosition({engine::Random::Range(-209.0f, 209.0f), engine::Random::Range(-13.0f, 109.0f) - 48.0f});
      rt->SetLocalScale({0, 0, 1});
      Tweens::Scale(rt, 1.0f, 0.125f).SetEase(Ease::InOutSine);
      // The wait covers 0.125 seconds of growing and 0.125 at full size.
      co_await engine::WaitForSeconds(0.125f + 0.125f);
      Tweens::Scale(rt, 0.0f, 0.125f).SetEase(Ease::InOutSine);
      // This delay is shorter than the 0.125 seconds of shrinking, so the next sparkle already
      // starts while this one is still fading out.
      co_await engine::WaitForSeconds(delay);
    }
    // The pause grows with the delays of the round: six of them add 0.3 to 0.6 seconds to the
    // fixed 0.75. As it stands outside the inner loop, each round waits at least once, even with
    // no sparkle left.
    co_await engine::WaitForSeconds(0.75f + delays);
  }
}

// ---- the friend invitation ----

PopupFriendsInvitation* PopupFriendsInvitation::Build(engine::Transform* parent) {
  PopupFriendsInvitation* p = popupframe::Build<PopupFriendsInvitation>(parent, "PopupFriendsInvitation", ModuleText::Get(kTextInvite));
  WireClose(p, engine::Delegate<>::Bind(p, &PopupFriendsInvitation::OnClick_Close));
  return p;
}

// Lays out the parts once and keeps references to those that change. The icons' state is applied
// by DrawIcons, so it has to run after this for them to show the right look.
void PopupFriendsInvitation::MakeContent() {
  if (!rtBody) return;
  PopupFriendsInvitation* p = this;
  engine::Transform* body = p->rtBody->transform();
  p->viewReferralCount = Label(body, "txtReferralCount", {500, 50}, {0, 230}, 28);
  p->viewReferralCount->SetColor(engine::Color::black());
  engine::GameObject* row = uibuild::Node("rewardIcons", body, {560, 170}, {0, 95});
  for (size_t i = 0; i < p->iconViews.size(); ++i) {
    IconView& v = p->iconViews[i];
    // Icon numbers start at 1 while the indexes start at 0. The number gives the reward amount and
    // the person count shown; the click handler and DrawIcons use the index.
    const int32_t id = static_cast<int32_t>(i + 1);
    engine::GameObject* icon = uibuild::Node("RecommenderRewardIcon" + std::to_string(id), row->transform(), {105, 165},
                                             {-224.0f + 112.0f * static_cast<float>(i), 0});
    v.canvasGroup = icon->AddComponent<ui::CanvasGroup>();
    // The sparkle is added before the main picture so that it is drawn behind it, and at 130
    // across it reaches out past the picture's edge.
    engine::GameObject* particle = Sparkle(icon->transform(), "goParticle", 130, engine::Color(1, 0.9f, 0.4f, 0.8f));
    uibuild::RectOf(particle)->SetAnchoredPosition({0, 20});
    v.goParticle = particle;
    engine::GameObject* main = uibuild::Node("imgMain", icon->transform(), {100, 100}, {0, 20});
    v.imgMain = uibuild::AddImage(main, engine::Color(1, 0.85f, 0.3f, 1), true);
    v.button = uibuild::AddButton(main, engine::Delegate<>::Owned(p, [p, i] { p->OnClick_GetReward(i); }));
    // The three layers shrink from 100 to 90 to 82, so a rim of each lower layer shows around the
    // one above it.
    v.imgRewardBgLine = uibuild::AddImage(uibuild::Node("imgRewardBgLine", main->transform(), {90, 90}), engine::Color::white());
    v.imgRewardBg = uibuild::AddImage(uibuild::Node("imgRewardBg", main->transform(), {82, 82}), RecommenderRewardIcon::kBlue);
    v.txtRewardCount = uibuild::AddText(uibuild::Fill("txtRewardCount", v.imgRewardBg->transform()), 24);
    v.txtRewardCount->SetText(std::to_string(RecommenderRewardIcon::RewardAmount(id)));
    uibuild::AddImage(uibuild::Node("imgPersonBg", icon->transform(), {96, 34}, {0, -62}), engine::Color(0.25f, 0.25f, 0.3f, 1));
    engine::GameObject* person = uibuild::Node("goPersonIcon", icon->transform(), {22, 22}, {-22, -62});
    v.goPersonIcon = person;
    v.imgPersonIcon = uibuild::AddImage(person, engine::Color::white());
    v.txtPersonCount = Label(icon->transform(), "txtPersonCount", {50, 30}, {14, -62}, 22);
    v.txtPersonCount->SetText(std::to_string(id));
  }
  ui::Button* code = LabelButton(body, "btnCode", "", {460, 64}, {0, -40}, engine::Delegate<>::Bind(p, &PopupFriendsInvitation::OnClick_Code),
                                 engine::Color(0.85f, 0.78f, 0.62f, 1));
  p->viewReferralCode = code->transform()->Find("txt")->gameObject()->GetComponent<ui::Text>();
  p->viewReferralCode->SetColor(engine::Color::black());
  LabelButton(body, "btnInvite", ModuleText::Get(kTextInvite), {220, 70}, {-125, -200},
              engine::Delegate<>::Bind(p, &PopupFriendsInvitation::OnClick_Invite));
  ui::Button* reg = LabelButton(body, "imgBtnRegister", ModuleText::Get(kTextEnterReferrer), {220, 70}, {125, -200},
                                engine::Delegate<>::Bind(p, &PopupFriendsInvitation::OnClick_InputRecommender));
  p->imgBtnRegister = reg->GetComponent<ui::Image>();
  engine::GameObject* tests = uibuild::Node("goTestButtons", body, {540, 60}, {0, -290});
  LabelButton(tests->transform(), "btnAddRefCount", "+", {80, 56}, {-100, 0},
              engine::Delegate<>::Bind(p, &PopupFriendsInvitation::OnClick_AddRefCount));
  LabelButton(tests->transform(), "btnRemoveRefCount", "-", {80, 56}, {0, 0},
              engine::Delegate<>::Bind(p, &PopupFriendsInvitation::OnClick_RemoveRefCount));
  LabelButton(tests->transform(), "btnResetAll", "0", {80, 56}, {100, 0},
              engine::Delegate<>::Bind(p, &PopupFriendsInvitation::OnClick_ResetAll));
  // The group of count buttons is built switched off and only its reference is kept, so it stays
  // hidden until other code turns it on.
  tests->SetActive(false);
  p->goTestButtons = tests;
}

// Copies the state of each reward icon onto its view and decides nothing itself. The loop stops at
// the shorter of the two lists, so a view without a state keeps its last look.
void PopupFriendsInvitation::DrawIcons() {
  for (size_t i = 0; i < iconViews.size() && i < rewardIcons.size(); ++i) {
    const RecommenderRewardIcon& m = rewardIcons[i];
    IconView& v = iconViews[i];
    if (ui::CanvasGroup* g = v.canvasGroup.Get()) g->SetAlpha(m.groupAlpha);
    if (engine::GameObject* g = v.goParticle.Get()) g->SetActive(m.particleOn);
    if (ui::Image* img = v.imgMain.Get()) {
      // Only the opacity is replaced, so the outline keeps the colour it was built with.
      engine::Color c = img->color();
      c.a = m.outlineAlpha;
      img->SetColor(c);
      const float size = m.enlarged ? 120.0f : 100.0f;
      uibuild::RectOf(img)->SetSizeDelta({size, size});
    }
    if (ui::Image* img = v.imgRewardBg.Get()) img->SetColor(m.rewardBg);
    if (ui::Image* img = v.imgRewardBgLine.Get()) img->SetColor(engine::Color(1, 1, 1, m.lineAlpha));
    if (engine::GameObject* g = v.goPersonIcon.Get()) g->SetActive(m.personShown);
    if (ui::Image* img = v.imgPersonIcon.Get()) img->SetColor(m.personColor);
    if (ui::Text* t = v.txtPersonCount.Get()) t->SetColor(m.personColor);
    if (ui::Text* t = v.txtRewardCount.Get()) t->SetFontSize(m.fontSize);
    if (ui::Button* b = v.button.Get()) b->SetInteractable(m.touchable);
  }
}

void PopupFriendsInvitation::Update() {
  const float step = -50.0f * engine::Time::deltaTime();
  for (size_t i = 0; i < iconViews.size() && i < rewardIcons.size(); ++i) {
    engine::GameObject* g = iconViews[i].goParticle.Get();
    // Hidden sparkles and icons that cannot be claimed are skipped and keep the angle they last
    // had.
    if (!g || !g->activeSelf() || !rewardIcons[i].IsClaimable()) continue;
    engine::Vector3 e = g->transform()->localEulerAngles();
    e.z += step;
    g->transform()->SetLocalEulerAngles(e);
  }
}

// The icon's own state handles the claim first, and then all icons are drawn again so that the
// views show the result.
void PopupFriendsInvitation::OnClick_GetReward(size_t icon) {
  if (icon >= rewardIcons.size()) return;
  rewardIcons[icon].OnClick_GetReward();
  DrawIcons();
}

void PopupFriendsInvitation::OnClick_Code() {
  // With no code there is nothing to copy, so the click does nothing and no toast appears.
  if (referralObject.code.empty()) return;
  StaticCanvasManager::ShowToast(1418);
  AppClipboard::Copy(referralObject.code);
}

// Puts together the invitation from the player's code, the store link and the module texts, and
// hands it over with a picture. An empty code stops it, since the message would lack its main
// part.
void PopupFriendsInvitation::OnClick_Invite() {
  if (referralObject.code.empty()) return;
  ShareScreenshot::Screenshot* shot = ShareScreenshot::Screenshot::Instance();
  // Without a screenshot object the picture path stays empty, and the text is still shared.
  const std::string picture = shot ? shot->GetRandomShareImagePath() : std::string();
  const std::string store = AppSettings::GetString("links", "share_store_link");
  // The first text has its own line; after it come the text with the code filled in, the store
  // link and the closing text, parted by single spaces.
  const std::string text = ModuleText::Get(1402) + "\n" + textfmt::Format(ModuleText::Get(1403), referralObject.code) + " " +
                           store + " " + ModuleText::Get(2);
  ShareScreenshot::Share::ShareFile(picture, ModuleText::Get(1), text, nullptr);
}

void PopupFriendsInvitation::OnClick_Close() { Close(this); }
