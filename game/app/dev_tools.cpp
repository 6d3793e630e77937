/*
 * Builds the debug options page as one list of entries and hands it to DebugConsole. OnStartup
 * makes the entries through the small builders; their get, set, text and run callbacks are stored
 * and run later, when the console uses them. The callbacks therefore look up the profile, the
 * lobby and the battle at the moment of use and cope with any of them being absent. Choices such
 * as the artifact, stage or block to act on live in static fields of DebugOptions, which the
 * number entries write and the actions read. After changing a profile value, a setter may notify
 * the subscribers or redraw a lobby widget.
 */
#include "game/app/dev_tools.h"

#if BLOCKHOLD_DEV_TOOLS

#include <algorithm>
#include <csignal>
#include <exception>

#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/cheat_panel.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_manager.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/enums.h"
#include "game/data/rows.h"
#include "game/economy_ui/season_path.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/framework/module_text.h"
#include "game/lobby/stage_selection.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/shop_records.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/infra.h"
#include "game/services/pelorin_sdk_utils.h"
#include "game/services/qq_group.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"
#include "sdk/flp_sdk.h"

namespace {
// Looked up at each use, so no stored callback holds on to a profile that was replaced later. It
// can be null, so users test it first.
UserData* U() { return UserDataManager::userData(); }
}  // namespace

// ---- the options page ----

std::atomic<std::shared_ptr<const DebugOptions::Handlers>>& DebugOptions::handlers() {
  // Built on the first call, which C++ makes thread-safe, and starts with an empty list, so
  // readers can dereference the loaded pointer without a null test.
  static std::atomic<std::shared_ptr<const Handlers>> h{std::make_shared<const Handlers>()};
  return h;
}

// Subscribes by copy-on-write: a published list is const and is replaced by a longer copy, so a
// notification running on another thread keeps walking the list it loaded.
void DebugOptions::AddPropertyChanged(std::function<void(const std::string&)> handler) {
  auto& h = handlers();
  std::shared_ptr<const Handlers> old = h.load();
  std::shared_ptr<const Handlers> next;
  do {
    auto copy = std::make_shared<Handlers>(*old);
    // Copied, not moved: a failed exchange runs this body again and needs the handler once more.
    // The exchange also loads the current list into old on failure, so the retry builds on another
    // thread's addition instead of dropping it.
    copy->push_back(handler);
    next = std::move(copy);
  } while (!h.compare_exchange_weak(old, next));
}

// Calls the handlers in the order they were added, from the list as it stood at the load. The
// local shared_ptr keeps that list alive, so a handler may subscribe another one during the round;
// the new one is first called at the next change.
void DebugOptions::OnPropertyChanged(const std::string& name) {
  std::shared_ptr<const Handlers> h = handlers().load();
  for (const auto& f : *h)
    if (f) f(name);
}

