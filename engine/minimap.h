#pragma once
// A minimap navigator: the world's picture on the HUD, small and turned with the player
// (navigator mode) or as a full map, a destination, the world-to-map conversion, and icons
// placed and scaled for the objects that ask to be drawn on the map.
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class RectTransform;
class Runtime;
class DrawOnMap;

// The navigator, on the map's object: what the map shows and where things lie on it.
class MinimapNavigator : public Component {
  public:
    std::string mapImage;            // the world picture's resource name
    Vector2 worldMin{}, worldMax{};  // the picture's extent in world x, z
    Vector2 mapSize{1024, 1024};     // the picture's size in interface units
    Ref<GameObject> player;          // the object the navigator follows
    Ref<GameObject> iconContainer;   // icons are made under it
    Ref<GameObject> playerIcon;      // placed at the player's map position
    Ref<GameObject> picture;         // the world picture the icons stand on
    // Icon scale factors in full-map and navigator mode, and the player icon's turn offset.
    float iconScaleMap = 1, iconScaleNavigator = 1;
    float iconAngleOffset = 0;
    // Called with each icon's map position as the navigator places it.
    std::function<void(Vector2)> onPlaced;

    // The navigator of the open scenes (the last one woken), or null.
    static MinimapNavigator* Current(Runtime& rt);

    void Awake() override;
    void SetDestination(Vector3 world);
    bool hasDestination() const { return hasDestination_; }
    Vector3 destination() const { return destination_; }
    // Map position (interface units, 0,0 at the picture's centre, y north) of a world point.
    Vector2 WorldToMap(Vector3 world) const;
    // Moves every live icon, and the player icon, to its object's map position.
    void PlaceIcons();
    // Slides the picture under the map's window so the player icon stands in its middle
    // (navigator mode), or puts the picture's middle there (full map).
    void Follow(bool player);
    // The live icons of the draw-on-map components.
    size_t iconCount() const;

  private:
    friend class DrawOnMap;
    Vector3 destination_{};
    bool hasDestination_ = false;
    struct Drawn {
        Ref<DrawOnMap> map;
        Ref<RectTransform> rect;  // the icon's rect, once looked up
        CachedPosition at;        // the drawn object's world position
    };
    std::vector<Drawn> drawn_;
};

// The map's mode switches and its per-frame work; subclasses add to each step.
class MinimapMap : public Component {
  public:
    enum class Mode { Navigator, FullMap };
    Ref<MinimapNavigator> navigator;

    Mode mode() const { return mode_; }
    void SwitchToNavigator();
    void SwitchToFullMap();
    // The icon scale of the current mode.
    float iconScale() const;

    void Start() override;
    void Update() override;

  protected:
    virtual void OnNavigatorMode() {}
    virtual void OnFullMapMode() {}
    // After the navigator's icon updates of the frame.
    virtual void AfterMapUpdate() {}

  private:
    Mode mode_ = Mode::Navigator;
};

// Put on a world object: once switched on, an icon object named `iconName` stands for it on
// the map, made under the navigator's icon container.
class DrawOnMap : public Component {
  public:
    std::string iconName;
    std::string sprite;
    // The scene's look of the icon, called once it is made.
    std::function<void(GameObject& icon)> makeIcon;

    void OnEnable() override;
    GameObject* icon() const { return icon_.get(); }

  private:
    Ref<GameObject> icon_;
};

}  // namespace engine
