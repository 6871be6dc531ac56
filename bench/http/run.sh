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
for variable in http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY; do
  unset "$variable"
done

# The server serves until its stdin closes; descriptor 3 holds the FIFO open meanwhile.
work=$(mktemp -d)
mkfifo "$work/stdin"
"$build/bench/http/http_bench_server" <"$work/stdin" >"$work/port" &
server=$!
exec 3>"$work/stdin"
cleanup() { exec 3>&-; wait "$server" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
origin="http://127.0.0.1:$(head -n1 "$work/port")"

echo "== in-process"
"$build/bench/http/send_bench" sequential "$origin" 1000
python3 "$here/compare_processes.py" "$build/tools/tarnwick-invoke/tarnwick-invoke" "$origin" "$runs"
"$build/bench/http/send_bench" one "$origin/big"
