#!/usr/bin/env bash
# `tarnwick-cli run --env local` of 100 saved requests whose URL and header row hold
# references, beside `run` of the same requests with the values written in (the same bytes
# go out), against one loopback server in one run. Goal: at most 1.05 times the time.
# usage: bench/cli/environment.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rounds=${2:-30}
# shellcheck source=../http/loopback_server.sh
source "$here/../http/loopback_server.sh"

cli="$build/tools/tarnwick-cli/tarnwick-cli"
mkdir "$work/plain" "$work/env"
python3 "$here/write_environment_projects.py" "$work/plain" "$work/env" "$origin" 100
python3 "$here/compare_environment.py" "$build/bench/cli/peak_rss" "$cli" "$rounds" "$work/plain" "$work/env"
