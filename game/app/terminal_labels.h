#pragma once
// How the terminal view names what a player sees: every tappable widget by a name `tap` takes and
// that lands on it, with a label a player understands (the button's texts, a badge as "(N new)",
// a price with its currency, a symbol-only button by what it does), and bare numbers with their
// names. Widths count printed columns: a wide (CJK) character takes two.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_query.h"

namespace engine {
class GameObject;
}

namespace terminal_labels {

// Printed columns of a UTF-8 text: East Asian wide and full-width characters count two, combining
// marks none, every other character one.
size_t Columns(std::string_view text);
// The longest head of the text that fits in `columns`, cut on a character boundary.
std::string FitColumns(std::string_view text, size_t columns);

// A name `tap` accepts that lands on the widget: its own when that resolves to it, else the
// nearest ancestor's whose tap lands on it, else its whole path.
std::string TapName(engine::GameObject* go);

// Whether a tap by the name (a widget's name or path) reaches that widget now.
bool TapReaches(const std::string& name);

// A field name as words: "txtMeleeBonus" -> "melee bonus", "btnTownEmpty" -> "town empty".
std::string Humanize(std::string_view name);

// One printed entry: a tappable widget ([name] label) or a text.
struct Entry {
  std::string name;   // the tap name; empty for a text
  std::string label;  // what it says
  bool off = false;   // shown but not interactable
};

// Replaces what the listing would print for a widget: return true with the entry filled in (an
// empty entry hides the widget).
using Override = std::function<bool(const engine::ui::VisibleWidget&, Entry&)>;

// The visible widgets for which `include` holds, as entries in screen order: buttons, toggles and
// other tap handlers (each tap name once) with their labels, and the texts not already part of a
// tappable widget's label. A tappable widget a tap by its name would not reach now (covered, or on
// a popup that no longer takes taps) is left out with its texts.
std::vector<Entry> List(const std::vector<engine::ui::VisibleWidget>& all,
                        const std::function<bool(const engine::ui::VisibleWidget&)>& include,
                        const Override& override = nullptr);

void Print(std::ostream& out, const std::vector<Entry>& entries, const char* indent);

}  // namespace terminal_labels
