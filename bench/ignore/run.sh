#!/usr/bin/env bash
# Headers ignore check against libgit2's, in one process, on a 20-level tree; see compare.py.
# usage: bench/ignore/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
python3 "$here/compare.py" "$build/bench/ignore/ignore_bench" "${2:-200}"
