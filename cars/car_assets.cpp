/*
 * Gathers the assets of one car's looks on the first request and keeps the set by model, so later
 * requests only look it up. An asset that Resources does not hold is made from its path and
 * registered there, which lets all cars share the matcap and reflection maps.
 */
#include "cars/car_assets.h"

#include <memory>

#include "engine/resources.h"

namespace brontavel {

namespace {

template <typename T>
std::shared_ptr<const T> Asset(engine::Resources& res, const std::string& path) {
    if (auto found = res.Load<T>(path)) return found;
    auto made = std::make_shared<const T>(T{path});
    res.Register<T>(path, made);
    return made;
}

}  // namespace

const CarTextures& CarAssets::For(const CarDefinition& row) {
    auto it = sets_.find(row.model);
    if (it != sets_.end()) return it->second;

    auto& res = rt_.Get<engine::Resources>();
    const std::string dir = "Cars/" + std::string(row.model) + "/";
    CarTextures set;
    if (row.bodyTexture) set.body = Asset<engine::Texture>(res, dir + "Body");
    set.matcapNormal = Asset<engine::Texture>(res, "Cars/MatCap/Normal");
    set.matcapMetal = Asset<engine::Texture>(res, "Cars/MatCap/Metal");
    set.reflection = Asset<engine::Cubemap>(res, "Cars/ReflectionCity");
    // The asset names count from 1, so index 0 of the GT86 is "Cars/GT86/Design1".
    for (int i = 0; i < kDesignCount; ++i)
        set.designs[static_cast<size_t>(i)] =
            Asset<engine::Texture>(res, dir + "Design" + std::to_string(i + 1));
    for (int i = 0; i < kRimSetCount; ++i)
        set.wheels[static_cast<size_t>(i)] =
            Asset<engine::Texture>(res, dir + "Rim" + std::to_string(i + 1));
    // The reference stays valid as more cars are added, because std::map does not move its
    // entries.
    return sets_.emplace(std::string(row.model), std::move(set)).first->second;
}

}  // namespace brontavel
