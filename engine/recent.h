#pragma once
// A bounded record of the newest items: the service stand-ins keep what they did in one, so
// memory stays flat however long a run plays. Readers that want "what is new since I last
// looked" keep a cursor (a total() read earlier) and ask for what came after it.
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <typename T>
class Recent {
  public:
    static constexpr size_t kDefaultCapacity = 1000;

    explicit Recent(size_t capacity = kDefaultCapacity) : capacity_(capacity ? capacity : 1) {}

    // Adds the newest item; the oldest goes once the capacity is reached.
    void Push(T item) {
        if (items_.size() == capacity_) items_.pop_front();
        items_.push_back(std::move(item));
        ++total_;
    }
    // Oldest first.
    const std::deque<T>& items() const { return items_; }
    size_t capacity() const { return capacity_; }
    // Items ever pushed, the dropped ones included.
    unsigned long long total() const { return total_; }
    // Forgets the kept items; total() goes on counting.
    void Clear() { items_.clear(); }

    // The items pushed after `cursor` that are still kept, oldest first; *missed (when given)
    // is how many of those were already dropped.
    std::vector<T> Since(unsigned long long cursor, unsigned long long* missed = nullptr) const {
        unsigned long long fresh = cursor < total_ ? total_ - cursor : 0;
        size_t kept = fresh < items_.size() ? static_cast<size_t>(fresh) : items_.size();
        if (missed) *missed = fresh - kept;
        return std::vector<T>(items_.end() - static_cast<std::ptrdiff_t>(kept), items_.end());
    }

  private:
    size_t capacity_;
    std::deque<T> items_;
    unsigned long long total_ = 0;
};

}  // namespace engine
