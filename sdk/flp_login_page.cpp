/*
 * Shows a single modal page that asks for an account name and hands the answer to a callback. Open
 * builds the canvas and stores the callback; the confirm button and the field's submit go through
 * Confirm, cancel goes straight to Finish, and Finish closes the page and then answers. All of it
 * shares one static Page, so at most one page exists and opening another first discards the
 * current one.
 */
#include "sdk/flp_login_page.h"

#include <utility>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace Flp {
namespace {

namespace ui = engine::ui;

// Above the game's overlay canvas (1000) and its tutorial layer.
constexpr int32_t kSortingOrder = 2000;

// State of the one page. Closing resets the references and the callback, while the texts stay for
// the next Open.
struct Page {
  engine::Ref<engine::GameObject> root;
  engine::Ref<ui::InputField> field;
  engine::Ref<ui::Text> error;
  std::string suggested;
  std::function<void(std::optional<std::string>)> done;
  FlpLoginPageTexts texts;
};

Page& P() {
  static Page p;
  return p;
}

engine::GameObject* Node(const std::string& name, engine::Transform* parent, engine::Vector2 size, engine::Vector2 pos) {
  engine::GameObject* go = ui::CreateUIObject(name, parent);
  auto* rt = dynamic_cast<ui::RectTransform*>(go->transform());
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

ui::Image* Paint(engine::GameObject* go, engine::Color c, bool raycast) {
  auto* img = go->AddComponent<ui::Image>();
  img->SetColor(c);
  img->SetRaycastTarget(raycast);
  return img;
}

ui::Text* Label(engine::GameObject* go, const std::string& text, int32_t size, engine::Color c) {
  auto* t = go->AddComponent<ui::Text>();
  t->SetFontSize(size);
  t->SetAlignment(ui::TextAnchor::MiddleCenter);
  // Text takes no touches, so a tap on a button's caption reaches the image behind it.
  t->SetRaycastTarget(false);
  t->SetColor(c);
  t->SetText(text);
  return t;
}

// Closes the page and then answers. The callback is moved out and the state emptied first, so it
// runs at most once and may itself open a new page without that page being torn down here.
void Finish(std::optional<std::string> name) {
  Page& p = P();
  auto done = std::move(p.done);
  // A moved-from std::function is not guaranteed to be empty, so it is emptied explicitly.
  p.done = nullptr;
  if (engine::GameObject* root = p.root.Get()) engine::Object::Destroy(root);
  p.root.Reset();
  p.field.Reset();
  p.error.Reset();
  if (done) done(std::move(name));
}

// An untouched field stands for the suggested name. A field holding only blanks is not empty, so
// it is refused instead of falling back to the suggestion.
void Confirm() {
  Page& p = P();
  const ui::InputField* field = p.field.Get();
  const std::string typed = field ? field->text() : std::string();
  auto name = FlpLoginPage::NormalizeName(typed.empty() ? p.suggested : typed);
  if (!name) {
    engine::Debug::LogWarning("Local SDK: account name refused: " + typed.substr(0, 64));
    if (ui::Text* e = p.error.Get()) e->gameObject()->SetActive(true);
    // The page stays open with its callback intact, so the player can correct the name.
    return;
  }
  Finish(std::move(name));
}

ui::Button* AddButton(engine::Transform* parent, const std::string& name, const std::string& label, engine::Vector2 pos,
                      engine::Color colour, void (*onClick)()) {
  engine::GameObject* go = Node(name, parent, {220, 76}, pos);
  ui::Image* img = Paint(go, colour, true);
  auto* b = go->AddComponent<ui::Button>();
  b->SetTargetGraphic(img);
  b->onClick += engine::Delegate<>(onClick);
  auto* txt = ui::CreateUIObject("txt", go->transform());
  dynamic_cast<ui::RectTransform*>(txt->transform())->StretchToParent();
  Label(txt, label, 28, engine::Color::white());
  return b;
}

}  // namespace

void FlpLoginPage::SetTexts(FlpLoginPageTexts texts) { P().texts = std::move(texts); }
const FlpLoginPageTexts& FlpLoginPage::texts() { return P().texts; }

bool FlpLoginPage::isOpen() { return P().root.Get() != nullptr; }

void FlpLoginPage::Discard() {
  // Dropping the callback first makes Finish close the page silently; otherwise the caller would
  // be told of a cancel.
  P().done = nullptr;
  Finish(std::nullopt);
}

// Blanks inside a name are refused, not removed: " Arrow_7 " gives "arrow_7", "arrow 7" gives
// nothing.
std::optional<std::string> FlpLoginPage::NormalizeName(std::string_view typed) {
  while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) typed.remove_prefix(1);
  while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.remove_suffix(1);
  // Measured after trimming, so surrounding blanks do not count towards the limit.
  if (typed.empty() || typed.size() > kMaxNameLength) return std::nullopt;
  std::string out;
  for (char c : typed) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!ok) return std::nullopt;
    out += c;
  }
  return out;
}

