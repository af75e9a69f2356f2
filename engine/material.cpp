/*
 * Looks up shaders by name and stores material values by property name. Shaders shares its entries
 * as immutable objects, while a Material keeps its values in a map apart from its shader, so Set
 * never asks whether the shader reads the property. The typed getters go through Read, which
 * yields null for a missing value or one of another kind.
 */
#include "engine/material.h"

#include <algorithm>

namespace engine {

bool Shader::HasProperty(std::string_view property) const {
    return std::find(properties.begin(), properties.end(), property) != properties.end();
}

Shaders::Shaders() {
    Register({kStandard, {kColor, kMainTex, kMetallic, kGlossiness}});
}

ShaderRef Shaders::Find(std::string_view name) const {
    auto it = shaders_.find(name);
    return it == shaders_.end() ? nullptr : it->second;
}

ShaderRef Shaders::Register(Shader shader) {
    auto it = shaders_.find(shader.name);
    if (it != shaders_.end()) return it->second;
    // The name is copied first because the shader, name included, is moved from on the next line.
    std::string name = shader.name;
    auto made = std::make_shared<const Shader>(std::move(shader));
    shaders_.emplace(std::move(name), made);
    return made;
}

bool Material::HasProperty(std::string_view property) const {
    // Without a shader no property is reported, even one whose value is set.
    return shader_ && shader_->HasProperty(property);
}

void Material::Set(std::string_view property, Value value) {
    auto it = values_.find(property);
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(property), std::move(value));
}

template <typename T>
const T* Material::Read(std::string_view property) const {
    auto it = values_.find(property);
    // get_if gives null when the variant holds another type, so GetFloat on a property set as a
    // colour returns the fallback.
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

Color Material::GetColor(std::string_view property, Color fallback) const {
    const Color* c = Read<Color>(property);
    return c ? *c : fallback;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    const float* f = Read<float>(property);
    return f ? *f : fallback;
}

TextureRef Material::GetTexture(std::string_view property) const {
    const TextureRef* t = Read<TextureRef>(property);
    // Null may mean unset, another kind, or a slot set to "none"; IsSet tells the last from the
    // first.
    return t ? *t : nullptr;
}

CubemapRef Material::GetCubemap(std::string_view property) const {
    const CubemapRef* c = Read<CubemapRef>(property);
    return c ? *c : nullptr;
}

// Offsets live in their own map, so setting one does not make IsSet true for the texture.
void Material::SetTextureOffset(std::string_view texture, Vector2 offset) {
    if (auto it = offsets_.find(texture); it != offsets_.end())
        it->second = offset;
    else
        offsets_.emplace(std::string(texture), offset);
}

Vector2 Material::GetTextureOffset(std::string_view texture) const {
    auto it = offsets_.find(texture);
    return it == offsets_.end() ? Vector2{} : it->second;
}

}  // namespace engine
