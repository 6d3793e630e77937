#pragma once
// The community chat group: its join page opened by the chat app's deep link. The group number,
// the join keys and the web join address are settings ("qq_group"); none is built in.
#include <string>

class QQGroup {
 public:
  static std::string AndroidKey();
  static std::string IOSUin();
  static std::string IOSKey();
  static std::string AndroidURL();
  static std::string IOSURL() {
    return "mqqapi://card/show_pslcard?src_type=internal&version=1&uin={0}&key={1}&card_type=group&source=external&jump_from=webapi";
  }
  static std::string FullAndroidURL() { return AndroidURL() + AndroidKey(); }
  static std::string FullIOSURL();
  // Opens the Android link; false (with a log line) when no link is set or the platform failed.
  static bool JoinQQGroup() { return JoinQQGroupAndroidURL(); }
  static bool JoinQQGroupAndroidURL();
};
