/*
 * Builds the notice board and its cards and connects them to a UINoticeHandler. The handler calls
 * back into the board to make a card for a notice and to refit the list. A card shares its
 * NoticeController, through which it finds its texts, picture and link. Open shows the board and
 * pushes a back-key entry, which the close button takes off again.
 */
#include "game/shell_ui/popup_notice.h"

#include <string>

#include "engine/application.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/framework/module_text.h"
#include "game/services/command_manager.h"
#include "game/services/notice_board.h"
#include "game/ui_kit/popup_frame.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;

namespace {

constexpr int32_t kTextTitle = 52111;
constexpr int32_t kTextEmpty = 52123;
constexpr int32_t kTextLink = 52124;
const engine::Color kInk(0.2f, 0.17f, 0.12f, 1);

}  // namespace

// ---- the card ----

PopupNotice* PopupNotice::Make(engine::Transform* parent, const std::shared_ptr<NoticeController>& notice, int32_t index) {
  // A card is 10 shorter than its 220 slot, which leaves the gap between cards. Its centre lies
  // half a slot into its own place: -110 for index 0, -330 for index 1, -550 for index 2.
  engine::GameObject* root = uibuild::Node("hudNotice" + std::to_string(index), parent, {540, kHeight - 10},
                                           {0, -kHeight * (static_cast<float>(index) + 0.5f)});
  if (ui::RectTransform* rt = uibuild::RectOf(root)) {
    // Anchored to the top centre of the parent, so the offsets count down from the top edge
    // whatever height the content is given.
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 0.5f});
  }
  uibuild::AddImage(root, engine::Color(1, 0.97f, 0.9f, 1));
  auto* card = root->AddComponent<PopupNotice>();
  card->noticeController = notice;
  card->testImage = uibuild::AddImage(uibuild::Node("testImage", root->transform(), {120, 120}, {-195, 10}),
                                      engine::Color(0.8f, 0.85f, 0.9f, 1));
  // Hidden until Update finds the picture's bytes, so no blank box shows meanwhile.
  card->testImage->gameObject()->SetActive(false);
  card->txtTitle = uibuild::AddText(uibuild::Node("txtNoticeTitle", root->transform(), {500, 44}, {0, 75}), 28);
  card->txtTitle->SetColor(kInk);
  card->txtText = uibuild::AddText(uibuild::Node("txtNoticeText", root->transform(), {500, 100}, {0, 5}), 22,
                                   ui::TextAnchor::UpperLeft);
  card->txtText->SetColor(kInk);
  const NoticeData& n = notice->noticeData;
  card->txtTitle->SetText(ModuleText::ReplaceLineBreaks(n.title));
  card->txtText->SetText(ModuleText::ReplaceLineBreaks(n.text));
  engine::GameObject* link = uibuild::Node("btnNoticeLink" + std::to_string(index), root->transform(), {200, 50}, {160, -75});
  uibuild::AddImage(link, engine::Color(0.3f, 0.4f, 0.6f, 1), true);
  uibuild::AddButton(link, engine::Delegate<>::Bind(card, &PopupNotice::ConnectLink));
  uibuild::AddText(uibuild::Fill("txt", link->transform()), 22)->SetText(ModuleText::Get(kTextLink));
  // The button appears just for a web notice with an address; whether the address may be opened is
  // decided at the click, in ConnectLink.
  link->SetActive(n.action_type == "Web" && !n.action_url.empty());
  card->goLink = link;
  return card;
}

void PopupNotice::Start() {
  if (!noticeController) return;
  engine::Debug::Log("Notice country " + noticeController->noticeData.country);
  ShowNotice();
}

void PopupNotice::Update() {
  // The picture shows once its bytes have come.
  ui::Image* img = testImage.Get();
  // The activeSelf test makes this a one-time step: once the picture is on, later frames skip it.
  if (img && !img->gameObject()->activeSelf() && noticeController && !noticeController->picture.empty())
    img->gameObject()->SetActive(true);
}

void PopupNotice::ShowNotice() {
  if (noticeController) noticeController->ShowContent();
}

