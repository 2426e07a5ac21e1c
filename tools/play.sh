#!/usr/bin/env bash
# Installs what the project needs, builds the game and runs it in a window.
# Extra arguments go to the program (see `squish --help`).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target squish
exec build/app/squish "$@"
