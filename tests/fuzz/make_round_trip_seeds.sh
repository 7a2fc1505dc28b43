#!/usr/bin/env bash
# make_round_trip_seeds.sh DIR: writes the seeds of round_trip_fuzz into DIR
# (tests/fuzz/round_trip_seeds): a case per level, both stream modes, parse
# workers, several segments (an empty one too), targets that grow in steps, greedy segments
# between parsed ones, the forecast. Layout: round_trip_fuzz_entry.h.
set -eu  # no pipefail: yes ends on the pipe that head closes
dir=$1
mkdir -p "$dir"

text() { yes 'the cat sat on the mat; the rat sat on the cat.' | head -c "$1"; }
numbers() { seq 1 "$1" | tr '\n' ' '; }
every_byte() { for i in $(seq 0 255); do printf "\\$(printf %03o "$i")"; done; }
# seed NAME HEADER-BYTES-IN-HEX: the header, then the data from standard input.
seed() {
  { printf "$(printf '%s' "$2" | sed 's/\(..\)/\\x\1/g')"; cat; } >"$dir/$1"
}

text 300 | seed level0_plain 000000
text 300 | seed level1_full_update 010100
{ text 200; every_byte; } | seed level2_large 020200
{ text 250; numbers 60; } | seed level3_two_segments_in_steps 0300090080
{ text 200; numbers 30; } | seed level3_empty_segment_between 03000200800000
{ text 300; every_byte; numbers 40; } | seed level4_greedy_between_parsed 04200300c000400100
{ text 100; printf 'a%.0s' $(seq 1 600); printf 'b'; } | seed level5_forecast_runs 054000
numbers 150 | seed level6_both_modes 060300
text 1 | seed level7_one_byte 070000
{ text 400; numbers 80; } | seed level8_four_workers 080e0200f00080
{ text 600; every_byte; numbers 120; } | seed level9_eight_workers_eight_segments \
  091f17004000800020010000400030005000a0