namespace {

using K = DebugEntry::Kind;
// The largest int32_t, held in 64 bits because entries carry their bounds and values as int64_t.
constexpr int64_t kMaxInt = 2147483647;

// Fills what the kinds have in common. The callbacks and the range stay at their defaults until
// the builder of the kind sets them.
DebugEntry Entry(std::string cat, std::string name, std::string label, int32_t sort, K kind) {
  DebugEntry e;
  e.category = std::move(cat);
  e.name = std::move(name);
  e.label = std::move(label);
  e.sort = sort;
  e.kind = kind;
  return e;
}
// The bounds are only recorded in the entry here; the setters on this page do their own narrowing
// with ToInt.
DebugEntry Number(std::string cat, std::string name, std::string label, int32_t sort, int64_t lo, int64_t hi,
                  std::function<int64_t()> get, std::function<void(int64_t)> set) {
  DebugEntry e = Entry(std::move(cat), std::move(name), std::move(label), sort, K::Number);
  e.min = lo;
  e.max = hi;
  e.get = std::move(get);
  e.set = std::move(set);
  return e;
}
DebugEntry Action(std::string cat, std::string name, std::string label, int32_t sort, std::function<void()> run) {
  DebugEntry e = Entry(std::move(cat), std::move(name), std::move(label), sort, K::Action);
  e.run = std::move(run);
  return e;
}
// The callback is an empty lambda rather than an empty std::function, which would throw
// std::bad_function_call when run.
DebugEntry Nothing(std::string cat, std::string name) { return Action(std::move(cat), std::move(name), "", 0, [] {}); }
// Carries a bool through the numeric callbacks: on reads as 1 and off as 0, and any value other
// than 0 written back means on.
DebugEntry Switch(std::string cat, std::string name, std::string label, int32_t sort, std::function<bool()> get,
                  std::function<void(bool)> set) {
  DebugEntry e = Entry(std::move(cat), std::move(name), std::move(label), sort, K::Switch);
  e.min = 0;
  e.max = 1;
  e.get = [get = std::move(get)] { return get() ? 1 : 0; };
  e.set = [set = std::move(set)](int64_t v) { set(v != 0); };
  return e;
}
// Both callbacks keep the address, so the bool must outlive the registered entry. The callers pass
// static members.
DebugEntry Flag(std::string cat, std::string name, std::string label, int32_t sort, bool* value) {
  return Switch(std::move(cat), std::move(name), std::move(label), sort, [value] { return *value; },
                [value](bool v) { *value = v; });
}
// Clamps before narrowing, so the cast cannot wrap: -5 becomes 0 and 3000000000 becomes
// 2147483647.
int32_t ToInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, kMaxInt)); }

// Fills the first {0} and then the first {1}, so "{0} Level : {1}" with "3" and "5" gives "3 Level
// : 5". With b left out, a {1} in the text is removed.
std::string Replace(std::string text, const std::string& a, const std::string& b = {}) {
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
  if (size_t at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
  return text;
}

// The lobby's widgets the page redraws, when the lobby is the current scene.
void RefreshPlayerLevel() {
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance())
    if (UIItemPlayerLevel* level = lobby->playerLevel.Get()) level->UpdateInfo();
}
// Redraws the popup by marking it hidden and showing it again. One that is not on show is left
// alone, so changing a value on the page does not open it.
void RefreshSeasonPath() {
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  PopupSeasonEventPath* path = lobby ? lobby->popupSeasonEventPath.Get() : nullptr;
  if (!path || !path->isShow()) return;
  path->SetIsShow(false);
  path->Show({}, 0.3f);
}
// Null without a profile and also when the profile holds no season path data, so one test by the
// caller covers both.
UserSeasonEventPathData* Path() {
  UserData* u = UserDataManager::userData();
  return u ? u->seasonEventPathData.get() : nullptr;
}

// The stage entries' log line, then the stage-selection popup prepared again when it is open.
void StageChanged(const UserStageData& stage) {
  // The row can be missing; the log then shows the numeric id in place of the name.
  const StageDataRow* row = stage.infoData();
  engine::Debug::Log(Replace("{0} Level : {1}", row ? ModuleText::Get(row->name()) : std::to_string(stage.id),
                             std::to_string(stage.level)));
  if (UIManager_Outgame* lobby = UIManager_Outgame::instance())
    if (PopupBattlefield* popup = lobby->popupBattlefield.Get(); popup && popup->isShow()) popup->Init();
}

// Moves the open season path's event end (or its reward window's end) by a number of days.
void MoveSeasonDate(int32_t days, bool reward) {
  // Outside both windows of a path event this lookup returns the record of key None, not null, so
  // the type test is what turns that case away.
  SeasonEventScheduleData* e = Infra::GetCurrentSeasonPathEventScheduleData();
  if (!e || e->type() != SeasonEventType::Path) {
    engine::Debug::Log("没有开放的赛季活动");
    return;
  }
  engine::DateTime& end = reward ? e->rewardEndTime : e->endTime;
  // A day is 86400 seconds, so days of -1 moves the end back by one day. The reference points into
  // the schedule record itself, so the open checks in Infra use the new end at once.
  end = end.AddSeconds(days * 86400.0);
  engine::Debug::Log(std::string(EnumName(e->key)) + " start " + e->startTime.ToIsoString() + " end " +
                     e->endTime.ToIsoString() + " reward " + e->rewardStartTime.ToIsoString() + " - " +
                     e->rewardEndTime.ToIsoString());
}

