/*
 * Turns a notice-list reply into cards and starts a picture download for each card. The handler
 * asks for the list, parses the reply and holds the cards by shared pointer. A picture arrives
 * later, in a callback that stores it only if the handler still exists and still holds that card.
 */
#include "game/services/notice_board.h"

#include "engine/http.h"
#include "engine/log.h"

bool NoticeController::IsPictureAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 && engine::Http::CheckUrl(url).empty();
}

void NoticeController::SetImage() {
  const std::string& url = noticeData.image_url;
  if (url.empty()) return;
  if (!IsPictureAddress(url)) {
    engine::Debug::LogWarning("Notice picture refused, not https: " + engine::Http::RedactUrl(url));
    return;
  }
  engine::HttpRequest q;
  q.url = url;
  // 4u << 20 is 4,194,304 bytes, the largest picture reply asked for.
  q.maxReplyBytes = 4u << 20;
  NoticeController* self = this;
  engine::Ref<UINoticeHandler> handlerRef(noticeHandler);
  engine::Http::Send(std::move(q), [self, handlerRef, url](const engine::HttpResponse& r) {
    UINoticeHandler* h = handlerRef.Get();
    if (!h) return;
    bool owned = false;
    // The raw self may point to a destroyed card by now, so it is only compared as an address here
    // and dereferenced after a match.
    for (const auto& c : h->hudNoticeList) owned = owned || c.get() == self;
    if (!owned) return;
    if (!r.ok()) {
      engine::Debug::LogWarning("Notice picture failed: " + (r.completed ? "HTTP " + std::to_string(r.status) : r.error));
      return;
    }
    self->picture = r.body;
  });
  engine::Debug::Log("Notice picture " + engine::Http::RedactUrl(url));
}

void NoticeController::ShowContent() const {
  engine::Debug::Log(noticeData.notice_type + " " + noticeData.title + " " + noticeData.text);
}

void NoticeController::ConnectLink() const {
  if (noticeData.action_type == "Web") engine::Debug::Log(noticeData.action_url);
}

void UINoticeHandler::GetNoticeList() {
  engine::Ref<UINoticeHandler> self(this);
  Infra::StartGetNoticeList(
      [self](const std::string& text) {
        if (UINoticeHandler* h = self.Get()) h->OnNoticeList(text);
      },
      [] { engine::Debug::Log("Fail to get notice list"); });
}

void UINoticeHandler::OnNoticeList(const std::string& text) {
  auto list = InfraReplies::ParseNoticeList(text);
  if (!list) {
    engine::Debug::Log("Fail to get notice list");
    return;
  }
  noticeList = *list;
  for (const NoticeData& n : noticeList) {
    noticeIdList.push_back(n.notice_id);
    hudNoticeList.push_back(std::make_shared<NoticeController>(this, n));
    engine::Debug::Log("Notice country " + n.country);
    // The card must already be in hudNoticeList, because the picture callback drops replies for
    // cards it cannot find there.
    hudNoticeList.back()->SetImage();
  }
  engine::Debug::Log(text.substr(0, 512));
}

void UINoticeHandler::ReadAllNotice() {
  Infra::StartNoticeRead(
      noticeIdList, [](const std::string& text) { engine::Debug::Log(text.substr(0, 256)); },
      [] { engine::Debug::Log("Fail to read notice list"); });
}
