#include "game/app/dev_tools.h"

#if BLOCKHOLD_DEV_TOOLS

#include <algorithm>

#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "game/app/cheat_panel.h"
#include "game/app/pelorin_sdk_utils.h"
#include "game/app/qq_group.h"
#include "game/battle/game_manager.h"
#include "game/data/config_data.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"
#include "sdk/flp_sdk.h"

namespace {
std::vector<DebugEntry>& Entries() {
  static std::vector<DebugEntry> e;
  return e;
}
UserData* U() { return UserDataManager::userData(); }
}  // namespace

// ---- the console ----

void DebugConsole::Register(std::vector<DebugEntry> entries) {
  for (auto& e : entries) Entries().push_back(std::move(e));
  std::stable_sort(Entries().begin(), Entries().end(), [](const DebugEntry& a, const DebugEntry& b) {
    return a.category != b.category ? a.category < b.category : a.sort < b.sort;
  });
}
const std::vector<DebugEntry>& DebugConsole::entries() { return Entries(); }
const DebugEntry* DebugConsole::Find(const std::string& name) {
  for (const DebugEntry& e : Entries())
    if (e.name == name) return &e;
  return nullptr;
}
bool DebugConsole::Set(const std::string& name, int64_t value) {
  const DebugEntry* e = Find(name);
  if (!e || !e->set) return false;
  if (e->kind == DebugEntry::Kind::Number && (value < e->min || value > e->max)) return false;
  e->set(value);
  return true;
}
bool DebugConsole::Run(const std::string& name) {
  const DebugEntry* e = Find(name);
  if (!e || !e->run) return false;
  e->run();
  return true;
}
void DebugConsole::Clear() { Entries().clear(); }

// ---- the options page ----

std::atomic<std::shared_ptr<const DebugOptions::Handlers>>& DebugOptions::handlers() {
  static std::atomic<std::shared_ptr<const Handlers>> h{std::make_shared<const Handlers>()};
  return h;
}

void DebugOptions::AddPropertyChanged(std::function<void(const std::string&)> handler) {
  auto& h = handlers();
  std::shared_ptr<const Handlers> old = h.load();
  std::shared_ptr<const Handlers> next;
  do {
    auto copy = std::make_shared<Handlers>(*old);
    copy->push_back(handler);
    next = std::move(copy);
  } while (!h.compare_exchange_weak(old, next));
}

void DebugOptions::OnPropertyChanged(const std::string& name) {
  std::shared_ptr<const Handlers> h = handlers().load();
  for (const auto& f : *h)
    if (f) f(name);
}

