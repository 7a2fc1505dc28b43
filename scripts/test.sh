#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test: the
# native tests (with sanitizers), then the 32-bit and the 64-bit Windows
# builds' tests under Wine, each build in its own Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset native
cmake --build --preset native
bash scripts/keep-failed-outputs.sh build/native ctest --preset native

for arch in win32 win64; do
  cmake --preset $arch
  cmake --build --preset $arch
  bash scripts/run-wine-tests.sh build/$arch
done
