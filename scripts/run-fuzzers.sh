#!/usr/bin/env bash
# run-fuzzers.sh [SECONDS]: builds the fuzz preset and runs every fuzz target
# for SECONDS (default 60) from its seeds, all at once, each in a working
# corpus of its own under build/fuzz/runs/TARGET/ (made afresh; the seeds in
# the tree stay as they are). Fails when a target finds a crash, a leak, a
# timeout or a sanitizer's report, and shows the end of its log; the input
# that did it stays in build/fuzz/runs/TARGET/ as crash-*, leak-* or timeout-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz -DKQ5_WERROR=ON
cmake --build --preset fuzz

# target | seeds | options of its own
targets=(
  "decoder_fuzz|tests/fuzz/seeds|"
  "decoder_fuzz_narrow|tests/fuzz/seeds|"
  "reader_fuzz|tests/fuzz/reader_seeds|-rss_limit_mb=4096 -malloc_limit_mb=4096"
  "round_trip_fuzz|tests/fuzz/round_trip_seeds|"
)
bin=$(pwd)/build/fuzz/bin
runs=$(pwd)/build/fuzz/runs
rm -rf "$runs"
pids=()
# An interrupted or failed run ends the fuzzers it started, and only those.
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
for entry in "${targets[@]}"; do
  IFS='|' read -r target seeds options <<<"$entry"
  dir=$runs/$target
  mkdir -p "$dir/corpus" "$dir/tmp"
  cp "$seeds"/* "$dir/corpus/"
  # shellcheck disable=SC2086 # the options are words
  (cd "$dir" && TMPDIR=$dir/tmp exec "$bin/$target" \
    -max_total_time="$seconds" -max_len=4096 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$dir/" $options corpus >"$dir/log" 2>&1) &
  pids+=("$!")
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]%%|*}
  if wait "${pids[$i]}"; then
    echo "$target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$runs/$target/log" |
      grep -o '[0-9]*$') runs in ${seconds} s, nothing found"
  else
    echo "$target FAILED (log: $runs/$target/log):" >&2
    tail -n 40 "$runs/$target/log" >&2
    failed=1
  fi
done
trap - EXIT  # all of them have ended
exit $failed
