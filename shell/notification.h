#pragma once
// Reminder notifications: three reminders whenever the app goes to the background.
#include <string>

#include "engine/runtime.h"

namespace brontavel {

class Notification : public engine::Component {
  public:
    std::string title = "Brontavel";
    std::string content;
    int intLanguage = 0;

    void Start() override;
    void OnApplicationPause(bool paused) override;

    // The reminder sentence of a language position; empty outside 0..5.
    static std::string Sentence(int language);
};

}  // namespace brontavel
