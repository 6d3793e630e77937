#pragma once
// Templates (prefabs): object trees made by code and registered under a resource path. Each
// Instantiate builds a fresh copy under the given parent (the active scene when none).
//
//   Templates::Register("UI/HUD_Tile", [](Transform* parent) { return BuildHudTile(parent); });
//   GameObject* hud = Templates::Instantiate("UI/HUD_Tile", canvas);
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class Template {
 public:
  using Builder = std::function<GameObject*(Transform* parent)>;
  Template() = default;
  Template(std::string path, Builder builder) : path_(std::move(path)), builder_(std::move(builder)) {}
  const std::string& path() const { return path_; }
  explicit operator bool() const { return static_cast<bool>(builder_); }
  // A fresh object tree, or null when the template is empty or its builder made nothing.
  GameObject* Instantiate(Transform* parent = nullptr) const;
  // The first component of type T on a fresh copy (the copy is destroyed when it has none).
  template <class T>
  T* InstantiateAs(Transform* parent = nullptr) const {
    GameObject* go = Instantiate(parent);
    if (!go) return nullptr;
    if (T* t = go->GetComponent<T>()) return t;
    Object::DestroyImmediate(go);
    return nullptr;
  }

 private:
  std::string path_;
  Builder builder_;
};

class Templates {
 public:
  // Registers (or replaces) the builder of a path; paths use '/' and no extension.
  static void Register(const std::string& path, Template::Builder builder);
  static bool Has(const std::string& path);
  static Template Get(const std::string& path);  // empty when unknown
  // A fresh copy of the template at the path; null with an error log when there is none.
  static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
  static GameObject* Instantiate(const Template& t, Transform* parent = nullptr) { return t.Instantiate(parent); }
  static std::vector<std::string> Paths();
  static void Unregister(const std::string& path);
  static void Clear();
};

}  // namespace engine
