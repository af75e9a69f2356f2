/*
 * Picks the reminder sentence from the stored language at start, then books three reminders when
 * the app is paused and clears them on return.
 */
#include "shell/notification.h"

#include "engine/color.h"
#include "engine/notifications.h"

namespace brontavel {

std::string Notification::Sentence(int language) {
    static constexpr const char* kSentences[] = {
        "Bereit zum Rennen?", "Ready to race?",    "¿Listo para la carrera?",
        "Prêt à courir?",     "Pronto a correre?", "Pronto para a corrida?"};
    // Outside the six the game shows German, and so do the reminders.
    return kSentences[language >= 0 && language <= 5 ? language : 0];
}

void Notification::Start() {
    intLanguage = rt().store().GetInt("intLanguage");
    content = Sentence(intLanguage);
}

void Notification::OnApplicationPause(bool paused) {
    auto& notifications = rt().Get<engine::Notifications>();
    // Cancelling comes before the pause check, so returning clears pending reminders and pausing
    // again doesn't stack a second set.
    notifications.CancelAll();
    if (!paused) return;
    // Hours become seconds: 23 gives 82800.
    for (int hours : {23, 71, 167})
        notifications.Schedule(title, content, hours * 3600.0, engine::Color::Red(), "icon_bell",
                               "app_icon");
}

}  // namespace brontavel
