#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test: the
# native tests (with sanitizers), the tests of the coder's threads under
# ThreadSanitizer, every fuzz target for a minute from its seeds, then the
# 32-bit and the 64-bit Windows builds' tests under Wine, each build in its
# own Wine prefix; the project's own code is built with warnings as errors.
# The tests labelled "big" (files of gigabytes) are left out: -L big runs them.
# Last the sources' formatting.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset native -DKQ5_WERROR=ON
cmake --build --preset native
bash scripts/keep-failed-outputs.sh build/native ctest --preset native -LE big

# Only the test programs of the threaded code (see the preset).
cmake --preset tsan -DKQ5_WERROR=ON
cmake --build --preset tsan
bash scripts/keep-failed-outputs.sh build/tsan ctest --preset tsan

bash scripts/run-fuzzers.sh 60

for arch in win32 win64; do
  cmake --preset $arch -DKQ5_WERROR=ON
  cmake --build --preset $arch
  bash scripts/run-wine-tests.sh build/$arch -LE big
done

bash scripts/check-format.sh