void PopupNotice::ConnectLink() {
  if (!noticeController) return;
  // Runs before the checks below, so the controller hears of the click even if the page is then
  // not opened.
  noticeController->ConnectLink();
  const NoticeData& n = noticeController->noticeData;
  if (n.action_type != "Web") return;
  if (n.action_url.rfind("https://", 0) != 0 || !engine::Http::CheckUrl(n.action_url).empty()) {
    engine::Debug::LogWarning("Notice link refused, not https: " + engine::Http::RedactUrl(n.action_url));
    return;
  }
  engine::Application::OpenURL(n.action_url);
}

// ---- the board ----

PopupNoticeBoard* PopupNoticeBoard::Build(engine::Transform* parent) {
  PopupNoticeBoard* p = popupframe::Build<PopupNoticeBoard>(parent, "PopupNoticeBoard", ModuleText::Get(kTextTitle));
  engine::Transform* body = p->rtBody->transform();
  const uibuild::VerticalScroll list = uibuild::AddVerticalScroll(body, {560, 580}, {0, -30});
  engine::GameObject* content = list.content->gameObject();
  p->rtContent = list.content;
  // Placed under the scroll area and not the content, because the children of the content are
  // counted to place new cards.
  ui::Text* empty = uibuild::AddText(uibuild::Node("goEmpty", list.area->transform(), {500, 80}, {0, 0}), 28);
  empty->SetText(ModuleText::Get(kTextEmpty));
  empty->SetColor(kInk);
  p->goEmpty = empty->gameObject();
  auto* handler = p->gameObject()->AddComponent<UINoticeHandler>();
  handler->trnNoticeParent = content->transform();
  engine::Ref<PopupNoticeBoard> self(p);
  handler->hudNotice = [self](engine::Transform* where, const std::shared_ptr<NoticeController>& notice) {
    PopupNoticeBoard* board = self.Get();
    if (!board || !where) return;
    // The child count before the card is added serves as its index: the first card gets 0, the
    // next 1. Another kind of child in the content would leave an empty slot.
    PopupNotice::Make(where, notice, where->childCount());
  };
  handler->onNoticeList = [self] {
    if (PopupNoticeBoard* board = self.Get()) board->OnList();
  };
  p->noticeHandler = handler;
  if (ui::Button* close = popupframe::CloseButton(p)) {
    close->onClick += engine::Delegate<>::Bind(p, &PopupNoticeBoard::OnClick_Close);
    // It opens over the settings popup, whose close button is "btnClose".
    close->gameObject()->SetName("btnNoticeClose");
  }
  return p;
}

// Fits the content to the cards, one 220 slot for each, so 3 notices give a height of 660. A
// missing handler counts as no notices and shows the empty text.
void PopupNoticeBoard::OnList() {
  const UINoticeHandler* h = noticeHandler.Get();
  const size_t count = h ? h->hudNoticeList.size() : 0;
  if (ui::RectTransform* c = rtContent.Get()) c->SetSizeDelta({540, PopupNotice::kHeight * static_cast<float>(count)});
  if (engine::GameObject* e = goEmpty.Get()) e->SetActive(count == 0);
}

void PopupNoticeBoard::Open() {
  // A board already open returns here, so it does not push a second back-key entry.
  if (isShow()) return;
  Show(nullptr, 0.3f);
  engine::Ref<PopupNoticeBoard> self(this);
  CommandManager::Push(CommandManager::CloseAction::Keyed(this, 1, [self] {
    if (PopupNoticeBoard* p = self.Get()) p->Hide(nullptr, 0.2f);
  }));
}

void PopupNoticeBoard::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  OnList();
  // The handler asks when it first starts; a board opened again while no notice came asks again
  // (the game token may have come since).
  if (UINoticeHandler* h = noticeHandler.Get(); h && h->hudNoticeList.empty() && shown_) h->GetNoticeList();
  // Set after the test above. Set any earlier, the first showing would send its own request
  // besides the one the handler makes when it starts.
  shown_ = true;
}

void PopupNoticeBoard::OnClick_Close() {
  // Without this test, a click while the board is hidden would pop an entry that belongs to
  // something else.
  if (!isShow()) return;
  CommandManager::Pop();
  // Reports just when there are ids to report, and before the board is hidden.
  if (UINoticeHandler* h = noticeHandler.Get(); h && !h->noticeIdList.empty()) h->ReadAllNotice();
  Hide(nullptr, 0.2f);
}
