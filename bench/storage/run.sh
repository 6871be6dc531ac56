#!/usr/bin/env bash
# Request store on 10,000 requests versus a Python json.load + json.dump round trip of the
# same two files, in one run. usage: bench/storage/run.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
python3 "$here/make_fixture.py" "$project"
"$build/bench/storage/store_bench" "$project" 21
python3 "$here/python_round_trip.py" "$project" 21