// Logs the kind before anything else, so the log tells which crash was asked for.
[[noreturn]] void ForceCrash(int32_t kind) {
  engine::Debug::LogError("ForceCrash" + std::to_string(kind));
  switch (kind) {
    // raise can return when a handler is installed for the signal; the break then leads to the
    // terminate below, which keeps the noreturn promise.
    case 1: std::raise(SIGSEGV); break;  // access violation
    case 2: std::terminate();             // fatal error
    case 3: std::abort();
    default: break;                       // pure virtual call: the runtime ends the same way
  }
  std::terminate();
}

}  // namespace

// Changes nothing and only logs the answer. False covers three cases: no battle, an id the
// ArtifactManager does not know, and an artifact that may not appear now.
bool DebugOptions::CheckAppearCondition() {
  ArtifactManager* artifacts = ArtifactManager::instance();
  if (!artifacts || !GameManager::instance()) {
    engine::Debug::Log("只能在战斗中进行。");
    return false;
  }
  const ArtifactSystem::Artifact* a = artifacts->GetArtifact(artifactID);
  if (!a) {
    engine::Debug::Log(Replace("<color=red>不存在的宝藏 ID : [{0}]</color>", std::to_string(artifactID)));
    return false;
  }
  if (a->CanAppear()) {
    engine::Debug::Log(Replace("[{0}] <color=green>可以登场！</color>", std::to_string(artifactID)));
    return true;
  }
  engine::Debug::Log(Replace("[{0}] <color=red>不能登场..</color>", std::to_string(artifactID)));
  return false;
}

// Tests in order for a battle, the appearance condition, a table row and room on the stack, and
// logs the reason when it gives nothing.
void DebugOptions::TryObtainArtifact() {
  ArtifactManager* artifacts = ArtifactManager::instance();
  if (!artifacts || !GameManager::instance()) {
    engine::Debug::Log("只能在战斗中进行");
    return;
  }
  // With the ignore switch on, the check is skipped along with its test for an unknown id, so the
  // row test below has to catch a bad id.
  if (!ignoreArtifactAppearCondition && !CheckAppearCondition()) return;
  const ArtifactDataTable* table = DataManager::artifactData();
  const ArtifactDataRow* row = table ? table->Get(artifactID) : nullptr;
  if (!row) {
    engine::Debug::Log(Replace("<color=red>不存在的宝藏 ID : [{0}]</color>", std::to_string(artifactID)));
    return;
  }
  // A maxStack of 0 or less means no limit. With a maxStack of 3, a stack of 2 still grows and a
  // stack of 3 is refused.
  if (row->maxStack() <= 0 || artifacts->GetArtifactSlotStack(artifactID) < row->maxStack()) {
    artifacts->AddArtifact(row, false);
    artifacts->ShowArtifactInfo();
    // The stack is read again after the add, so the log shows the new count.
    engine::Debug::Log(Replace("[{0}] 获得. 一堆 : <color=green>{1}</color>", std::to_string(artifactID),
                               std::to_string(artifacts->GetArtifactSlotStack(artifactID))));
  } else {
    engine::Debug::Log(Replace("[{0}] <color=red>maxStack</color> 无法达到", std::to_string(artifactID)));
  }
}

// Raises the level through the entity's own LevelUp, while LvDown has to adjust the dependent
// fields itself.
void DebugOptions::LvUp() {
  UserStageData* stage = UserDataManager::GetUserStageData(stageId);
  if (!stage) return;
  stage->LevelUp();
  StageChanged(*stage);
}

