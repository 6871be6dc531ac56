#!/usr/bin/env bash
# The saved-request list of 10,000 requests in the real window (WebKitGTK under Xvfb): the
# time to open it, a keystroke in its filter to the narrowed list on screen, and duplicate
# and delete to the redrawn list (list_bench.py). usage: bench/requests/run.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cmake --build "$build" --target tarnwick-under-test
driver=$(command -v WebKitWebDriver || echo /usr/libexec/webkit2gtk-4.1/WebKitWebDriver)
exec xvfb-run -a -s "-screen 0 1280x800x24" python3 "$here/list_bench.py" \
  --driver "$driver" --app "$build/tests/app/tarnwick-under-test" --work "$(mktemp -d)"