void DebugOptions::OnStartup() {
  if (!DebugConsole::entries().empty()) return;
  using K = DebugEntry::Kind;
  auto number = [](std::string cat, std::string name, std::string label, int32_t sort, int64_t lo, int64_t hi,
                   std::function<int64_t()> get, std::function<void(int64_t)> set) {
    DebugEntry e{std::move(cat), std::move(name), std::move(label), sort, K::Number, lo, hi, std::move(get), std::move(set), {}, {}};
    return e;
  };
  auto action = [](std::string cat, std::string name, std::string label, int32_t sort, std::function<void()> run) {
    DebugEntry e;
    e.category = std::move(cat);
    e.name = std::move(name);
    e.label = std::move(label);
    e.sort = sort;
    e.kind = K::Action;
    e.run = std::move(run);
    return e;
  };
  auto flag = [](std::string cat, std::string name, std::string label, int32_t sort, bool* value) {
    DebugEntry e;
    e.category = std::move(cat);
    e.name = std::move(name);
    e.label = std::move(label);
    e.sort = sort;
    e.kind = K::Switch;
    e.min = 0;
    e.max = 1;
    e.get = [value] { return *value ? 1 : 0; };
    e.set = [value](int64_t v) { *value = v != 0; };
    return e;
  };
  const int64_t kMaxInt = 2147483647;
  std::vector<DebugEntry> e;
  e.push_back(number("初始化", "ID", "", 0, 1, kMaxInt, [] { return artifactID; }, [](int64_t v) { artifactID = static_cast<int32_t>(v); }));
  e.push_back(flag("宝藏", "ignoreAppearCondition", "无视登场条件", 1, &ignoreArtifactAppearCondition));
  e.push_back(number("用户", "UserLevel", "", 0, 1, 20, [] { return U() ? U()->level : 0; }, [](int64_t v) {
    if (U()) U()->level = static_cast<int32_t>(v);
    OnPropertyChanged("用户等级");
  }));
  e.push_back(number("资源", "Coin", "", 0, 0, kMaxInt, [] { return U() ? U()->Coin() : 0; }, [](int64_t v) {
    if (U()) U()->SetCoin(static_cast<int32_t>(v));
    OnPropertyChanged("金币");
  }));
  e.push_back(number("资源", "Gem", "", 0, 0, kMaxInt, [] { return U() ? U()->Gem() : 0; }, [](int64_t v) {
    if (U()) U()->SetGem(static_cast<int32_t>(v));
    OnPropertyChanged("宝石");
  }));
  e.push_back(number("资源", "AdView", "", 0, 0, kMaxInt, [] { return U() ? U()->adViewCount : 0; }, [](int64_t v) {
    if (U()) U()->adViewCount = static_cast<int32_t>(v);
    OnPropertyChanged("广告次数");
  }));
  e.push_back(number("关卡", "StageID", "关卡 ID", 1, 1, 20, [] { return stageId; }, [](int64_t v) { stageId = static_cast<int32_t>(v); }));
  e.push_back(flag("Debug", "CheatPanel", "", 0, &isOnCheatPanel));
  e.push_back(flag("Debug", "EventStage", "", 0, &isOnEventStage));
  e.push_back(number("战斗", "BlockId", "方队Id", 0, 1, 1003, [] { return blockId; }, [](int64_t v) { blockId = static_cast<int32_t>(v); }));
  e.push_back(number("战斗", "BlockLevel", "方队Level", 1, 1, 30, [] { return blockLevel; }, [](int64_t v) { blockLevel = static_cast<int32_t>(v); }));
  e.push_back(action("Dev", "ReviewFlow", "评分测试", 3, [] {
    if (U()) U()->reviewProcess = ConfigData::reviewFlow;
  }));
  e.push_back(action("Dev", "JoinQQGroup", "QQ群测试", 1, [] {
    engine::Debug::Log(std::string("JoinQQGroup:") + (QQGroup::JoinQQGroup() ? "True" : "False"));
  }));
  DebugEntry did;
  did.category = "Pelorin";
  did.name = "PelorinDId";
  did.label = "Did";
  did.kind = K::Text;
  did.text = [] { return Flp::FlpLogManager::GetDid(); };
  e.push_back(did);
  DebugConsole::Register(std::move(e));
}

// ---- the cheat panel ----

void CheatPanel::Awake() {
  if (engine::GameObject* g = goCheatPanel.Get()) g->SetActive(false);
  UpdateInfo();
}

void CheatPanel::UpdateInfo() {
  auto onOff = [](bool on) { return std::string(on ? "ON" : "OFF"); };
  const bool groupShown = goCheatGroup && goCheatGroup->activeSelf();
  if (engine::ui::Text* t = txtToggle.Get()) t->SetText("局内作弊\n" + onOff(groupShown));
  if (engine::ui::Text* t = txtImmotalPlayer.Get()) t->SetText("我方无敌\n" + onOff(bImmotalPlayer));
  if (engine::ui::Text* t = txtImmotalEnemy.Get()) t->SetText("敌方无敌\n" + onOff(bImmotalEnemy));
  if (engine::ui::Text* t = txtAutoMerge.Get()) t->SetText("自动合成\n" + onOff(bAutoMerge));
  const engine::Color black = engine::Color::black();
  if (auto* i = imgBtnImmotalPlayer.Get()) i->SetColor(bImmotalPlayer ? engine::Color(0, 0, 1, 1) : black);
  if (auto* i = imgBtnImmotalEnemy.Get()) i->SetColor(bImmotalEnemy ? engine::Color(1, 0, 0, 1) : black);
  if (auto* i = imgAutoMerge.Get()) i->SetColor(bAutoMerge ? engine::Color(0, 1, 0, 1) : black);
  if (auto* i = imgBtnSpd.Get()) i->SetColor(bSpdUp ? engine::Color(1, 0, 0, 1) : black);
}

