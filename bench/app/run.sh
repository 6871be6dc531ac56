#!/usr/bin/env bash
# Start-up time and memory of the Tarnwick window against a bare WebKitGTK window, median of
# 10 launches each under one Xvfb. usage: bench/app/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
runs=${2:-10}
cmake --build "$build" --target tarnwick_startup_probe bare_webview
exec xvfb-run -a -s "-screen 0 1280x800x24" python3 "$here/startup_memory.py" \
  --app "$build/bench/app/tarnwick_startup_probe" --floor "$build/bench/app/bare_webview" --runs "$runs"
