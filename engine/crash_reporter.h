#pragma once
// Crash reporter stand-in: started by the analytics default instance; reports nothing.
namespace engine {

class Runtime;

class CrashReporter {
  public:
    explicit CrashReporter(Runtime& rt) : rt_(rt) {}
    // Starts once; later calls do nothing.
    void Start();
    bool started() const { return started_; }

  private:
    Runtime& rt_;
    bool started_ = false;
};

}  // namespace engine
