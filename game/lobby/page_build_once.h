#pragma once
// A tab page whose widgets are made at its first activation rather than with the lobby.
#include "engine/object.h"

namespace lobbypages {

// Makes the page's widgets (Page::Build) unless `goContent` says they are made. The page is
// briefly inactive meanwhile, as it was when the lobby built its widgets, so that they wake on
// the activation as before.
template <class Page>
void BuildOnce(Page* page) {
  if (page->goContent) return;
  engine::GameObject* go = page->gameObject();
  const bool shown = go->activeSelf();
  if (shown) go->SetActive(false);
  Page::Build(page);
  if (shown) go->SetActive(true);
}

}  // namespace lobbypages
