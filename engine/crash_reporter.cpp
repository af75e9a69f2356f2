#include "engine/crash_reporter.h"

#include "engine/runtime.h"

namespace engine {

void CrashReporter::Start() {
    if (started_) return;
    started_ = true;
    rt_.log().Write("crash reporter: started");
}

}  // namespace engine
