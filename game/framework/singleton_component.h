#pragma once
// Base of a persistent component singleton: `Instance()` finds the first T in the loaded scenes
// or creates one on a new object that survives scene loads. Once an instance is destroyed or
// the application quits, `Instance()` returns null for the rest of the run.
//
// A subclass that overrides OnDestroy or OnApplicationQuit calls the base version.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace singleton_detail {
// The type's full name with "." between namespaces ("SyncDataTool.CloudSaveTool").
inline std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out.push_back('.');
      ++i;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}
}  // namespace singleton_detail

template <class T>
class SingletonComponent : public engine::Behaviour {
 public:
  static T* Instance() {
    if (m_ShuttingDown) {
      engine::Debug::LogWarning("[Singleton] Instance '" + singleton_detail::FullTypeName(typeid(T)) +
                                "' already destroyed. Returning null.");
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_Instance) {
      m_Instance = engine::FindObjectOfType<T>();
      if (!m_Instance) {
        engine::GameObject* go = engine::GameObject::Create("");
        T* created = go->AddComponent<T>();
        m_Instance = created;
        go->SetName(singleton_detail::FullTypeName(typeid(T)) + " (Singleton)");
        created->InitMgr();
        engine::Object::DontDestroyOnLoad(go);
      }
    }
    return m_Instance.Get();
  }

  static bool IsShuttingDown() { return m_ShuttingDown; }

  virtual void InitMgr() {}

  void OnDestroy() override { m_ShuttingDown = true; }
  void OnApplicationQuit() override { m_ShuttingDown = true; }

 private:
  static inline bool m_ShuttingDown = false;
  // Re-entrant, so an InitMgr that reads Instance() gets the new instance instead of a deadlock.
  static inline std::recursive_mutex m_Lock;
  static inline engine::Ref<T> m_Instance;
};
