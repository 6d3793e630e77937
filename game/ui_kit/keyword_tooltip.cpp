/*
 * Turns the keyword ids hidden in texts into explanatory cards. A text may carry a tail, "@" and a
 * comma-separated id list up to the end of its line; KeywordProcessor::Process cuts it from the
 * shown text and gives the ids to the KeywordBehavior under the same root. That one keeps them as
 * tags, and SpawnKeywordAddons looks each up in the keyword table and fills a pooled SimplePanel.
 * SpawnKeywordSelf also hands the cards to its own panel, whose LateUpdate stacks them. Texts must
 * be processed before the cards are spawned, since a tag added later shows only at the next spawn.
 */
#include "game/ui_kit/keyword_tooltip.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/pool.h"
#include "engine/tween/tween.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;

// The index runs left to right and top to bottom, with y = 1 as the top edge: 0 is the top left, 8
// the bottom right. Other values give the centre.
engine::Vector2 UIUtil::GetAlignPosition(int32_t a) {
  switch (a) {
    case 0: return {0, 1};
    case 1: return {0.5f, 1};
    case 2: return {1, 1};
    case 3: return {0, 0.5f};
    case 4: return {0.5f, 0.5f};
    case 5: return {1, 0.5f};
    case 6: return {0, 0};
    case 7: return {0.5f, 0};
    case 8: return {1, 0};
    default: return {0.5f, 0.5f};
  }
}

// ---- KeywordProcessor ----

std::optional<KeywordProcessor::TailMatch> KeywordProcessor::Match(const std::string& text) {
  // Finds the first "@" with at least one character after it on its line. "Deals fire@12,15" gives
  // start 10, length 6 and value "@12,15"; the line break after a tail is not part of it, so the
  // following lines stay apart when it is cut.
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    if (at + 1 >= text.size() || text[at + 1] == '\n') continue;
    size_t end = text.find('\n', at + 1);
    if (end == std::string::npos) end = text.size();
    return TailMatch{at, end - at, text.substr(at, end - at)};
  }
  return std::nullopt;
}

