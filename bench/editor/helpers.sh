#!/usr/bin/env bash
# Typing beside the editor's helpers in the real window (helper_typing.py): an endpoint of
# 200 query parameters and a 1 MB JSON body, keystroke to next frame, beside the name field.
# usage: bench/editor/helpers.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
runs=${2:-3}
cmake --build "$build" --target tarnwick-under-test >/dev/null
driver=$(command -v WebKitWebDriver || echo /usr/libexec/webkit2gtk-4.1/WebKitWebDriver)
exec xvfb-run -a -s "-screen 0 1280x800x24" python3 "$here/helper_typing.py" \
  --driver "$driver" --app "$build/tests/app/tarnwick-under-test" --runs "$runs"