// Stops at level 0, where only the log line and the popup refresh remain. Each real step down also
// clears the best score.
void DebugOptions::LvDown() {
  UserStageData* stage = UserDataManager::GetUserStageData(stageId);
  if (!stage) return;
  if (stage->level > 0) {
    stage->level -= 1;
    // Keeps the reward index below the level but not under 0: going from level 5 to 4 with index 4
    // leaves 3, and going from 1 to 0 leaves 0.
    if (stage->rewardIndex >= stage->level) stage->rewardIndex = std::max(0, stage->level - 1);
    stage->bestScore = 0;
  }
  StageChanged(*stage);
}

// Places the chosen block on a random empty tile. Without a battle, an empty tile or profile data
// for the id it returns without a log line.
void DebugOptions::MakeBlock() {
  TileManager* board = TileManager::instance();
  BlockManager* blocks = BlockManager::instance();
  if (!board || !blocks) return;
  TileBase* tile = board->GetRandomEmptyTile();
  if (!tile) return;
  UserBlockData* data = UserDataManager::GetUserBlockData(blockId);
  if (!data) return;
  blocks->MakeBlock(data, tile, blockLevel);
}

// Puts the buildings in the default set at level 1 and the others at 0, then saves once after the
// loop.
void DebugOptions::ResetBuildingLevel() {
  UserData* u = U();
  if (!u) return;
  for (auto& b : u->buildingList) {
    if (!b) continue;
    b->level = ConfigData::defaultBuildingIdSet.count(b->id) ? 1 : 0;
    // The process flag, ad count and completion time are reset together with the level, so no
    // trace of a running upgrade stays behind.
    b->isBuildProcess = false;
    b->viewAdCount = 0;
    b->upgradeCompleteTime = ConfigData::epochTime;
  }
  UserDataManager::SaveUserData();
}

