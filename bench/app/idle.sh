#!/usr/bin/env bash
# Idle processor time of the Tarnwick window against a bare WebKitGTK window, both open
# over the same seconds under one Xvfb. usage: bench/app/idle.sh [BUILD_DIR] [ROUNDS] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
rounds=${2:-6}
seconds=${3:-30}
cmake --build "$build" --target tarnwick_startup_probe bare_webview
exec xvfb-run -a -s "-screen 0 1280x800x24" python3 "$here/idle_cpu.py" \
  --app "$build/bench/app/tarnwick_startup_probe" --floor "$build/bench/app/bare_webview" \
  --rounds "$rounds" --seconds "$seconds"
