/*
 * Turns a list of keyword ids into a column of titled cards inside a scrolling popup. Init puts
 * the cards of the previous call back into a pool, looks the new ids up in a lazily built
 * dictionary, fills one card per id found and then sizes the body from the card count. The
 * dictionary is shared by all instances and holds raw row pointers, so each access compares it
 * with the loaded table first.
 */
#include "game/collection_ui/artifact_popups.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "engine/log.h"
#include "engine/ui/mask.h"
#include "game/collection_ui/collection_util.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"
#include "game/ui_kit/keyword_tooltip.h"

namespace ui = engine::ui;

namespace {
std::optional<std::map<std::string, const KeywordDataRow*>>& Dict() {
  static std::optional<std::map<std::string, const KeywordDataRow*>> dict;
  return dict;
}
// What the dictionary was built from: the table, its size and its first row.
using Source = std::tuple<const KeywordDataTable*, size_t, const KeywordDataRow*>;
Source& DictSource() {
  static Source source{};
  return source;
}
// Without a table this equals the state after a reset, so an empty dictionary built too early is
// replaced once a table with rows appears.
Source CurrentSource() {
  const KeywordDataTable* t = DataManager::keywordData();
  if (!t) return {};
  return {t, t->size(), t->dataList().empty() ? nullptr : t->dataList().front()};
}
}  // namespace

const std::map<std::string, const KeywordDataRow*>& PopupKeyword::Dictionary() {
  auto& dict = Dict();
  // Built once per loaded keyword table, so a reload never leaves it pointing at old rows.
  if (!dict || DictSource() != CurrentSource()) {
    dict.emplace();
    DictSource() = CurrentSource();
    if (const KeywordDataTable* table = DataManager::keywordData())
      for (const KeywordDataRow* row : table->dataList()) {
        const std::string key = std::to_string(row->id());
        // emplace keeps the first row of a duplicated id; a later one is only logged.
        if (!dict->emplace(key, row).second) engine::Debug::LogWarning("중복아이디 : " + key);
      }
  }
  return *dict;
}

void PopupKeyword::ResetDictionary() {
  Dict().reset();
  DictSource() = {};
}

SimplePanel* PopupKeyword::Spawn() {
  // A pooled card may have been destroyed meanwhile, so dead references are dropped until a live
  // one turns up.
  while (!pool_.empty()) {
    engine::Ref<SimplePanel> p = pool_.back();
    pool_.pop_back();
    if (p) {
      p->gameObject()->SetActive(true);
      // The pool hands cards back in reverse, so each is moved to the end to keep the order of the
      // ids.
      p->transform()->SetAsLastSibling();
      return p.Get();
    }
  }
  engine::GameObject* go = SimplePanel::Build(content ? content->transform() : transform());
  return go->GetComponent<SimplePanel>();
}

void PopupKeyword::DespawnAll() {
  for (const auto& p : panels)
    if (p) {
      p->gameObject()->SetActive(false);
      pool_.push_back(p);
    }
  panels.clear();
}

void PopupKeyword::Init(const std::vector<std::string>& ids) {
  DespawnAll();
  const auto& dict = Dictionary();
  for (const std::string& id : ids) {
    auto it = dict.find(id);
    if (it == dict.end() || !it->second) {
      engine::Debug::LogWarning("없는 id입니다. " + id);
      continue;
    }
    SimplePanel* card = Spawn();
    card->SetTitleAndDescription(ModuleText::Get(it->second->name()), ModuleText::Get(it->second->desc()));
    panels.emplace_back(card);
  }
  const int32_t n = static_cast<int32_t>(panels.size());
  if (scrollRect) scrollRect->SetVertical(n >= scrollableCount);
  const float spacing = layout ? layout->spacing() : 0.0f;
  // With a spacing of 10, three cards give 97 + 480 + 20 = 597; four give 767, cut to 645, which
  // is also the count where scrolling starts.
  const float height =
      std::min(heightOffset + cardHeight * static_cast<float>(n) + spacing * static_cast<float>(std::max(0, n - 1)), maxHeight);
  if (rtBody) rtBody->SetSizeDelta({rtBody->sizeDelta().x, height});
  // Clears the scroll offset left by the previous list.
  if (content) content->SetAnchoredPosition({0, 0});
}

void PopupKeyword::OnClickBackground() {
  if (!isShow()) return;
  if (closeEntry) collectionui::RemoveEntry(closeEntry);
  closeEntry = {};
  Hide(nullptr, 0.2f);
}

void PopupKeyword::OnDisable() { DespawnAll(); }

engine::GameObject* PopupKeyword::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupKeyword>(parent, "popupKeyword", {480, heightOffset});
  if (p->imgBg) {
    ui::Button* b = uibuild::AddButton(p->imgBg->gameObject());
    b->onClick.Add(engine::Delegate<>::Bind(p, &PopupKeyword::OnClickBackground));
  }
  engine::GameObject* view = uibuild::Fill("scrollView", p->rtBody->transform());
  view->AddComponent<ui::RectMask2D>();
  p->scrollRect = view->AddComponent<ui::ScrollRect>();
  engine::GameObject* content = ui::CreateUIObject("Content", view->transform());
  p->content = uibuild::RectOf(content);
  p->layout = content->AddComponent<ui::VerticalLayoutGroup>();
  p->layout->SetSpacing(10.0f);
  p->scrollRect->SetContent(p->content.Get());
  p->gameObject()->SetActive(false);
  return p->gameObject();
}
