#pragma once
// The debug log: the most recent lines, kept for tests and the runner, optionally echoed to
// stderr. Older lines are dropped so that the log stays the same size over any length of play.
#include <cstddef>
#include <deque>
#include <string>

namespace engine {

class Log {
  public:
    static constexpr size_t kKept = 1000;  // lines kept

    void Write(std::string line);
    // The last kKept lines, oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    // Whether a kept line holds the fragment.
    bool Contains(const std::string& fragment) const;
    // Lines written since the start (or the last Clear), dropped ones included.
    size_t written() const { return written_; }
    void Clear() {
        lines_.clear();
        written_ = 0;
    }
    void SetEcho(bool on) { echo_ = on; }

  private:
    std::deque<std::string> lines_;
    size_t written_ = 0;
    bool echo_ = false;
};

}  // namespace engine