void DebugOptions::OnStartup() {
  // A second call would otherwise list the page twice. Entries registered by other code also stop
  // it, so this has to run before them.
  if (!DebugConsole::entries().empty()) return;
  std::vector<DebugEntry> e;
  // The callbacks need no capture, since artifactID is a static member. CheckAppearCondition and
  // TryObtainArtifact read it when they run.
  e.push_back(Number("初始化", "ID", "", 0, 1, kMaxInt, [] { return artifactID; }, [](int64_t v) { artifactID = ToInt(v); }));
  e.push_back(Flag("宝藏", "ignoreAppearCondition", "无视登场条件", 1, &ignoreArtifactAppearCondition));
  e.push_back(Action("宝藏", "CheckAppearCondition", "确认登场条件", 2, [] { CheckAppearCondition(); }));
  e.push_back(Action("宝藏", "TryObtainArtifact", "获得", 3, [] { TryObtainArtifact(); }));

  e.push_back(Nothing("用户", "ResetAll"));
  // Stores the level before notifying and redrawing, so both see the new one. Without a profile it
  // reads 0, below the entry's minimum.
  e.push_back(Number("用户", "UserLevel", "", 0, 1, 20, [] { return U() ? U()->level : 0; }, [](int64_t v) {
    if (U()) U()->level = ToInt(v);
    OnPropertyChanged("用户等级");
    RefreshPlayerLevel();
  }));

  // Goes through the entries by name, so each value passes its own setter and raises its own
  // notification. The names must match the entries below; Iron is not listed and keeps its amount.
  e.push_back(Action("资源", "ResetCurrency", "", 0, [] {
    for (const char* name : {"Coin", "Gem", "Honor", "AdView"}) DebugConsole::Set(name, 0);
  }));
  e.push_back(Number("资源", "Coin", "", 0, 0, kMaxInt, [] { return U() ? U()->Coin() : 0; }, [](int64_t v) {
    if (U()) U()->SetCoin(ToInt(v));  // the notifying setter: the lobby's counter rolls to it
    OnPropertyChanged("金币");
  }));
  e.push_back(Number("资源", "Gem", "", 0, 0, kMaxInt, [] { return U() ? U()->Gem() : 0; }, [](int64_t v) {
    if (U()) U()->SetGem(ToInt(v));
    OnPropertyChanged("宝石");
  }));
  // Honor, AdView and Iron are plain fields, unlike Coin and Gem, so OnPropertyChanged is the only
  // signal their setters give.
  e.push_back(Number("资源", "Honor", "", 0, 0, kMaxInt, [] { return U() ? U()->honor : 0; }, [](int64_t v) {
    if (U()) U()->honor = ToInt(v);
    OnPropertyChanged("勋章");
  }));
  e.push_back(Number("资源", "AdView", "", 0, 0, kMaxInt, [] { return U() ? U()->adViewCount : 0; }, [](int64_t v) {
    if (U()) U()->adViewCount = ToInt(v);
    OnPropertyChanged("广告次数");
  }));
  e.push_back(Number("资源", "Iron", "", 0, 0, kMaxInt, [] { return U() ? U()->iron : 0; }, [](int64_t v) {
    if (U()) U()->iron = ToInt(v);
    OnPropertyChanged("铁矿石");
  }));

  for (const char* name : {"ResetBlock", "UnlockAllBlock", "MaxLevelAllBlock", "SetAllBlockBpMax"}) e.push_back(Nothing("方队", name));
  for (const char* name : {"ResetCommander", "UnlockAllCommander", "GetAllEquipment"}) e.push_back(Nothing("指挥官", name));

  e.push_back(Nothing("关卡", "ResetStage"));
  // Only selects the stage that LvUp and LvDown work on; the profile is not touched.
  e.push_back(Number("关卡", "StageID", "关卡 ID", 1, 1, 20, [] { return stageId; }, [](int64_t v) { stageId = ToInt(v); }));
  e.push_back(Action("关卡", "LvUp", "", 2, [] { LvUp(); }));
  e.push_back(Action("关卡", "LvDown", "", 3, [] { LvDown(); }));

  for (const char* name : {"DailyProcess", "ResetPurchaseCount", "UpdatePackageProducts", "CheckAdNetwork"})
    e.push_back(Nothing("Debug", name));
  e.push_back(Flag("Debug", "CheatPanel", "", 0, &isOnCheatPanel));
  // While on, every event stage counts as open on every day.
  e.push_back(Switch("Debug", "EventStage", "", 0, [] { return isOnEventStage; }, [](bool on) {
    // The state is held twice: this copy is what the switch shows, the one in UserDataManager is
    // outside the page. Both must be written together.
    isOnEventStage = on;
    UserDataManager::debugOpenAllEventStages = on;
  }));

  e.push_back(Number("活动", "PassLevel", "等级", 0, 1, 30, [] { return Path() ? Path()->pathLevel : 0; }, [](int64_t v) {
    if (Path()) Path()->pathLevel = ToInt(v);
    RefreshSeasonPath();
  }));
  e.push_back(Number("活动", "PassEXP", "经验值", 1, 0, 15, [] { return Path() ? Path()->pathXp : 0; }, [](int64_t v) {
    if (Path()) Path()->pathXp = ToInt(v);
    RefreshSeasonPath();
  }));
  // A gain through AddXp, whereas PassEXP overwrites the stored value.
  e.push_back(Action("活动", "AddPassEXP", "经验值1获得", 2, [] {
    if (Path()) Path()->AddXp(1);
    RefreshSeasonPath();
  }));
  e.push_back(Switch("活动", "SetSeasonEventPremiumUser", "溢价", 3, [] { return Path() && Path()->isPremium(); }, [](bool on) {
    if (Path()) Path()->premium = on ? 1 : 0;
    OnPropertyChanged("SetSeasonEventPremiumUser");
    RefreshSeasonPath();
  }));
  // The sign gives the direction, and the bool picks the event's end (false) or the reward
  // window's end (true). The start times stay put.
  e.push_back(Action("活动", "SetSeasonEventDateAddDay", "活动延长一天", 4, [] { MoveSeasonDate(1, false); }));
  e.push_back(Action("活动", "SetSeasonEventDateSubDay", "活动提前一天", 5, [] { MoveSeasonDate(-1, false); }));
  e.push_back(Action("活动", "SetSeasonEventDateAddDayReward", "奖励推迟一天", 6, [] { MoveSeasonDate(1, true); }));
  e.push_back(Action("活动", "SetSeasonEventDateSubDayReward", "奖励提前一天", 7, [] { MoveSeasonDate(-1, true); }));

  // A text entry has only a text callback, so the id is fetched when the console asks for it and
  // not at start-up.
  DebugEntry did = Entry("Pelorin", "PelorinDId", "Did", 0, K::Text);
  did.text = [] { return Flp::FlpLogManager::GetDid(); };
  e.push_back(did);

  for (int32_t k = 1; k <= 4; ++k) {
    const std::string name = "ForceCrash" + std::to_string(k);
    // k is captured by value because the callback runs long after the loop variable is gone. The
    // sort is k - 1, so ForceCrash1 gets 0 and ForceCrash4 gets 3.
    e.push_back(Action("Test", name, name, k - 1, [k] { ForceCrash(k); }));
  }

  e.push_back(Action("Dev", "ResetShopAdInfo", "重置商店广告", 0, [] {
    if (U()) U()->shopAdInfo.reset();  // rebuilt with the default records on the next read
  }));
  e.push_back(Action("Dev", "JoinQQGroup", "QQ群测试", 1, [] {
    // The join request is made inside the log expression, so dropping the log line would drop the
    // request too.
    engine::Debug::Log(std::string("JoinQQGroup:") + (QQGroup::JoinQQGroup() ? "True" : "False"));
  }));
  e.push_back(Action("Dev", "ResetBuildingLevel", "建筑等级重置", 2, [] { ResetBuildingLevel(); }));
  // Restarts the counter that Infra::IncreaseReviewFlowCount stops changing once it is negative.
  e.push_back(Action("Dev", "ReviewFlow", "评分测试", 3, [] {
    if (U()) U()->reviewProcess = ConfigData::reviewFlow;
  }));
  e.push_back(Action("Dev", "ResetSignIn", "重置签到", 4, [] {
    if (U()) U()->SignInData().Init();
  }));
  e.push_back(Action("Dev", "ServerTimeAddDay", "日期+1天", 5, [] {}));

  // Not each id in this range needs to exist: MakeBlock does nothing when the profile has no data
  // for it.
  e.push_back(Number("战斗", "BlockId", "方队Id", 0, 1, 1003, [] { return blockId; }, [](int64_t v) { blockId = ToInt(v); }));
  e.push_back(Number("战斗", "BlockLevel", "方队Level", 1, 1, 30, [] { return blockLevel; }, [](int64_t v) { blockLevel = ToInt(v); }));
  e.push_back(Action("战斗", "MakeBlock", "生成方队", 2, [] { MakeBlock(); }));

  // Marks entries as collected but leaves their reward claims as they were.
  e.push_back(Action("图鉴", "CollectAllEncylopedia", "全集齐", 0, [] {
    if (!U()) return;
    for (auto& a : U()->encyclopArtifactDataList) if (a) a->isCollected = true;
    for (auto& q : U()->encyclopEquipDataList) if (q) q->isCollected = true;
  }));
  // Clears the claim with the collected mark, so no entry ends up claimed but not collected.
  e.push_back(Action("图鉴", "ResetAllEncyclopedia", "初始化", 1, [] {
    if (!U()) return;
    for (auto& a : U()->encyclopArtifactDataList) if (a) a->isCollected = false, a->isRewardClaimed = false;
    for (auto& q : U()->encyclopEquipDataList) if (q) q->isCollected = false, q->isRewardClaimed = false;
  }));
  // Registered last and in one call, so the console gets the complete page.
  DebugConsole::Register(std::move(e));
}

#endif
