#pragma once
// What the player must be told about the game's own files (a list that can't be used, a font
// that can't be read): each line once per run, also written to the debug log. The host shows
// them.
#include <set>
#include <string>
#include <vector>

namespace engine {

class Runtime;

class Notices {
  public:
    explicit Notices(Runtime& rt) : rt_(rt) {}
    // Says the line, unless it was said already in this run.
    void Say(std::string line);
    // The lines said since the last call, oldest first.
    std::vector<std::string> Take();

  private:
    Runtime& rt_;
    std::set<std::string, std::less<>> said_;
    std::vector<std::string> fresh_;
};

}  // namespace engine
