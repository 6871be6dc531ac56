#!/usr/bin/env bash
# Large answers in the real window: answer-to-drawn time beside the page's own JSON round
# trip, the longest task, and memory beside a bare WebKitGTK window holding the same text
# (draw_times.py). usage: bench/app/draw.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
runs=${2:-3}
cmake --build "$build" --target tarnwick_startup_probe bare_webview
exec xvfb-run -a -s "-screen 0 1280x800x24" python3 "$here/draw_times.py" \
  --app "$build/bench/app/tarnwick_startup_probe" --floor "$build/bench/app/bare_webview" --runs "$runs"
