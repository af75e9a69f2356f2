#pragma once
// Small builders shared by the scenes.
#include <string>

#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel::build {

// A UI element: an object with a rect.
engine::GameObject& UiObject(engine::GameObject& parent, std::string name);
engine::Text& UiText(engine::GameObject& parent, std::string name, std::string text);
engine::Button& UiButton(engine::GameObject& parent, std::string name);
// A text that shows the text of `code` in the current language (`fallback` until it loads).
engine::Text& LocalizedText(engine::GameObject& parent, std::string name, std::string code,
                            std::string fallback);
// The words on a button: a child "Caption" filling it, in the current language's text of
// `code` (`fallback` until it loads; an empty code keeps the fallback), shrinking to fit. A
// button still in its bare white takes the given colour.
engine::Text& Caption(engine::Button& button, std::string code, std::string fallback,
                      engine::Color colour = engine::Color{0.24f, 0.27f, 0.34f, 1});
// A modal panel: a backdrop that dims the screen and takes its taps, a "Window" card in it and
// the message text of `code` (named `messageName`); its buttons go in after.
engine::GameObject& ModalPanel(engine::GameObject& parent, std::string name, std::string messageName,
                               std::string code, std::string fallback);
// A root holding a screen canvas scaled from 1920 x 1080.
engine::GameObject& Canvas(engine::Scene& scene, std::string name, int sortingOrder = 0);
// The camera that renders the scene, tagged "MainCamera".
engine::GameObject& MainCamera(engine::Scene& scene);
// The sound bank: an audio source and the bank component.
engine::GameObject& SoundBank(engine::Scene& scene);
// The ad and analytics holders, each kept alive across loads by a class of its own.
void ServiceHolders(engine::Scene& scene, bool withFirebase);
// The localization manager with the six languages in their fixed order.
void Localization(engine::Scene& scene);
// The in-game advertising start-up and the component that hands it the main camera.
void InGameAds(engine::Scene& scene, engine::GameObject& camera);

}  // namespace brontavel::build
