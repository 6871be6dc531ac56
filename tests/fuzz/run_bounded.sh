#!/usr/bin/env bash
# A bounded fuzz run: run_bounded.sh BINARY SECONDS SEED_DIR WORK_DIR
# New inputs go to WORK_DIR/corpus (kept between runs, never into the tree); a finding is
# written to WORK_DIR/findings/ and fails the test. One input running longer than
# TARNWICK_FUZZ_TIMEOUT seconds (30) counts as a hang; on a busy machine give more.
set -euo pipefail
binary=$1 seconds=$2 seeds=$3 work=$4
mkdir -p "$work/corpus" "$work/findings"
exec "$binary" -max_total_time="$seconds" -timeout="${TARNWICK_FUZZ_TIMEOUT:-30}" -rss_limit_mb=2048 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" "$seeds"
