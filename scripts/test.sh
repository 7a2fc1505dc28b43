#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test: the
# native tests (with sanitizers) and the cross-built tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset native
cmake --build --preset native
bash scripts/keep-failed-outputs.sh build/native ctest --preset native

cmake --preset win32
cmake --build --preset win32
bash scripts/run-wine-tests.sh
