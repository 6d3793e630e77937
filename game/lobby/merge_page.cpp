/*
 * Runs a merge board as two layers: MergeManager owns the tile count and the items, and MergePage
 * mirrors them with views. Positions count from 1, so position p belongs to tileList[p - 1]. A
 * purchase goes from a free tile to AddItem and then CreateUIItem, while a new tile reaches the
 * page through OnAddTilesNum, which re-runs the layout. Tiles must exist before item views,
 * because each view is attached to its tile. The manager's item operations change data only, and
 * the calling code keeps the views in step.
 */
#include "game/lobby/merge_page.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/collection_util.h"
#include "game/data/definition_registry.h"
#include "game/data/definitions.h"
#include "game/data/text_format.h"
#include "game/framework/module_text.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;
using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

BH_DEFINITION(PlayerMergeDataType);

// Returns the first problem as text, or an empty string when the start data is valid. On a board
// of 4 tiles, two items at position 2 are refused, and so is one at position 5.
std::string PlayerMergeDataType::Validate() const {
  if (CurrentTileNums < 0 || CurrentTileNums > Merge::kMaxTiles)
    return "CurrentTileNums " + std::to_string(CurrentTileNums) + " is not from 0 to " + std::to_string(Merge::kMaxTiles);
  if (CurrentBuyLevel < 1) return "CurrentBuyLevel must be 1 or more";
  if (static_cast<int32_t>(itemList.size()) > CurrentTileNums) return "more items than tiles";
  std::set<int32_t> taken;
  for (const auto& item : itemList) {
    if (item.level < 1) return "an item level must be 1 or more";
    if (item.pos < 1 || item.pos > CurrentTileNums) return "item position " + std::to_string(item.pos) + " is off the board";
    // The set's insert reports false for a value it already holds, which is how a shared position
    // is noticed.
    if (!taken.insert(item.pos).second) return "two items at position " + std::to_string(item.pos);
  }
  return {};
}

