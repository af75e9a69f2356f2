// brontavel: the game's executable.
#include <fstream>
#include <iostream>
#include <string>

#include "app/runner.h"
#include "engine/numbers.h"

namespace {

int Usage(const std::string& why) {
    std::cerr
        << "brontavel: " << why << "\n"
        << "usage: brontavel [--headless --script FILE|-] [--store PATH|:memory:] [--dt SECONDS]\n"
           "                 [--screen WxH@DPI] [--lang xx] [--region XX] [--fps N] [--scene NAME]\n";
    return 2;
}

bool ParseScreen(const std::string& s, brontavel::RunnerOptions& o) {
    size_t x = s.find('x'), at = s.find('@');
    if (x == std::string::npos || at == std::string::npos || at < x) return false;
    std::int32_t w, h;
    float dpi;
    if (!engine::ParseInt(s.substr(0, x), w) || !engine::ParseInt(s.substr(x + 1, at - x - 1), h) ||
        !engine::ParseFloat(s.substr(at + 1), dpi) || w < 0 || h < 0 || dpi < 0)
        return false;
    o.screenWidth = w;
    o.screenHeight = h;
    o.dpi = dpi;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    brontavel::RunnerOptions options;
    options.headless = false;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--script") {
            if (!value(script)) return Usage("--script needs a file");
        } else if (a == "--store") {
            if (!value(options.storePath)) return Usage("--store needs a path");
        } else if (a == "--dt") {
            if (!value(v) || !engine::ParseFloat(v, options.dt) || !(options.dt > 0) ||
                options.dt > 1)
                return Usage("--dt needs seconds above 0, at most 1");
        } else if (a == "--screen") {
            if (!value(v) || !ParseScreen(v, options)) return Usage("--screen needs WxH@DPI");
        } else if (a == "--lang") {
            if (!value(options.language)) return Usage("--lang needs a code");
        } else if (a == "--region") {
            if (!value(options.region)) return Usage("--region needs a code");
        } else if (a == "--scene") {
            if (!value(options.scene) || options.scene.empty()) return Usage("--scene needs a name");
        } else if (a == "--fps") {
            if (!value(v) || !engine::ParseInt(v, options.fps) || options.fps < 1 ||
                options.fps > 1000)
                return Usage("--fps needs a whole number from 1 to 1000");
        } else {
            return Usage("unknown option " + a);
        }
    }
    if (options.headless && script.empty()) return Usage("--headless needs --script");

    brontavel::Runner runner(options);
    if (!runner.refusal().empty()) {
        std::cerr << "brontavel: " << runner.refusal() << "\n";
        return brontavel::kExitInUse;
    }
    if (!options.headless) return runner.Interactive(std::cin, std::cout, std::cerr);
    if (script == "-") return runner.RunScript(std::cin, std::cout, std::cerr);
    std::ifstream file(script);
    if (!file) return Usage("cannot read " + script);
    return runner.RunScript(file, std::cout, std::cerr);
}
