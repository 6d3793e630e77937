#pragma once
// Small components of the start-up scenes.
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "game/services/global.h"

// Sets its canvas's reference resolution to the app's reference screen size when it starts.
class CanvasScalerSetter : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Canvas> scaler;
  void Start() override {
    if (!scaler) scaler = gameObject()->GetComponentInChildren<engine::ui::Canvas>();
    if (engine::ui::Canvas* c = scaler.Get()) c->SetReferenceResolution(Global::screenSize);
  }
};

// Keeps its object across scene loads.
class DontDestroySelf : public engine::Behaviour {
 public:
  void Awake() override { engine::Object::DontDestroyOnLoad(gameObject()); }
};

// The boot scene's own component; it does nothing.
class InitSceneManager : public engine::Behaviour {};
