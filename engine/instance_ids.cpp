#include "engine/instance_ids.h"

namespace engine {

int InstanceIds::Of(const std::shared_ptr<const void>& object) {
    if (!object) return 0;
    auto it = ids_.find(object.get());
    // An entry whose object is gone belongs to an earlier object at the same address.
    if (it != ids_.end() && !it->second.object.expired()) return it->second.id;
    int id = next_++;
    ids_.insert_or_assign(object.get(), Entry{object, id});
    return id;
}

}  // namespace engine
