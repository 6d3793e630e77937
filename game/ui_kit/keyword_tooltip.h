#pragma once
// Keyword tooltips. A description text may end in a keyword tail: an "@" and comma-separated
// keyword ids to the end of its line ("... @12, 15"). KeywordProcessor cuts the tail off the shown
// text and hands the ids to the nearest KeywordBehavior as tags; the behaviour spawns one card per
// tag (the keyword row's name and description), following tails inside those descriptions too.
// SimplePanel is the titled card, aligned beside its parent, stacking attached cards above it.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/tween/ease.h"
#include "engine/ui/graphic.h"

class KeywordBehavior;
class KeywordDataRow;
class SimplePanel;

class UIUtil {
 public:
  // Nine-point alignment (0 upper-left .. 8 lower-right) as a point in a rectangle (0..1); any
  // other value gives the centre.
  static engine::Vector2 GetAlignPosition(int32_t alignment);
};

class KeywordProcessor : public engine::Behaviour {
 public:
  // A found keyword tail: where it starts in the text and how long it is.
  struct TailMatch {
    size_t start = 0;
    size_t length = 0;
    std::string value;
  };

  // The two patterns Match and StripColorTags apply: a keyword tail (an "@" and the rest of its
  // line) and an opening or closing colour tag.
  static constexpr const char* regex = "@.+";
  static constexpr const char* colorTag = "<.?color.*?>";

  engine::Ref<KeywordBehavior> holder;
  bool skipColorTag = false;
  bool noHolder = false;
  engine::Ref<engine::ui::Text> m_text;

  // Sets the text (through MyUtill::Set), then handles its tail.
  void SetText(int32_t textId);
  void SetText(const std::string& text);
  void Process();

  // The first "@.+" of the string: an "@" with at least one character after it on its line, and
  // the rest of that line ("." takes no line break).
  static std::optional<TailMatch> Match(const std::string& text);
  // The string without any "<.?color.*?>" tag.
  static std::string StripColorTags(const std::string& text);
  // A tail's ids: without the "@", every space removed, split at ",".
  static std::vector<std::string> TailIds(const std::string& tail);

  KeywordBehavior* Holder();
  engine::ui::Text* Text();

  void Awake() override;

 private:
  bool searched_ = false;
};

class KeywordBehavior : public engine::Behaviour {
 public:
  std::vector<std::string> tags;
  bool clearOnDisable = true;
  // The keyword card (the registered SimplePanel template when left empty).
  engine::Template _keywordAddonTemplate;
  bool tweenElement = false;
  engine::Vector3 startScale{0.95f, 0.95f, 0.95f};
  float tweenDuration = 0.3f;
  engine::Ease ease = engine::Ease::OutElastic;
  std::vector<engine::Ref<SimplePanel>> spawnds;
  engine::Ref<SimplePanel> m_panel;

  // Every keyword row by its id in decimal; built once the keyword table is loaded.
  static const std::map<std::string, const KeywordDataRow*>& Dictionary();

  void AddTag(const std::string& tag);
  void ClearTags() { tags.clear(); }
  bool HasTag(const std::string& tag) const;
  // Spawns one card per tag under the parent (the walk takes in the tags that the keywords'
  // own descriptions name); returns the cards.
  std::vector<SimplePanel*> SpawnKeywordAddons(engine::Transform* parent);
  // Toggles the cards on the own card.
  void SpawnKeywordSelf();
  void DespawnAllKeywords();
  void ClearSelf();
  bool HasSpawned() const { return !spawnds.empty(); }

  void Awake() override;
  void OnDisable() override;
};

class SimplePanel : public engine::Behaviour {
 public:
  static constexpr const char* kTemplatePath = "UI/Common/SimplePanel";

  struct ColorPreset {
    engine::Color Outline = engine::Color::white();
    engine::Color BG = engine::Color::white();
    engine::Color Title = engine::Color::white();
    engine::Color Description = engine::Color::white();
  };

  engine::Ref<engine::ui::Text> m_title;
  engine::Ref<engine::ui::Text> m_description;
  engine::Ref<KeywordProcessor> descriptionProcessor;
  engine::Ref<engine::ui::Image> _outline;
  engine::Ref<engine::ui::Image> _bg;
  bool useAnchorRangeX = false;
  engine::Vector2 rangeX{};
  engine::Ref<engine::ui::RectTransform> addOnParent;
  std::vector<ColorPreset> _presets;
  float addOnDistance = 8.6f;
  int32_t anchorAlignment = 4;
  int32_t pivotAlignment = 4;
  std::vector<engine::Ref<engine::ui::RectTransform>> addOns;
  bool layoutAddons = false;

  void SetTitle(const std::string& text);
  void SetDescription(const std::string& text);
  void SetTitleAndDescription(const std::string& title, const std::string& description);
  // The description set, then its keyword processor run (the tail becomes tags).
  void AutoProcessDescription(const std::string& text);
  // Places the card outside its parent on the side of the alignment.
  void Align(int32_t alignment);
  void AddOn(engine::ui::RectTransform* rt);
  void ClearAddOns() { addOns.clear(); }
  bool HasAddOns() const { return !addOns.empty(); }
  engine::ui::RectTransform* AddOnParent() const { return addOnParent.Get(); }
  void SetPreset(int32_t n);

  engine::Vector2 AnchorPosition();
  void SetAnchorPosition(engine::Vector2 p);
  int32_t DescriptionAlignment() const;
  void SetDescriptionAlignment(int32_t alignment);
  std::string TitleText() const;
  engine::ui::Text* Title() const { return m_title.Get(); }
  std::string DescriptionText() const;
  engine::ui::RectTransform* rectTransform();

  engine::Color titleColor() const;
  void SetTitleColor(engine::Color c);
  engine::Color descriptionColor() const;
  void SetDescriptionColor(engine::Color c);
  engine::Color outlineColor() const;
  void SetOutlineColor(engine::Color c);
  engine::Color bgColor() const;
  void SetBgColor(engine::Color c);

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override { ClearAddOns(); }

  // The template: "_outline", "_bg", "m_title", "m_description" (with its processor) and the
  // add-on container "addOnParent".
  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Ref<engine::ui::RectTransform> m_rectTransform;
};
