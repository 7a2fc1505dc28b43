#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test: the
# native tests (with sanitizers), then the 32-bit and the 64-bit Windows
# builds' tests under Wine, each build in its own Wine prefix; the project's
# own code is built with warnings as errors. Then the sources' formatting.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset native -DKQ5_WERROR=ON
cmake --build --preset native
bash scripts/keep-failed-outputs.sh build/native ctest --preset native

for arch in win32 win64; do
  cmake --preset $arch -DKQ5_WERROR=ON
  cmake --build --preset $arch
  bash scripts/run-wine-tests.sh build/$arch
done

bash scripts/check-format.sh