namespace Merge {

namespace {
constexpr int32_t kTextBuy = 51230;
constexpr int32_t kTextTitle = 51231;
constexpr int32_t kTextClose = 51232;
constexpr int32_t kTextAddTile = 51233;
constexpr int32_t kTextClear = 51234;
constexpr int32_t kTextDelete = 51235;
}  // namespace

// ---- the manager ----

MergeManager& MergeManager::Instance() {
  static MergeManager manager;
  return manager;
}

// The next call to Data builds the board anew from the start definition. Subscribers go with the
// data, so a page made earlier no longer hears of added tiles.
void MergeManager::Reset() {
  Instance().data_.reset();
  Instance().OnAddTilesNum.Clear();
}

// Created on first use, so every access has to come through here. The reference stays good until
// Reset.
PlayerMergeData& MergeManager::Data() {
  if (!data_) {
    data_ = std::make_unique<PlayerMergeData>();
    const PlayerMergeDataType* start =
        Definitions::loaded() ? Definitions::Get<PlayerMergeDataType>(PlayerMergeDataType::kId) : nullptr;
    // The data object exists by now even if no definition is found, so definitions loaded later
    // are read only after a Reset.
    if (start) {
      data_->CurrentTileNums = start->CurrentTileNums;
      data_->CurrentBuyLevel = start->CurrentBuyLevel;
      // Each item is copied into its own shared object, so moving or merging it leaves the
      // definition untouched.
      for (const auto& item : start->itemList) data_->itemList.push_back(std::make_shared<MergeItemDataType>(item));
    } else {
      engine::Debug::LogWarning("MergeManager: no start data; the board starts empty");
    }
  }
  return *data_;
}

int32_t MergeManager::GetTilesNum() { return Data().CurrentTileNums; }

void MergeManager::AddTilesNum() {
  PlayerMergeData& d = Data();
  if (d.CurrentTileNums >= kMaxTiles) {
    engine::Debug::LogWarning("MergeManager: the board has its most tiles: " + std::to_string(d.CurrentTileNums));
    return;
  }
  ++d.CurrentTileNums;
  // Raised after the count has grown, because MergePage::UpdateTiles reads the count back instead
  // of receiving it.
  OnAddTilesNum.Invoke();
}

// Level 0 stands for the current buy level. A position off the board or a full board gives null;
// picking an unoccupied position is the caller's part, as TryBuyClick does by passing a free
// tile's.
ItemPtr MergeManager::AddItem(int32_t position, int32_t level) {
  PlayerMergeData& d = Data();
  if (position > d.CurrentTileNums || position < 1) return nullptr;
  if (static_cast<int32_t>(d.itemList.size()) >= d.CurrentTileNums) return nullptr;
  auto item = std::make_shared<MergeItemDataType>();
  item->level = level == 0 ? d.CurrentBuyLevel : level;
  item->pos = position;
  d.itemList.push_back(item);
  return item;
}

bool MergeManager::Holds(const ItemPtr& item) {
  const auto& list = Data().itemList;
  // Compares the pointers, not the contents: a copy with the same level and position does not
  // count as held.
  return item && std::find(list.begin(), list.end(), item) != list.end();
}

void MergeManager::DeleteItem(const ItemPtr& item) {
  auto& list = Data().itemList;
  auto it = std::find(list.begin(), list.end(), item);
  if (!item || it == list.end()) {
    engine::Debug::LogError(textfmt::Format("尝试删除一个不存在的玩家数据！pos::{0}", item ? item->pos : 0));
    return;
  }
  list.erase(it);
}

void MergeManager::DeleteItem(int32_t position) {
  auto& list = Data().itemList;
  auto it = std::find_if(list.begin(), list.end(), [position](const ItemPtr& i) { return i && i->pos == position; });
  if (it == list.end()) {
    engine::Debug::LogError(textfmt::Format("尝试删除一个不存在的玩家数据！pos::{0}", position));
    return;
  }
  list.erase(it);
}

// The destination survives at its own position one level higher and the source leaves the list:
// two level 3 items become one of level 4.
bool MergeManager::Merge(const ItemPtr& src, const ItemPtr& dst) {
  if (!Holds(src) || !Holds(dst)) {
    engine::Debug::LogError(textfmt::Format("尝试merge的item不存在::src::{0},dex::{1}", src ? src->pos : 0, dst ? dst->pos : 0));
    return false;
  }
  // Without the identity test an item dropped on itself would match its own level and be deleted.
  if (src == dst || src->level != dst->level) return false;
  DeleteItem(src);
  // The level stops at the largest int32_t value instead of overflowing.
  dst->level = dst->level < INT32_MAX ? dst->level + 1 : dst->level;
  return true;
}

bool MergeManager::MovePos(const ItemPtr& item, int32_t position) {
  if (!Holds(item)) {
    engine::Debug::LogError(textfmt::Format("尝试移动的item不存在 pos::{0}", item ? item->pos : 0));
    return false;
  }
  if (position < 1 || position > Data().CurrentTileNums) {
    engine::Debug::LogError(textfmt::Format("尝试移动到错误的位置 pos::{0}", item->pos));
    return false;
  }
  // Any occupant blocks the move, including the item itself when it is already there; nothing is
  // swapped.
  if (Find(position)) return false;
  item->pos = position;
  return true;
}

ItemPtr MergeManager::Find(int32_t position) {
  for (const auto& i : Data().itemList)
    if (i && i->pos == position) return i;
  return nullptr;
}

// ---- the item view ----

int32_t MergeUIItemBase::ColorIndex(int32_t itemLevel, size_t colorCount) {
  // With no colours there is no valid index, and SetContent takes -1 as leaving the background
  // colour alone.
  if (colorCount == 0) return -1;
  const int32_t count = static_cast<int32_t>(std::min<size_t>(colorCount, INT32_MAX));
  // With five colours, level 1 gives index 0, level 5 gives 4, and level 9 also gives 4. Level 0
  // or below is raised to index 0.
  return std::clamp(std::min(itemLevel, count) - 1, 0, count - 1);
}

void MergeUIItemBase::SetContent(const ItemPtr& item, MergeTileBase* tile) {
  ui::RectTransform* self = uibuild::RectOf(this);
  // The position can be copied directly because Build gives the tile group and the item group the
  // same size and offset.
  if (tile && self) self->SetAnchoredPosition(uibuild::RectOf(tile)->anchoredPosition());
  itemData = item;
  if (level) level->SetText(item ? std::to_string(item->level) : std::string());
  const int32_t idx = ColorIndex(item ? item->level : 1, levelColors.size());
  if (bg && idx >= 0) bg->SetColor(levelColors[static_cast<size_t>(idx)]);
}

// The angle in degrees that turns the first vector towards the second, signed by the cross
// product: from {1, 0} to {0, 1} it is 90, and to {0, -1} it is -90. A zero vector gives 0, which
// suits the first drag frame, when there is no direction yet.
float MergeUIItemBase::AngleGap(engine::Vector2 from, engine::Vector2 to) {
  const float cross = from.x * to.y - from.y * to.x;
  const float dot = from.x * to.x + from.y * to.y;
  if (std::fabs(cross) < 1e-6f) return 0.0f;
  const float degrees = std::atan2(std::fabs(cross), dot) * 57.2957795f;
  return cross < 0 ? -degrees : degrees;
}

void MergeUIItemBase::InitState() {
  if (ui::RectTransform* s = trnSqueezePivot.Get()) {
    // A pop still running would overwrite the scale that is reset below.
    Tweens::Kill(static_cast<engine::Transform*>(s));
    s->SetLocalPosition({0, 0, 0});
    s->SetLocalScale({1, 1, 1});
    s->SetLocalEulerAngles({0, 0, 0});
  }
  if (ui::RectTransform* p = trnSpritePivot.Get()) p->SetLocalEulerAngles({0, 0, 0});
}

void MergeUIItemBase::Impact() {
  InitState();
  if (ui::RectTransform* s = trnSqueezePivot.Get()) {
    s->SetLocalScale({0.8f, 0.8f, 1});
    Tweens::Scale(s, 1.0f, 0.8f).SetEase(Ease::OutElastic).SetUpdate(true);
  }
  if (ui::RectTransform* self = uibuild::RectOf(this)) self->SetAnchoredPosition({0, 0});
}

void MergeUIItemBase::StartDrag() {
  // Stops an earlier drag so that two loops do not move the same view.
  StopCoroutine(drag_);
  drag_ = StartCoroutine(CoDrag());
}

void MergeUIItemBase::StopDrag() {
  StopCoroutine(drag_);
  Impact();
}

// A drag has two phases. Until the pointer has travelled one item width, the view stays put and
// deforms in proportion to the distance; after that it pops loose and follows the pointer.
engine::Routine MergeUIItemBase::CoDrag() {
  ui::RectTransform* squeeze = trnSqueezePivot.Get();
  // The lower bound of 1 keeps the division by maxDistance valid for a rect without width.
  const float maxDistance = squeeze ? std::max(1.0f, squeeze->rect().width) : 100.0f;
  const engine::Vector3 start3 = engine::Input::mousePosition();
  const engine::Vector2 start{start3.x, start3.y};
  bool first = true;
  while (true) {
    const engine::Vector3 p3 = engine::Input::mousePosition();
    const engine::Vector2 p{p3.x, p3.y};
    const float d = std::hypot(p.x - start.x, p.y - start.y);
    if (d >= maxDistance) break;
    engine::Vector2 dir{0, 0};
    // Points from the pointer back to where the drag began. The distance test prevents a division
    // by zero while the pointer has not moved.
    if (!first && d > 0) dir = {(start.x - p.x) / d, (start.y - p.y) / d};
    first = false;
    // Runs from 0 to just under 1. With a width of 110, a pointer 55 away gives 0.5, so each scale
    // is halfway between 1 and its SQUE constant.
    const float a = d / maxDistance;
    if (ui::RectTransform* s = trnSqueezePivot.Get()) {
      const float move = SQUE_MOVE * a * maxDistance;
      s->SetLocalPosition({dir.x * move, dir.y * move, 0});
      s->SetLocalScale({1 + (SQUE_WIDTH - 1) * a, 1 + (SQUE_HEIGHT - 1) * a, 1});
      const float gap = AngleGap({1, 0}, dir);
      s->SetLocalEulerAngles({0, 0, gap});
      // The sprite pivot is a child of the squeeze pivot, so turning it back by the same angle
      // keeps the picture upright while the squeeze follows the drag direction.
      if (ui::RectTransform* sp = trnSpritePivot.Get()) sp->SetLocalEulerAngles({0, 0, -gap});
    }
    co_await engine::NextFrame{};
  }
  Impact();
  // Has no exit of its own; StopDrag ends it by stopping the coroutine.
  while (true) {
    const engine::Vector3 p3 = engine::Input::mousePosition();
    transform()->SetPosition({p3.x, p3.y, transform()->position().z});
    co_await engine::NextFrame{};
  }
}

// ---- the page ----

void MergePage::Awake() {
  MergeManager::Instance().OnAddTilesNum += engine::Delegate<>::Bind(this, &MergePage::UpdateTiles);
}

void MergePage::OnDestroy() {
  // The manager outlives the page, so the subscription has to be taken back here. It is bound to
  // the same page and method as in Awake so that the two match.
  MergeManager::Instance().OnAddTilesNum -= engine::Delegate<>::Bind(this, &MergePage::UpdateTiles);
}

void MergePage::Start() { StartCoroutine(CoStart()); }

engine::Routine MergePage::CoStart() {
  co_await engine::NextFrame{};
  // A throwaway tile is made just to read its width, which UpdateTiles needs for its spacing, and
  // is destroyed before the real tiles are laid out.
  if (engine::GameObject* probe = tilePrototype.Instantiate(nullptr)) {
    if (ui::RectTransform* rt = uibuild::RectOf(probe)) prototypeWidth = rt->sizeDelta().x;
    engine::Object::DestroyImmediate(probe);
  }
  InitTiles();
  InitUIItems();
}

void MergePage::InitTiles() {
  tileList.clear();
  UpdateTiles();
}

void MergePage::InitUIItems() {
  itemList.clear();
  // A copy of the list, so the loop does not depend on the manager's own list staying unchanged.
  const std::vector<ItemPtr> items = MergeManager::Instance().Data().itemList;
  for (const auto& item : items)
    if (MergeUIItemBase* view = CreateUIItem(item)) itemList.emplace_back(view);
}

int32_t MergePage::Columns(int32_t n) { return n <= 6 ? 2 : (n <= 9 ? 3 : 4); }

// Rows run from top to bottom around the centre, and a short last row is centred by itself. Five
// tiles at step 132 take two columns and three rows: y is 132, 0 and -132, x is -66 and 66 in the
// full rows, and the fifth tile sits at x 0.
std::vector<engine::Vector2> MergePage::Layout(int32_t n, float step) {
  std::vector<engine::Vector2> out;
  if (n <= 0) return out;
  const int32_t columns = Columns(n);
  const int32_t rows = (n + columns - 1) / columns;
  const float top = static_cast<float>(rows - 1) * step / 2.0f;
  for (int32_t r = 0; r < rows; ++r) {
    const float y = top - static_cast<float>(r) * step;
    const int32_t count = r == rows - 1 ? n - r * columns : columns;
    const float left = -static_cast<float>(count - 1) * step / 2.0f;
    for (int32_t c = 0; c < count; ++c) out.push_back({left + static_cast<float>(c) * step, y});
  }
  return out;
}

// Existing tiles glide to their new places along with their attached items, while tiles beyond the
// current list are created in place and pop in. Tiles are only added here, not removed.
void MergePage::UpdateTiles() {
  const int32_t n = std::clamp(MergeManager::Instance().GetTilesNum(), 0, kMaxTiles);
  engine::Debug::Log("MergePage: tiles " + std::to_string(n));
  const std::vector<engine::Vector2> places = Layout(n, prototypeWidth + tileSpace);
  ui::RectTransform* parent = tileListRectTransform.Get();
  for (int32_t i = 0; i < n; ++i) {
    const engine::Vector2 target = places[static_cast<size_t>(i)];
    if (i < static_cast<int32_t>(tileList.size())) {
      MergeTileBase* tile = tileList[static_cast<size_t>(i)].Get();
      // A destroyed tile keeps its slot in the list, so the tiles after it still match their
      // positions.
      if (!tile) continue;
      ui::RectTransform* rt = uibuild::RectOf(tile);
      UiTweens::AnchorPos(rt, target, 0.5f);
      if (MergeUIItemBase* item = tile->attachItem.Get()) UiTweens::AnchorPos(uibuild::RectOf(item), target, 0.5f);
      continue;
    }
    engine::GameObject* go = tilePrototype.Instantiate(parent);
    if (!go) continue;
    go->SetActive(true);
    MergeTileBase* tile = go->GetComponent<MergeTileBase>();
    if (!tile) tile = go->AddComponent<MergeTileBase>();
    ui::RectTransform* rt = uibuild::RectOf(go);
    rt->SetAnchoredPosition(target);
    rt->SetLocalScale({0.5f, 0.5f, 1});
    Tweens::Scale(rt, 1.0f, 0.8f).SetEase(Ease::OutElastic).SetUpdate(true);
    // Ties the tile to the data: TryBuyClick hands this number to AddItem, and CreateUIItem
    // subtracts 1 to find the tile again.
    tile->position = i + 1;
    tileList.emplace_back(tile);
  }
}

void MergePage::TryBuyClick() {
  MergeTileBase* free = nullptr;
  // Takes the first free tile in list order, so purchases fill the lowest positions first.
  for (const auto& ref : tileList)
    if (MergeTileBase* t = ref.Get(); t && t->isFree()) {
      free = t;
      break;
    }
  if (!free) return;
  MergeManager& m = MergeManager::Instance();
  ItemPtr item = m.AddItem(free->position, 0);
  if (!item) {
    engine::Debug::Log("购买失败！");
    return;
  }
  if (MergeUIItemBase* view = CreateUIItem(item)) {
    itemList.emplace_back(view);
  } else {
    engine::Debug::Log("购买失败！");
    // Takes the new item out again when no view could be made, so the data holds no item the
    // player cannot see.
    m.DeleteItem(item);
  }
}

// Returns null, creating nothing that stays, when the item has no position, its tile is missing or
// taken, or the prototype lacks the view component. A position of 3 looks up tileList[2].
MergeUIItemBase* MergePage::CreateUIItem(const ItemPtr& item) {
  if (!item || item->pos == 0) return nullptr;
  if (item->pos < 0 || item->pos > static_cast<int32_t>(tileList.size())) {
    engine::Debug::Log(textfmt::Format("尝试创建超出tilelist数量的item::{0}", item->pos));
    return nullptr;
  }
  MergeTileBase* tile = tileList[static_cast<size_t>(item->pos - 1)].Get();
  if (!tile) return nullptr;
  if (!tile->isFree()) {
    engine::Debug::Log(textfmt::Format("尝试在tile的相同位置创建两个item::{0}", item->pos));
    return nullptr;
  }
  engine::GameObject* go = itemPrototype.Instantiate(itemsRectTransform.Get());
  MergeUIItemBase* view = go ? go->GetComponent<MergeUIItemBase>() : nullptr;
  if (!view) {
    if (go) engine::Object::DestroyImmediate(go);
    return nullptr;
  }
  go->SetActive(true);
  // Marks the tile as occupied and lets UpdateTiles move the view together with it.
  tile->attachItem = view;
  view->SetContent(item, tile);
  return view;
}

void MergePage::ForceUpdate() {
  for (const auto& ref : tileList)
    if (MergeTileBase* t = ref.Get()) engine::Object::Destroy(t->gameObject());
  tileList.clear();
  UpdateTiles();
}

void MergePage::Debug_AddTilesNum() { MergeManager::Instance().AddTilesNum(); }

void MergePage::Debug_ClearTilesNum() {
  MergeManager::Instance().Data().ClearData();
  tileList.clear();
  UpdateTiles();
}

void MergePage::Debug_DeleteItem() {
  auto lowest = itemList.end();
  for (auto it = itemList.begin(); it != itemList.end(); ++it) {
    MergeUIItemBase* v = it->Get();
    if (!v || !v->itemData) continue;
    // The strict comparison keeps the earliest view on a tie: of levels 2, 1, 1 the second is
    // removed.
    if (lowest == itemList.end() || v->itemData->level < (*lowest)->itemData->level) lowest = it;
  }
  if (lowest == itemList.end()) return;
  // Read before the erase, which invalidates the iterator. The data item goes next, while the view
  // that refers to it still exists.
  MergeUIItemBase* view = lowest->Get();
  itemList.erase(lowest);
  MergeManager::Instance().DeleteItem(view->itemData);
  engine::Object::DestroyImmediate(view->gameObject());
}

// ---- the page built by code ----

MergePage* MergePage::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("MergePage", parent);
  uibuild::AddImage(root, engine::Color(0.15f, 0.2f, 0.25f, 1), true);
  auto* page = root->AddComponent<MergePage>();
  collectionui::Label(root->transform(), "txtTitle", {0, 540}, {600, 60}, 40)->SetText(ModuleText::Get(kTextTitle));
  engine::GameObject* tiles = collectionui::Group(root->transform(), "tileList", {680, 680}, {0, 60});
  page->tileListRectTransform = uibuild::RectOf(tiles);
  engine::GameObject* items = collectionui::Group(root->transform(), "items", {680, 680}, {0, 60});
  page->itemsRectTransform = uibuild::RectOf(items);
  page->tilePrototype = engine::Template("UI/Merge/MergeTile", [](engine::Transform* p) {
    engine::GameObject* go = uibuild::Node("MergeTile", p, {120, 120});
    uibuild::AddImage(go, engine::Color(0.3f, 0.35f, 0.4f, 1));
    go->AddComponent<MergeTileBase>();
    return go;
  });
  page->itemPrototype = engine::Template("UI/Merge/MergeItem", [](engine::Transform* p) {
    engine::GameObject* go = uibuild::Node("MergeItem", p, {110, 110});
    auto* view = go->AddComponent<MergeUIItemBase>();
    // The nesting matters: CoDrag moves, scales and turns this outer pivot and counter-turns the
    // inner one, which carries the background and the level text.
    engine::GameObject* squeeze = uibuild::Node("trnSqueezePivot", go->transform(), {110, 110});
    view->trnSqueezePivot = uibuild::RectOf(squeeze);
    engine::GameObject* sprite = uibuild::Node("trnSpritePivot", squeeze->transform(), {110, 110});
    view->trnSpritePivot = uibuild::RectOf(sprite);
    view->bg = uibuild::AddImage(sprite, engine::Color::white(), true);
    view->level = collectionui::Label(sprite->transform(), "level", {0, 0}, {100, 60}, 36);
    view->levelColors = {collectionui::Rgba(120, 200, 120), collectionui::Rgba(90, 160, 230), collectionui::Rgba(190, 110, 220),
                         collectionui::Rgba(240, 160, 60), collectionui::Rgba(230, 80, 80)};
    return go;
  });
  page->tileSpace = 12;
  collectionui::TextButton(root->transform(), "btnMergeBuy", {0, -400}, {260, 90}, ModuleText::Get(kTextBuy),
                           engine::Delegate<>::Bind(page, &MergePage::TryBuyClick));
  collectionui::TextButton(root->transform(), "btnMergeAddTile", {-230, -520}, {200, 70}, ModuleText::Get(kTextAddTile),
                           engine::Delegate<>::Bind(page, &MergePage::Debug_AddTilesNum));
  collectionui::TextButton(root->transform(), "btnMergeClear", {0, -520}, {200, 70}, ModuleText::Get(kTextClear),
                           engine::Delegate<>::Bind(page, &MergePage::Debug_ClearTilesNum));
  collectionui::TextButton(root->transform(), "btnMergeDelete", {230, -520}, {200, 70}, ModuleText::Get(kTextDelete),
                           engine::Delegate<>::Bind(page, &MergePage::Debug_DeleteItem));
  // The close button holds a Ref and not a raw pointer, so a press after the page is gone does
  // nothing. Closing only hides the page, so its board stays as it was.
  engine::Ref<engine::GameObject> self(root);
  collectionui::TextButton(root->transform(), "btnMergeClose", {280, 540}, {120, 70}, ModuleText::Get(kTextClose),
                           engine::Delegate<>([self] {
                             if (engine::GameObject* go = self.Get()) go->SetActive(false);
                           }));
  // The page is handed back hidden, and whoever opens it has to activate its object.
  root->SetActive(false);
  return page;
}

}  // namespace Merge
