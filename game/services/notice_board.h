#pragma once
// The notice board: the server's notices as cards, their pictures fetched over https only.
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "game/services/infra.h"

class UINoticeHandler;

class NoticeController {
 public:
  NoticeController(UINoticeHandler* handler, NoticeData data) : noticeHandler(handler), noticeData(std::move(data)) {}
  UINoticeHandler* noticeHandler = nullptr;
  NoticeData noticeData;
  std::string picture;  // the fetched picture's bytes, empty until it arrives

  // Whether a notice picture may be fetched from an address: https only.
  static bool IsPictureAddress(const std::string& url);
  // Fetches the picture (an address that is not https is refused with a log line).
  void SetImage();
  void ShowContent() const;
  void ConnectLink() const;
};

class UINoticeHandler : public engine::Behaviour {
 public:
  std::vector<NoticeData> noticeList;
  std::vector<int32_t> noticeIdList;
  std::vector<std::shared_ptr<NoticeController>> hudNoticeList;

  void Start() override { GetNoticeList(); }
  void GetNoticeList();
  // A list reply: every notice becomes a card whose picture is fetched.
  void OnNoticeList(const std::string& text);
  void ReadAllNotice();
};
