#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the bundled demo story.
# Extra arguments go to the game (for example --headless, --lang KOR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/velmora --data build/release/data "$@"
