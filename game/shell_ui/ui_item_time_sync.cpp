/*
 * Shows a warning icon while Infra reports no synchronised time, and requests the time on a tap.
 * The request covers the screen with the loading state until its callback runs, which then
 * refreshes the icon and either synchronises the user data or shows a toast.
 */
#include "game/shell_ui/ui_item_time_sync.h"

#include "engine/log.h"
#include "game/player/user_data_manager.h"
#include "game/services/infra.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

void UIItemTimeSync::RefreshIcon() {
  if (engine::GameObject* icon = goIcon.Get()) icon->SetActive(!Infra::isSync());
}

void UIItemTimeSync::OnClick_Refresh() {
  if (Infra::isSync()) {
    RefreshIcon();
    return;
  }
  engine::Debug::Log("시간 받아오기");
  StaticCanvasManager::SetLoading(true);
  // The widget may be destroyed before the reply comes, so the callback holds a Ref and checks it.
  // Loading is switched off and the result handled even when the widget is gone.
  engine::Ref<UIItemTimeSync> self(this);
  APIConnecter::StartGetTimeProcess([self] {
    StaticCanvasManager::SetLoading(false);
    if (UIItemTimeSync* w = self.Get()) w->RefreshIcon();
    if (Infra::isSync())
      UserDataManager::SynchronizeAll();
    else
      StaticCanvasManager::ShowToast(1162);
  });
}

engine::GameObject* UIItemTimeSync::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemTimeSync", parent, {64, 64});
  engine::GameObject* icon = uibuild::Node("goIcon", root->transform(), {56, 56});
  uibuild::AddImage(icon, engine::Color(0.95f, 0.45f, 0.3f, 1));
  uibuild::AddText(uibuild::Fill("txt", icon->transform()), 30)->SetText("!");
  auto* widget = root->AddComponent<UIItemTimeSync>();
  widget->goIcon = icon;
  engine::Ref<UIItemTimeSync> ref(widget);
  uibuild::AddButton(root, engine::Delegate<>::Owned(widget, [ref] {
                       if (UIItemTimeSync* w = ref.Get()) w->OnClick_Refresh();
                     }));
  // goIcon is assigned only after AddComponent, so a refresh from Awake before that finds no icon;
  // this call gives it its first state.
  widget->RefreshIcon();
  return root;
}
