#!/usr/bin/env bash
# Time from a cancel to the transfer's socket closed (goal: at most 50 ms), beside curl's
# Ctrl+C in the same run, then in the real window. usage: bench/cancel/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
cmake --build "$build" --target cancel_bench
echo "== load average $(cut -d' ' -f1 /proc/loadavg)"
"$build/bench/cancel/cancel_bench" "${2:-30}"
# The same in the real window: the click on Cancel to the socket closed.
cmake --build "$build" --target tarnwick-under-test
driver=$(command -v WebKitWebDriver || echo /usr/libexec/webkit2gtk-4.1/WebKitWebDriver)
xvfb-run -a -s "-screen 0 1280x800x24" python3 "$here/window_cancel.py" --driver "$driver" \
  --app "$build/tests/app/tarnwick-under-test" --runs "${2:-30}"