void CheatPanel::OnToggle_CheatPanel() {
  if (engine::GameObject* g = goCheatGroup.Get()) g->SetActive(!g->activeSelf());
  UpdateInfo();
}
void CheatPanel::OnToggle_ImmotalPlayer() {
  bImmotalPlayer = !bImmotalPlayer;
  UpdateInfo();
}
void CheatPanel::OnToggle_ImmotalEnemy() {
  bImmotalEnemy = !bImmotalEnemy;
  UpdateInfo();
}
void CheatPanel::OnToggle_AutoMerge() {
  bAutoMerge = !bAutoMerge;
  UpdateInfo();
}
void CheatPanel::OnPress_SpdUp() {
  bSpdUp = true;
  UpdateInfo();
}
void CheatPanel::OnRelease_SpdUp() {
  bSpdUp = false;
  UpdateInfo();
}
void CheatPanel::OnClick_GetSilver() {
  if (GameManager* gm = GameManager::instance()) gm->SetSilver(gm->Silver() + 1000);
}
void CheatPanel::OnClick_AllBlockLevelUp() {
  BlockManager* bm = BlockManager::instance();
  if (!bm) return;
  for (BlockSystem::BlockActor* b : std::vector<BlockSystem::BlockActor*>(bm->blockList()))
    if (b && b->CheckTeam(TeamType::Player) && b->Level() < 30) b->LevelUp(1);
}

// ---- the SDK test panel ----

void TestAds::ShowVideoAd() {
  if (!PelorinSdkUtils::IsRewardVideoAvailable()) {
    engine::Debug::LogError("ShowRewardVideo 激励视频广告没准备好！");
    return;
  }
  PelorinSdkUtils::ShowRewardVideo([](bool r, bool j) {
    engine::Debug::LogError(std::string("ShowRewardVideo isReward = ") + (r ? "True" : "False") +
                            ", isJumpLink = " + (j ? "True" : "False"));
  });
}
void TestAds::ShowFullScreen() {
  if (!PelorinSdkUtils::IsShowFullScreenAdAvailable()) {
    engine::Debug::LogError("ShowFullScreenAd 没准备好！");
    return;
  }
  PelorinSdkUtils::ShowFullScreenAd(
      [](bool j) { engine::Debug::LogError(std::string("ShowFullScreenAd, isJumpLink = ") + (j ? "True" : "False")); });
}
void TestAds::Login() {
  PelorinSdkUtils::AccountLogin([](bool ok, const Pelorin::SDK::LoginResult& r) {
    engine::Debug::LogError(std::string("Login isSuc = ") + (ok ? "True" : "False"));
    if (ok) {
      const auto& u = std::get<Flp::FlpUser>(r);
      engine::Debug::LogError("OpenID = " + u.OpenID + ", NickName = " + u.NickName);
    }
  });
}
void TestAds::AccountSwitch() {
  PelorinSdkUtils::AccountSwitch([](bool ok, const Pelorin::SDK::LoginResult&) {
    engine::Debug::LogError(std::string("Switch isSuc = ") + (ok ? "True" : "False"));
  });
}
void TestAds::AccountBind() {
  PelorinSdkUtils::AccountBind([](bool ok, const Pelorin::SDK::LoginResult&) {
    engine::Debug::LogError(std::string("Bind isSuc = ") + (ok ? "True" : "False"));
  });
}
void TestAds::RealName() {
  PelorinSdkUtils::RealNameVerified([](bool ok, std::variant<bool, Flp::FlpSDKBaseResult> r) {
    engine::Debug::LogError(std::string("RealName isSuc = ") + (ok ? "True" : "False"));
    if (ok) engine::Debug::LogError(std::string("RealName isAdult = ") + (std::get<bool>(r) ? "True" : "False"));
  });
}
void TestAds::RealNameCheck() {
  PelorinSdkUtils::RealNameCheck([](bool ok, std::variant<bool, Flp::FlpSDKBaseResult> r, std::optional<bool> adult) {
    engine::Debug::LogError(std::string("RealNameCheck isSuc = ") + (ok ? "True" : "False"));
    if (ok)
      engine::Debug::LogError(std::string("RealNameCheck isRealNameVerified = ") + (std::get<bool>(r) ? "True" : "False") +
                              ", isAdult = " + (adult.value_or(false) ? "True" : "False"));
  });
}
void TestAds::IDFA() {
  PelorinSdkUtils::RequireIDFA([](bool v) { engine::Debug::LogError(std::string("RequireIDFA = ") + (v ? "True" : "False")); });
}

#endif
