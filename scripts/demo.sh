#!/usr/bin/env bash
# Installs what is missing, builds KQ5.DLL and shows it answering a host
# program under Wine: its version, its function list and its exports.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target KQ5 kq5host
bash scripts/wine-session.sh build/win32 build/win32/wine-run.sh build/win32/bin/kq5host.exe \
  'build\win32\bin\KQ5.DLL'
