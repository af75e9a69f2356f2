#pragma once
// Where the UI's elements are on the screen. A rect that its scene placed (a position or a
// size of its own) is drawn where it says; one left at the defaults is placed by a flow:
// buttons, sliders and drop-downs in rows from the bottom left, texts in columns from the top
// left, images and panels over their parent, a text inside a button on the button.
#include <vector>

#include "engine/runtime.h"

namespace window {

struct UiBox {
    enum class Kind { Panel, Image, Text, Control };
    engine::GameObject* object = nullptr;
    Kind kind = Kind::Panel;
    float x = 0, y = 0, w = 0, h = 0;  // pixels, from the top left
    float alpha = 1;                   // the canvas groups' product
    bool blocksRaycasts = true;
    float textSize = 0;  // pixels, for texts
    // Drawn only inside this rect (pixels, from the top left): the nearest masking ancestor's.
    float clipX = 0, clipY = 0, clipW = 1e9f, clipH = 1e9f;

    bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h && px >= clipX && py >= clipY &&
               px < clipX + clipW && py < clipY + clipH;
    }
};

// The active UI elements in drawing order (canvases by sorting order, then scene order).
std::vector<UiBox> LayOutUi(engine::Runtime& rt, int width, int height);

}  // namespace window
