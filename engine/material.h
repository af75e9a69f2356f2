#pragma once
// Shaders found by name, materials with named properties, and the named assets they use
// (textures, cube maps, colour palettes). Plain data: a window front end reads the same
// properties to draw. Assets are held by shared pointers and compared by identity.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/color.h"
#include "engine/math.h"

namespace engine {

class Runtime;

struct Texture {
    std::string name;
};
using TextureRef = std::shared_ptr<const Texture>;

struct Cubemap {
    std::string name;
};
using CubemapRef = std::shared_ptr<const Cubemap>;

// A named list of colours, e.g. the swatches of a colour picker.
struct Palette {
    std::string name;
    std::vector<Color> colors;
};
using PaletteRef = std::shared_ptr<const Palette>;

struct Shader {
    std::string name;
    std::vector<std::string> properties;  // the property names it reads

    bool HasProperty(std::string_view property) const;
};
using ShaderRef = std::shared_ptr<const Shader>;

// The shaders of a run, by name. The engine's standard lit shader is always there.
class Shaders {
  public:
    static constexpr const char* kStandard = "Standard";
    // Standard shader properties: albedo colour, main texture, metallic and smoothness.
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTex = "_MainTex";
    static constexpr const char* kMetallic = "_Metallic";
    static constexpr const char* kGlossiness = "_Glossiness";

    Shaders();

    // Null when no shader has that name.
    ShaderRef Find(std::string_view name) const;
    // Adds a shader; a name already taken keeps its first shader. Returns the one in force.
    ShaderRef Register(Shader shader);

  private:
    std::map<std::string, ShaderRef, std::less<>> shaders_;
};

// A set of named property values drawn with a shader. Values are kept whatever the shader:
// switching to a shader without a property keeps its value, and it is in force again when
// a shader that has it returns.
class Material {
  public:
    explicit Material(std::string name, ShaderRef shader = nullptr)
        : name_(std::move(name)), shader_(std::move(shader)) {}

    const std::string& name() const { return name_; }
    const ShaderRef& shader() const { return shader_; }
    void SetShader(ShaderRef shader) { shader_ = std::move(shader); }
    // The current shader reads this property.
    bool HasProperty(std::string_view property) const;

    void SetColor(std::string_view property, Color value) { Set(property, value); }
    void SetFloat(std::string_view property, float value) { Set(property, value); }
    // A null texture clears the slot (the value is kept as "none").
    void SetTexture(std::string_view property, TextureRef value) { Set(property, value); }
    void SetCubemap(std::string_view property, CubemapRef value) { Set(property, value); }

    // An unset property, or one set with another kind, reads the fallback.
    Color GetColor(std::string_view property, Color fallback = Color::White()) const;
    float GetFloat(std::string_view property, float fallback = 0) const;
    TextureRef GetTexture(std::string_view property) const;
    CubemapRef GetCubemap(std::string_view property) const;
    // The property has been set (to any value, "none" included).
    bool IsSet(std::string_view property) const { return values_.count(property) != 0; }

    // Where a texture property starts drawing, in texture units; (0, 0) until set.
    void SetTextureOffset(std::string_view texture, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view texture) const;

  private:
    using Value = std::variant<Color, float, TextureRef, CubemapRef>;
    void Set(std::string_view property, Value value);
    template <typename T>
    const T* Read(std::string_view property) const;

    std::string name_;
    ShaderRef shader_;
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, Vector2, std::less<>> offsets_;
};
using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
