#pragma once
// Keys and pad buttons bound to the UI's controls: a bound input held presses its target as a
// finger would (a touch button is held down, a button clicks), or the device's back key. The
// window feeds its keyboard and pad here; the runner feeds its key commands the same way.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"

namespace engine {

class Runtime;

struct KeyBinding {
    std::string input;   // a key's name (KeyName) or a pad input ("pad:a", "pad:leftx-")
    std::string target;  // an object's name, or "#back" for the device's back key
};

// The names keys go by: "UpArrow", "W", "LeftShift", ...
const char* KeyName(Key k);
// The key of a name, or Key::Count when none has it.
Key KeyNamed(std::string_view name);

class KeyBindings {
  public:
    explicit KeyBindings(Runtime& rt) : rt_(rt) {}
    std::vector<KeyBinding> bindings;

    // An input goes down or up; a key's name also goes to the engine's keyboard. A second
    // press of a held input does nothing.
    void Press(const std::string& input);
    void Release(const std::string& input);
    bool Held(const std::string& input) const;

  private:
    Runtime& rt_;
    std::vector<std::string> held_;
};

}  // namespace engine
