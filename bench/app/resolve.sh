#!/usr/bin/env bash
# Resolving a 10 MB body with 10,000 references in the real window, against the same send
# with "No environment" (resolve_body.py). usage: bench/app/resolve.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
runs=${2:-7}
cmake --build "$build" --target tarnwick-under-test tarnwick_page
driver=$(command -v WebKitWebDriver || echo /usr/libexec/webkit2gtk-4.1/WebKitWebDriver)
exec xvfb-run -a -s "-screen 0 1280x800x24" python3 "$here/resolve_body.py" \
  --app "$build/tests/app/tarnwick-under-test" --driver "$driver" --runs "$runs"
