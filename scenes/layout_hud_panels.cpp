// The driving HUD's modal panels, each a card in the middle over a backdrop that dims the HUD.
// The cards stand a little left of the screen's middle, clear of the dashboard and pedals.
#include "scenes/layout_hud_panels.h"

#include "scenes/layout.h"
#include "scenes/ui_style.h"

namespace brontavel::layout {

namespace {

using engine::TextAnchor;
using style::kButtonH;
using style::kButtonW;

constexpr float kX = -100;  // the cards' middle, from the screen's
constexpr float kMenuW = 480;
constexpr float kLeftButton = kX - kButtonW / 2 - 10;
constexpr float kRightButton = kX + kButtonW / 2 + 10;

const Place kPanels[] = {
    // the pause menu: its title and state over the four choices, the first the main one
    {"PanelPausa", kFill},
    {"TextPause", kCenter, {kX, 250}, {600, 90}, style::kTitle},
    {"TextInfo", kCenter, {kX, 160}, {600, 50}, style::kBody},
    {"PanelPausa/ButtonContinuar", kCenter, {kX, 40}, {kMenuW, 120}},
    {"PanelPausa/ButtonAjustes", kCenter, {kX, -92}, {kMenuW, 104}},
    {"PanelPausa/ButtonReiniciarP", kCenter, {kX, -208}, {kMenuW, 104}},
    {"PanelPausa/ButtonSalirP", kCenter, {kX, -324}, {kMenuW, 104}},
    // the settings: a card with every control under its label, closed at its top right; it
    // starts under the challenges' HUD and keeps clear of its right half
    {"PanelSettings", kCenter, {kX - 40, -30}, {660, 760}},
    {"PanelSettings/TextSettingsTitle", kTop, {0, -20}, {420, 64}, style::kHeading},
    {"PanelSettings/BCerrarAjustes", kTopRight, {-12, -12}, {100, 100}},
    {"PanelSettings/BCerrarAjustes/Text", kFill, {}, {}, style::kHeading},
    {"PanelSettings/TextControls", kTopLeft, {32, -100}, {596, 40}, style::kSmall, TextAnchor::MiddleLeft},
    {"PanelSettings/Controls", kTop, {0, -140}, {596, 100}},
    {"PanelSettings/Controls/BotonsB", kLeft, {}, {188, 100}},
    {"PanelSettings/Controls/BotonsB/Text", kFill, {}, {-16, -8}, style::kBody - 4},
    {"PanelSettings/Controls/GyroscopeB", kCenter, {}, {188, 100}},
    {"PanelSettings/Controls/GyroscopeB/Text", kFill, {}, {-16, -8}, style::kBody - 4},
    {"PanelSettings/Controls/SteringWheelB", kRight, {}, {188, 100}},
    {"PanelSettings/Controls/SteringWheelB/Text", kFill, {}, {-16, -8}, style::kBody - 4},
    {"PanelSettings/TextUnits", kTopLeft, {32, -252}, {596, 40}, style::kSmall, TextAnchor::MiddleLeft},
    {"PanelSettings/Units", kTop, {0, -292}, {596, 100}},
    {"PanelSettings/Units/KilometersB", kLeft, {}, {290, 100}},
    {"PanelSettings/Units/KilometersB/Text", kFill, {}, {-16, -8}, style::kButtonFont},
    {"PanelSettings/Units/MillesB", kRight, {}, {290, 100}},
    {"PanelSettings/Units/MillesB/Text", kFill, {}, {-16, -8}, style::kButtonFont},
    {"PanelSettings/TextLanguage", kTopLeft, {32, -404}, {290, 40}, style::kSmall, TextAnchor::MiddleLeft},
    {"PanelSettings/ListaIdiomas", kTopLeft, {32, -444}, {290, 84}},
    {"PanelSettings/TextQuality", kTopRight, {-32, -404}, {290, 40}, style::kSmall, TextAnchor::MiddleLeft},
    {"PanelSettings/ListQuality", kTopRight, {-32, -444}, {290, 84}},
    {"PanelSettings/TextVolume", kTopLeft, {32, -540}, {430, 40}, style::kSmall, TextAnchor::MiddleLeft},
    {"PanelSettings/VolumePercent", kTopRight, {-32, -540}, {140, 40}, style::kSmall, TextAnchor::MiddleRight},
    {"PanelSettings/VolumeSlider", kTop, {0, -580}, {596, 44}},
    {"PanelSettings/BPrivacyPolicy", kBottomLeft, {32, 20}, {380, 100}},
    {"PanelSettings/BPrivacyPolicy/Text", kFill, {}, {-24, -8}, style::kBody},
    {"PanelSettings/BMoreGames", kBottomRight, {-32, 20}, {200, 100}},
    {"PanelSettings/BMoreGames/Text", kFill, {}, {-24, -8}, style::kBody},
    // the consent: the words over a link and the acceptance
    {"PanelPoliticas", kFill},
    {"PanelPoliticas/TextPrivacy", kCenter, {kX, 110}, {700, 120}, style::kBody},
    {"PanelPoliticas/openPrivacy", kCenter, {kLeftButton, -60}, {kButtonW, kButtonH}},
    {"PanelPoliticas/openPrivacy/TextPolicy", kFill, {}, {-24, -12}, style::kButtonFont},
    {"PanelPoliticas/aceptPrivacy", kCenter, {kRightButton, -60}, {kButtonW, kButtonH}},
    {"PanelPoliticas/aceptPrivacy/TextAccept", kFill, {}, {-24, -12}, style::kButtonFont},
    // the nitro: the offer of a video, and its thanks
    {"PanelVerVideo", kFill},
    {"PanelVerVideo/TextVerVideo", kCenter, {kX, 90}, {700, 120}, style::kBody},
    {"PanelVerVideo/closePanelNitro", kCenter, {kLeftButton, -70}, {kButtonW, kButtonH}},
    {"PanelVerVideo/showAd", kCenter, {kRightButton, -70}, {kButtonW, kButtonH}},
    {"PanelNitroDesbloqueado", kFill},
    {"PanelNitroDesbloqueado/TextNitroDesbloqueado", kCenter, {kX, 60}, {700, 80}, style::kBody},
    {"PanelNitroDesbloqueado/closePanelNitro", kCenter, {kX, -70}, {kButtonW, kButtonH}},
    // the reward car: its picture, the words, the acceptance
    {"PanelRecompensaMoto", kFill},
    {"PanelRecompensaMoto/ImgMoto", kCenter, {kX, 170}, {360, 200}},
    {"PanelRecompensaMoto/TextoDesbloqueado", kCenter, {kX, 10}, {700, 90}, style::kBody},
    {"PanelRecompensaMoto/DesbloquearMoto", kCenter, {kX, -120}, {kButtonW, kButtonH}},
    // the ad break's notice
    {"PanelPausapublicitaria", kCenter, {kX, 0}, {700, 140}},
    {"PanelPausapublicitaria/TimerPausaPublicitaria", kFill, {}, {-32, 0}, style::kButtonFont},
};

const Look kLooks[] = {
    {"PanelPausa", style::kBackdrop},
    {"PanelPausa/ButtonContinuar", style::kPrimary},
    {"PanelSettings", style::kPanelRaised},
    {"PanelPoliticas", style::kBackdrop},
    {"PanelPoliticas/aceptPrivacy", style::kPrimary},
    {"PanelPoliticas/openPrivacy", style::kSecondary},
    {"PanelVerVideo", style::kBackdrop},
    {"PanelVerVideo/showAd", style::kPrimary},
    {"PanelNitroDesbloqueado", style::kBackdrop},
    {"PanelRecompensaMoto", style::kBackdrop},
    {"PanelRecompensaMoto/DesbloquearMoto", style::kBuy},
    {"PanelPausapublicitaria", style::kPanelRaised},
};

// The settings' choices, white or in the chosen tint, carry dark words.
constexpr engine::Color kInkOnLight{0.07f, 0.08f, 0.11f, 1};
const char* const kOnLight[] = {
    "PanelSettings/Controls/BotonsB/Text", "PanelSettings/Controls/GyroscopeB/Text",
    "PanelSettings/Controls/SteringWheelB/Text", "PanelSettings/Units/KilometersB/Text",
    "PanelSettings/Units/MillesB/Text",
};

void White(engine::GameObject& o) {
    if (auto* t = o.GetComponent<engine::Text>(); t && t->color.r == 0 && t->color.g == 0 && t->color.b == 0)
        t->color = style::kInk;
    for (engine::GameObject* child : o.children()) White(*child);
}

}  // namespace

void HudPanels(engine::GameObject& hud) {
    Apply(hud, kPanels);
    for (const Look& l : kLooks)
        if (auto* image = RectAt(hud, l.path).gameObject().GetComponent<engine::Image>()) image->color = l.colour;
    for (const char* path : kOnLight)
        if (auto* text = RectAt(hud, path).gameObject().GetComponent<engine::Text>()) text->color = kInkOnLight;
    // long words shrink to fit, as the buttons' captions do
    for (const Place& p : kPanels)
        if (auto* text = RectAt(hud, p.path).gameObject().GetComponent<engine::Text>(); text && text->minFontSize == 0)
            text->minFontSize = style::kSmall * 3 / 4;
    for (const Place& p : kPanels) White(RectAt(hud, p.path).gameObject());
    for (const char* path : {"PanelSettings/BPrivacyPolicy", "PanelSettings/BMoreGames", "PanelSettings/BCerrarAjustes"})
        if (auto* image = RectAt(hud, path).gameObject().GetComponent<engine::Image>()) image->color = style::kSecondary;
}

}  // namespace brontavel::layout
