#pragma once
// Listener lists for buttons, widgets and services.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners. Invoke calls the listeners present when it began, in the order they
// were added. A listener added during an Invoke is first called by the next Invoke; a
// RemoveAllListeners or RemoveListener during an Invoke takes effect at the next Invoke (the running pass
// completes, and the listeners stay alive until it does).
template <typename... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using Id = unsigned long long;  // 0 is never a listener

    Id AddListener(Listener fn) {
        if (!fn) return 0;
        Own();
        list_->push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    // Removes one listener; false when it is not (or no longer) in the list.
    bool RemoveListener(Id id) {
        if (!list_ || id == 0) return false;
        Own();
        for (auto it = list_->begin(); it != list_->end(); ++it)
            if (it->first == id) {
                list_->erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { list_.reset(); }
    size_t listenerCount() const { return list_ ? list_->size() : 0; }

    void Invoke(Args... args) const {
        std::shared_ptr<List> pass = list_;
        if (!pass) return;
        for (const auto& entry : *pass) entry.second(args...);
    }

  private:
    using List = std::vector<std::pair<Id, Listener>>;
    // A running Invoke holds the list too; give it its own copy before changing it.
    void Own() {
        if (!list_)
            list_ = std::make_shared<List>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<List>(*list_);
    }
    std::shared_ptr<List> list_;
    Id lastId_ = 0;
};

}  // namespace engine
