/*
 * Turns world positions into places on a map picture and keeps icons there. Awake publishes the
 * navigator in a slot reached through the runtime; a DrawOnMap enabled afterwards finds it there,
 * makes its icon and joins the navigator's list. Each map update then places the icons, slides the
 * picture, and lastly calls the subclass hook.
 */
#include "engine/minimap.h"

#include "engine/runtime.h"
#include "engine/ui.h"

namespace engine {

namespace {

// The handle is weak, so Current gives null once the navigator is destroyed.
struct CurrentNavigator {
    Ref<MinimapNavigator> navigator;
};

}  // namespace

MinimapNavigator* MinimapNavigator::Current(Runtime& rt) {
    return rt.Get<CurrentNavigator>().navigator.get();
}

void MinimapNavigator::Awake() {
    rt().Get<CurrentNavigator>().navigator = this;
}

void MinimapNavigator::SetDestination(Vector3 world) {
    destination_ = world;
    hasDestination_ = true;
}

Vector2 MinimapNavigator::WorldToMap(Vector3 world) const {
    const float w = worldMax.x - worldMin.x, d = worldMax.y - worldMin.y;
    // An empty or reversed extent has no usable scale, so the centre is given instead. With x from
    // 0 to 100 and a map 1024 wide, x = 75 gives 0.75 * 1024 - 512 = 256.
    if (w <= 0 || d <= 0) return {};
    return {(world.x - worldMin.x) / w * mapSize.x - mapSize.x / 2,
            (world.z - worldMin.y) / d * mapSize.y - mapSize.y / 2};
}

void MinimapNavigator::PlaceIcons() {
    // Entries whose component or icon is gone leave first, so the loop below can dereference both
    // unchecked.
    std::erase_if(drawn_, [](const Drawn& e) {
        const DrawOnMap* d = e.map.get();
        return !d || !d->icon();
    });
    for (Drawn& e : drawn_) {
        DrawOnMap* d = e.map.get();
        // The icon's first rect, kept while it lives (an icon never changes hands: a new one
        // comes with a new entry).
        RectTransform* rect = e.rect.get();
        if (!rect) {
            rect = d->icon()->GetComponent<RectTransform>();
            if (!rect) continue;
            e.rect = rect;
        }
        rect->anchoredPosition = WorldToMap(e.at.Of(d->transform()));
        if (onPlaced) onPlaced(rect->anchoredPosition);
    }
    GameObject* icon = playerIcon.get();
    GameObject* followed = player.get();
    if (icon && followed)
        if (auto* rect = icon->GetComponent<RectTransform>())
            rect->anchoredPosition = WorldToMap(followed->transform().position());
}

void MinimapNavigator::Follow(bool followPlayer) {
    GameObject* map = picture.get();
    auto* rect = map ? map->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    GameObject* icon = playerIcon.get();
    auto* at = icon && followPlayer ? icon->GetComponent<RectTransform>() : nullptr;
    // The picture moves opposite to the icon, by its own scale: an icon at (100, -40) under scale
    // 2 puts the picture at (-200, 80).
    rect->anchoredPosition = at ? Vector2{-at->anchoredPosition.x * rect->localScale.x,
                                          -at->anchoredPosition.y * rect->localScale.y}
                                : Vector2{};
}

size_t MinimapNavigator::iconCount() const {
    size_t n = 0;
    for (const Drawn& e : drawn_) {
        const DrawOnMap* d = e.map.get();
        n += d && d->icon() ? 1 : 0;
    }
    return n;
}

void MinimapMap::SwitchToNavigator() {
    mode_ = Mode::Navigator;
    OnNavigatorMode();
}

void MinimapMap::SwitchToFullMap() {
    mode_ = Mode::FullMap;
    OnFullMapMode();
}

float MinimapMap::iconScale() const {
    const MinimapNavigator* n = navigator.get();
    if (!n) return 1;
    return mode_ == Mode::Navigator ? n->iconScaleNavigator : n->iconScaleMap;
}

void MinimapMap::Start() {
    if (!navigator) navigator = GetComponent<MinimapNavigator>();
    SwitchToNavigator();
}

void MinimapMap::Update() {
    if (auto* n = navigator.get()) {
        // Icons go first: Follow reads the player icon position that PlaceIcons has just written.
        n->PlaceIcons();
        n->Follow(mode_ == Mode::Navigator);
    }
    AfterMapUpdate();
}

void DrawOnMap::OnEnable() {
    // The icon outlives a disable, so enabling again must not add a second one.
    if (icon_) return;
    MinimapNavigator* navigator = MinimapNavigator::Current(rt());
    // icon_ stays null here, so a later enable tries again.
    if (!navigator) return;
    GameObject* container = navigator->iconContainer.get();
    GameObject& parent = container ? *container : navigator->gameObject();
    GameObject& made = parent.CreateChild(iconName.empty() ? name() + "_icon" : iconName);
    auto& rect = made.AddComponent<RectTransform>();
    rect.sizeDelta = {24, 24};
    rect.placed = true;
    rect.anchoredPosition = navigator->WorldToMap(transform().position());
    made.AddComponent<Image>().sprite = sprite;
    icon_ = &made;
    navigator->drawn_.push_back({this, nullptr});
    // Runs last, so the callback can replace the default size and sprite.
    if (makeIcon) makeIcon(made);
}

}  // namespace engine
