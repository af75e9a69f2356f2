#pragma once
// Instance identifiers of shared assets (materials, textures, ...): a number per object for
// the run, given at the first request in increasing order from 1, never reused.
#include <map>
#include <memory>

namespace engine {

class InstanceIds {
  public:
    // The identifier of the object; 0 for null.
    int Of(const std::shared_ptr<const void>& object);

  private:
    struct Entry {
        std::weak_ptr<const void> object;
        int id;
    };
    std::map<const void*, Entry> ids_;
    int next_ = 1;
};

}  // namespace engine
