#pragma once
// Base of editor-authored data assets (definitions, loaders, lists): a named object shared by
// handle and kept for the run. Concrete kinds derive from it so a loader can hand them out by type.
#include <memory>
#include <string>

namespace engine {

class DataAsset {
 public:
  virtual ~DataAsset() = default;
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

 private:
  std::string name_;
};

using DataAssetPtr = std::shared_ptr<DataAsset>;

}  // namespace engine
