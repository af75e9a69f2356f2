#pragma once
// The debug log: lines kept for tests and the runner, optionally echoed to stderr.
#include <string>
#include <vector>

namespace engine {

class Log {
  public:
    void Write(std::string line);
    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;
    void Clear() { lines_.clear(); }
    void SetEcho(bool on) { echo_ = on; }

  private:
    std::vector<std::string> lines_;
    bool echo_ = false;
};

}  // namespace engine
