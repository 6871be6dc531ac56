#!/usr/bin/env bash
# Send benchmarks, each against its peer in the same run, all on loopback:
#   1. 1,000 sequential GETs in-process: send_request vs a fresh bare libcurl handle each;
#   2. whole processes: tarnwick-invoke send_request vs the curl command line;
#   3. a 100 MB body: time and peak memory, tarnwick-invoke vs curl -o /dev/null, and
#      send_request alone in-process.
# usage: bench/http/run.sh [BUILD_DIR] [PROCESS_RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-200}
# shellcheck source=loopback_server.sh
source "$here/loopback_server.sh"

echo "== in-process"
"$build/bench/http/send_bench" sequential "$origin" 1000
python3 "$here/compare_processes.py" "$build/tools/tarnwick-invoke/tarnwick-invoke" "$origin" "$runs"
"$build/bench/http/send_bench" one "$origin/big"