std::string KeywordProcessor::StripColorTags(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      // "<" + an optional character + "color" + the nearest ">" on the same line.
      size_t close = std::string::npos;
      // With the optional character tried first, "</color>" matches at skip 1 and "<color=red>" at
      // skip 0. A tag not closed on its own line is kept as plain text.
      for (size_t skip : {size_t{1}, size_t{0}}) {
        const size_t word = i + 1 + skip;
        // Also keeps `word` within the text's length, beyond which compare would throw.
        if (skip == 1 && (i + 1 >= text.size() || text[i + 1] == '\n')) continue;
        if (text.compare(word, 5, "color") != 0) continue;
        for (size_t k = word + 5; k < text.size() && text[k] != '\n'; ++k)
          if (text[k] == '>') {
            close = k;
            break;
          }
        if (close != std::string::npos) break;
      }
      if (close != std::string::npos) {
        i = close + 1;
        continue;
      }
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

// "@12, 15" gives "12" and "15". Empty parts are kept, so "@12," gives "12" and an empty id, and
// the result has at least one element.
std::vector<std::string> KeywordProcessor::TailIds(const std::string& tail) {
  std::string s = !tail.empty() && tail[0] == '@' ? tail.substr(1) : tail;
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  std::vector<std::string> ids;
  size_t from = 0;
  while (true) {
    const size_t comma = s.find(',', from);
    ids.push_back(s.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return ids;
}

ui::Text* KeywordProcessor::Text() {
  if (!m_text) m_text = GetComponent<ui::Text>();
  return m_text.Get();
}

// Searches the hierarchy once, from the root the object has at that moment, and remembers a miss
// in noHolder. A holder or noHolder set beforehand prevents the search, and a holder destroyed
// later is not looked for again.
KeywordBehavior* KeywordProcessor::Holder() {
  if (holder || noHolder) return holder.Get();
  if (searched_) return nullptr;
  searched_ = true;
  engine::Transform* root = transform()->root();
  KeywordBehavior* found = root ? root->GetComponentInChildren<KeywordBehavior>() : nullptr;
  if (found)
    holder = found;
  else
    noHolder = true;
  return found;
}

void KeywordProcessor::Awake() { Holder(); }

// The text goes into the widget first because Process reads it back from there.
void KeywordProcessor::SetText(int32_t textId) {
  MyUtill::Set(Text(), textId);
  Process();
}

void KeywordProcessor::SetText(const std::string& text) {
  MyUtill::Set(Text(), text);
  Process();
}

// Handles one tail per call, the first. Running it again on a text with a single tail does
// nothing, since the tail is gone by then; colour tags are likewise stripped only in a call that
// finds a tail.
void KeywordProcessor::Process() {
  ui::Text* t = Text();
  if (!t) return;
  const std::string current = t->text();
  std::optional<TailMatch> m = Match(current);
  if (!m) return;
  std::string shown = current.substr(0, m->start) + current.substr(m->start + m->length);
  if (skipColorTag) shown = StripColorTags(shown);
  // Written before the holder is looked up, so the tail is hidden even when nobody collects its
  // ids.
  t->SetText(shown);
  if (noHolder) return;
  KeywordBehavior* h = Holder();
  if (!h) return;
  for (const std::string& id : TailIds(m->value)) h->AddTag(id);
}

// ---- KeywordBehavior ----

const std::map<std::string, const KeywordDataRow*>& KeywordBehavior::Dictionary() {
  // Shared by all instances and filled once. It points at the table's own rows and so relies on
  // them staying in place.
  static std::map<std::string, const KeywordDataRow*> dict;
  static bool built = false;
  if (built) return dict;
  const KeywordDataTable* table = DataManager::keywordData();
  if (!table) return dict;  // tables not loaded yet: built on a later use
  built = true;
  for (const KeywordDataRow* row : *table) {
    const std::string key = std::to_string(row->id());
    // The table loader rejects repeated ids, so this cannot trigger with loaded tables.
    if (!dict.emplace(key, row).second) engine::Debug::LogError(textfmt::Format("중복아이디 : {0}", key));
  }
  return dict;
}

// Keeps tags unique and in order of arrival, which is the order of the cards. SpawnKeywordAddons
// also depends on the uniqueness to come to an end.
void KeywordBehavior::AddTag(const std::string& tag) {
  if (!HasTag(tag)) tags.push_back(tag);
}

bool KeywordBehavior::HasTag(const std::string& tag) const {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void KeywordBehavior::Awake() {
  m_panel = GetComponent<SimplePanel>();
  // The kit's own card when none was set.
  if (!_keywordAddonTemplate) _keywordAddonTemplate = engine::Templates::Get(SimplePanel::kTemplatePath);
}

void KeywordBehavior::OnDisable() {
  if (clearOnDisable) ClearTags();
}

std::vector<SimplePanel*> KeywordBehavior::SpawnKeywordAddons(engine::Transform* parent) {
  DespawnAllKeywords();
  const auto& dict = Dictionary();
  // Goes by index because AddTag below can grow the vector and invalidate iterators. Ids in a
  // card's own description join the list and get cards in the same pass: with tag 1 whose text
  // names 2, and 2 naming 1 again, the list becomes 1, 2 and the loop ends after two cards.
  for (size_t i = 0; i < tags.size(); ++i) {
    auto it = dict.find(tags[i]);
    if (it == dict.end()) {
      engine::Debug::LogWarning("없는 id입니다.");
      continue;
    }
    SimplePanel* card = engine::Pool::Spawn<SimplePanel>(_keywordAddonTemplate, parent);
    // The template is the same for every tag, so there is no point in trying the rest.
    if (!card) {
      engine::Debug::LogError("KeywordBehavior: no keyword card template");
      break;
    }
    const std::string title = ModuleText::Get(it->second->name());
    std::string desc = ModuleText::Get(it->second->desc());
    if (std::optional<KeywordProcessor::TailMatch> m = KeywordProcessor::Match(desc)) {
      desc = desc.substr(0, m->start) + desc.substr(m->start + m->length);
      for (const std::string& id : KeywordProcessor::TailIds(m->value)) AddTag(id);
    }
    card->SetTitleAndDescription(title, desc);
    // A reused card may still carry the scale tween of its last use, which would work against the
    // new one.
    engine::Tweens::Kill(card->transform());
    if (tweenElement) {
      card->transform()->SetLocalScale(startScale);
      engine::Tweens::Scale(card->transform(), engine::Vector3{1, 1, 1}, tweenDuration).SetEase(ease).SetUpdate(true);
    }
    spawnds.emplace_back(card);
  }
  std::vector<SimplePanel*> out;
  for (auto& c : spawnds)
    if (c) out.push_back(c.Get());
  return out;
}

// Destroyed or inactive cards are passed over, but the list is emptied regardless. The panel is
// cleared as well, since SpawnKeywordSelf gave it the same cards.
void KeywordBehavior::DespawnAllKeywords() {
  for (auto& c : spawnds)
    if (SimplePanel* card = c.Get(); card && card->isActiveAndEnabled()) engine::Pool::Despawn(card->gameObject());
  spawnds.clear();
  ClearSelf();
}

void KeywordBehavior::ClearSelf() {
  if (m_panel) m_panel->ClearAddOns();
}

// Works as a toggle: with cards out, a call only removes them.
void KeywordBehavior::SpawnKeywordSelf() {
  SimplePanel* own = m_panel.Get();
  if (!own) {
    engine::Debug::LogWarning("패널이없음");
    return;
  }
  if (HasSpawned()) {
    DespawnAllKeywords();
    return;
  }
  engine::Transform* parent = own->AddOnParent() ? static_cast<engine::Transform*>(own->AddOnParent()) : own->transform();
  // The spawn runs in full before the first AddOn. This matters because it begins by clearing the
  // panel's add-ons.
  for (SimplePanel* card : SpawnKeywordAddons(parent)) own->AddOn(card->rectTransform());
}

// ---- SimplePanel ----

ui::RectTransform* SimplePanel::rectTransform() {
  if (!m_rectTransform) m_rectTransform = uibuild::RectOf(this);
  return m_rectTransform.Get();
}

void SimplePanel::Awake() {
  // A processor set beforehand is kept; otherwise the one on the description's own object is used.
  if (!descriptionProcessor && m_description) descriptionProcessor = m_description->GetComponent<KeywordProcessor>();
}

void SimplePanel::SetTitle(const std::string& text) {
  if (m_title) m_title->SetText(text);
}

void SimplePanel::SetDescription(const std::string& text) {
  if (m_description) m_description->SetText(text);
}

void SimplePanel::SetTitleAndDescription(const std::string& title, const std::string& description) {
  SetTitle(title);
  SetDescription(description);
}

// Unlike SetDescription alone, this also cuts the keyword tail and passes on its ids. The
// processor works on the text of its own object, so the text has to be set first.
void SimplePanel::AutoProcessDescription(const std::string& text) {
  SetDescription(text);
  if (descriptionProcessor) descriptionProcessor->Process();
}

void SimplePanel::Align(int32_t a) {
  anchorAlignment = a;
  // The pivot that puts the panel outside the anchored edge: the top and bottom rows swap within
  // their column, the middle row swaps left and right. Align(1) anchors at the parent's top centre
  // and takes pivot 7, the bottom centre, so the panel sits on top of the parent.
  static constexpr int32_t kOpposite[9] = {6, 7, 8, 5, 4, 3, 0, 1, 2};
  // An index out of range keeps the former pivot, while the anchor falls back to the centre.
  if (a >= 0 && a <= 8) pivotAlignment = kOpposite[a];
  const engine::Vector2 anchor = UIUtil::GetAlignPosition(anchorAlignment);
  if (ui::RectTransform* rt = rectTransform()) {
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(UIUtil::GetAlignPosition(pivotAlignment));
  }
  if (ui::RectTransform* container = addOnParent.Get()) {
    container->SetAnchors(anchor, anchor);
    container->SetAnchoredPosition({0, addOnDistance});
  }
}

// The card takes this panel's pivot as both anchor and pivot, so it lines up with the same side.
// Its position is left to LateUpdate, which the flag switches on.
void SimplePanel::AddOn(ui::RectTransform* rt) {
  if (!rt) return;
  ui::RectTransform* own = rectTransform();
  const engine::Vector2 p = own ? own->pivot() : engine::Vector2{0.5f, 0.5f};
  rt->SetAnchors(p, p);
  rt->SetPivot(p);
  addOns.emplace_back(rt);
  layoutAddons = true;
}

// Stacks the cards upwards in the order they were added. With a distance of 10 and heights 160 and
// 100, they stand at y 0 and 170, and a third would stand at 280. Repeating this each frame lets a
// changed height move the cards above it; destroyed cards leave no gap.
void SimplePanel::LateUpdate() {
  if (!layoutAddons) return;
  engine::Vector2 p{0, 0};
  for (auto& ref : addOns) {
    ui::RectTransform* rt = ref.Get();
    if (!rt) continue;
    rt->SetAnchoredPosition(p);
    p.y += addOnDistance + rt->rect().height;
  }
}

void SimplePanel::SetPreset(int32_t n) {
  // Must come before the clamp, whose upper bound would be -1 and so below its lower one. With
  // three presets, 7 picks the last and -1 the first.
  if (_presets.empty()) return;
  const size_t i = static_cast<size_t>(std::clamp<int32_t>(n, 0, static_cast<int32_t>(_presets.size()) - 1));
  const ColorPreset& c = _presets[i];
  SetBgColor(c.BG);
  SetTitleColor(c.Title);
  SetDescriptionColor(c.Description);
  SetOutlineColor(c.Outline);
}

engine::Vector2 SimplePanel::AnchorPosition() {
  ui::RectTransform* rt = rectTransform();
  return rt ? rt->anchoredPosition() : engine::Vector2{};
}

void SimplePanel::SetAnchorPosition(engine::Vector2 p) {
  // The two ends may be given in either order: with (200, -200), an x of 350 becomes 200. y is not
  // limited.
  if (useAnchorRangeX) p.x = std::clamp(p.x, std::min(rangeX.x, rangeX.y), std::max(rangeX.x, rangeX.y));
  if (ui::RectTransform* rt = rectTransform()) rt->SetAnchoredPosition(p);
}

// Without a description text the answer is 4, the middle centre, which is also what the setter
// uses for values out of range.
int32_t SimplePanel::DescriptionAlignment() const {
  return m_description ? static_cast<int32_t>(m_description->alignment()) : 4;
}

void SimplePanel::SetDescriptionAlignment(int32_t alignment) {
  if (!m_description) {
    engine::Debug::LogWarning("설명텍스트가 안들어있습니다.");
    return;
  }
  if (alignment < 0 || alignment > 8) alignment = 4;
  m_description->SetAlignment(static_cast<ui::TextAnchor>(alignment));
}

std::string SimplePanel::TitleText() const { return m_title ? m_title->text() : std::string(); }
std::string SimplePanel::DescriptionText() const { return m_description ? m_description->text() : std::string(); }

namespace {
// The colour accessors below share these two helpers, so a panel lacking a part reads as clear and
// ignores a new colour.
engine::Color ColorOf(const ui::Graphic* g) { return g ? g->color() : engine::Color::clear(); }
void SetColorOf(ui::Graphic* g, engine::Color c) {
  if (g) g->SetColor(c);
}
}  // namespace

engine::Color SimplePanel::titleColor() const { return ColorOf(m_title.Get()); }
void SimplePanel::SetTitleColor(engine::Color c) { SetColorOf(m_title.Get(), c); }
engine::Color SimplePanel::descriptionColor() const { return ColorOf(m_description.Get()); }
void SimplePanel::SetDescriptionColor(engine::Color c) { SetColorOf(m_description.Get(), c); }
engine::Color SimplePanel::outlineColor() const { return ColorOf(_outline.Get()); }
void SimplePanel::SetOutlineColor(engine::Color c) { SetColorOf(_outline.Get(), c); }
engine::Color SimplePanel::bgColor() const { return ColorOf(_bg.Get()); }
void SimplePanel::SetBgColor(engine::Color c) { SetColorOf(_bg.Get(), c); }

engine::GameObject* SimplePanel::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("SimplePanel", parent, {420, 160});
  engine::GameObject* outline = uibuild::Fill("_outline", root->transform());
  engine::GameObject* bg = uibuild::Fill("_bg", root->transform());
  auto* rtBg = uibuild::RectOf(bg);
  // The inset of 3 units on each side leaves the outline visible as a frame around the background.
  rtBg->SetOffsetMin({3, 3});
  rtBg->SetOffsetMax({-3, -3});
  engine::GameObject* title = uibuild::Node("m_title", root->transform(), {380, 40});
  uibuild::RectOf(title)->SetAnchors({0.5f, 1}, {0.5f, 1});
  uibuild::RectOf(title)->SetAnchoredPosition({0, -30});
  engine::GameObject* desc = uibuild::Node("m_description", root->transform(), {380, 90});
  uibuild::RectOf(desc)->SetAnchoredPosition({0, -20});
  engine::GameObject* container = uibuild::Node("addOnParent", root->transform(), {420, 0});
  auto* panel = root->AddComponent<SimplePanel>();
  panel->_outline = uibuild::AddImage(outline, engine::Color(0.3f, 0.25f, 0.2f, 1));
  panel->_bg = uibuild::AddImage(bg, engine::Color(0.1f, 0.1f, 0.1f, 0.95f));
  panel->m_title = uibuild::AddText(title, 28);
  panel->m_description = uibuild::AddText(desc, 22, ui::TextAnchor::UpperLeft);
  panel->m_description->SetLineSpacing(1.15f);  // wrapped lines stay apart
  // Linked by hand, since Awake can find the processor only once m_description is set, and that
  // happens after the panel is added.
  panel->descriptionProcessor = desc->AddComponent<KeywordProcessor>();
  panel->addOnParent = uibuild::RectOf(container);
  return root;
}
