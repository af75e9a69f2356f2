/*
 * Logs and records the first Start; the flag is set first, so repeats leave no entry.
 */
#include "engine/crash_reporter.h"

#include "engine/runtime.h"
#include "engine/service_steps.h"

namespace engine {

void CrashReporter::Start() {
    if (started_) return;
    started_ = true;
    rt_.log().Write("crash reporter: started");
    rt_.Get<ServiceSteps>().Record("crash reporter start");
}

}  // namespace engine