void FlpLoginPage::Open(const std::string& suggested, std::function<void(std::optional<std::string>)> done) {
  // Must run before the new state is stored, because it clears the callback and the references.
  Discard();
  Page& p = P();
  p.suggested = suggested;
  p.done = std::move(done);
  const FlpLoginPageTexts& t = p.texts;
  ui::Canvas* canvas = ui::CreateCanvas("FlpLoginPage", kSortingOrder);
  engine::GameObject* root = canvas->gameObject();
  engine::Object::DontDestroyOnLoad(root);
  p.root = root;
  // The page takes every touch while it shows.
  engine::GameObject* blocker = ui::CreateUIObject("imgFlpBlocker", root->transform());
  dynamic_cast<ui::RectTransform*>(blocker->transform())->StretchToParent();
  Paint(blocker, engine::Color(0, 0, 0, 0.6f), true);
  engine::GameObject* body = Node("rtFlpBody", root->transform(), {600, 460}, {0, 0});
  Paint(body, engine::Color(0.93f, 0.95f, 0.98f, 1), true);
  Label(Node("txtFlpTitle", body->transform(), {560, 60}, {0, 170}), t.title, 34, engine::Color(0.1f, 0.15f, 0.3f, 1));
  Label(Node("txtFlpHint", body->transform(), {560, 40}, {0, 100}), t.nameHint, 24, engine::Color(0.25f, 0.25f, 0.3f, 1));
  engine::GameObject* input = Node("inputFlpAccount", body->transform(), {440, 70}, {0, 40});
  Paint(input, engine::Color::white(), true);
  auto* field = input->AddComponent<ui::InputField>();
  field->SetCharacterLimit(static_cast<int32_t>(kMaxNameLength));
  engine::GameObject* hint = ui::CreateUIObject("Placeholder", input->transform());
  dynamic_cast<ui::RectTransform*>(hint->transform())->StretchToParent();
  // The placeholder shows the name that an empty field will confirm.
  field->SetPlaceholder(Label(hint, suggested, 26, engine::Color(0.5f, 0.5f, 0.5f, 1)));
  engine::GameObject* text = ui::CreateUIObject("Text", input->transform());
  dynamic_cast<ui::RectTransform*>(text->transform())->StretchToParent();
  field->SetTextComponent(Label(text, "", 26, engine::Color::black()));
  // The submitted text is ignored, as Confirm reads the field itself and so treats both routes
  // alike.
  field->onSubmit += engine::Delegate<std::string>([](std::string) { Confirm(); });
  p.field = field;
  ui::Text* error = Label(Node("txtFlpError", body->transform(), {560, 40}, {0, -30}), t.invalidName, 22,
                          engine::Color(0.8f, 0.2f, 0.2f, 1));
  // Built hidden and kept in the page state, so that Confirm only has to switch it on.
  error->gameObject()->SetActive(false);
  p.error = error;
  AddButton(body->transform(), "btnFlpCancel", t.cancel, {-130, -140}, engine::Color(0.5f, 0.5f, 0.55f, 1),
            [] { Finish(std::nullopt); });
  AddButton(body->transform(), "btnFlpConfirm", t.confirm, {130, -140}, engine::Color(0.25f, 0.55f, 0.35f, 1), Confirm);
}

}  // namespace Flp
