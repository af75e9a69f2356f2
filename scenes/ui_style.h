#pragma once
// The look the screens share: colours and sizes in the canvas's reference units (1920 x 1080).
#include "engine/color.h"

namespace brontavel::style {

// colours
inline constexpr engine::Color kPanel{0.05f, 0.06f, 0.09f, 0.86f};       // a panel over the 3D view
inline constexpr engine::Color kPanelRaised{0.13f, 0.15f, 0.2f, 0.94f};  // a card on a panel
inline constexpr engine::Color kBackdrop{0, 0, 0, 0.6f};                 // dims what a modal covers
inline constexpr engine::Color kPrimary{0.13f, 0.45f, 0.93f, 1};         // the screen's main action
inline constexpr engine::Color kSecondary{0.24f, 0.27f, 0.34f, 1};       // other actions
inline constexpr engine::Color kBuy{0.16f, 0.64f, 0.3f, 1};
inline constexpr engine::Color kDanger{0.82f, 0.2f, 0.18f, 1};
inline constexpr engine::Color kControl{0.1f, 0.11f, 0.14f, 0.55f};  // a touch control over the road
inline constexpr engine::Color kInk{1, 1, 1, 1};
inline constexpr engine::Color kInkDim{0.72f, 0.76f, 0.84f, 1};
inline constexpr engine::Color kInkDark{0.05f, 0.06f, 0.09f, 1};  // words on a light badge
inline constexpr engine::Color kGold{1, 0.8f, 0.22f, 1};
inline constexpr engine::Color kBarBack{0.2f, 0.22f, 0.28f, 1};
inline constexpr engine::Color kBarFill{0.25f, 0.75f, 1, 1};

// sizes
inline constexpr float kMargin = 32;  // from the screen's edges
inline constexpr float kGap = 16;     // between neighbours
inline constexpr float kButtonW = 340, kButtonH = 110;
inline constexpr float kIconButton = 120;  // a square button with a symbol
inline constexpr float kTouch = 190;       // a driving control under a thumb

// font sizes
inline constexpr int kTitle = 64;
inline constexpr int kHeading = 48;
inline constexpr int kBody = 36;
inline constexpr int kButtonFont = 40;
inline constexpr int kSmall = 28;

}  // namespace brontavel::style
