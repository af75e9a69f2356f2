#!/usr/bin/env bash
# Frames per second of the City with traffic in the window, at each quality level, 1280x720
# (on Xvfb's software renderer when there is no display). Builds Release first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target brontavel >/dev/null
run() {
    if [ -z "${DISPLAY:-}" ]; then xvfb-run -a -s "-screen 0 1280x720x24" "$@"; else "$@"; fi
}
# Without consent the menu goes straight to the City; the first drive's quality probe picks
# the level from the frame rate it is shown (--fps).
for level in 0 1 2; do
    fps=$((level == 0 ? 20 : level == 1 ? 40 : 50))
    line=$(printf 'set CarSelected int:1\nset qualitySettings int:%d\nwait 8\nget qualitySettings\ntraffic\nwindow\nframes 300\nwindow\n' "$level" |
        run ./build/brontavel --store :memory: --fps "$fps" --script - 2>/dev/null | grep -E '^(window|traffic|qualitySettings)' | tr '\n' ' ')
    ms=$(echo "$line" | grep -o 'ms=[0-9.]*' | tail -1 | cut -d= -f2)
    echo "quality $level: $(echo "1000 / $ms" | bc -l | xargs printf '%.1f') frames per second ($line)"
done
