#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (CTest).
# Usage: scripts/test.sh [preset]   (default: release; also debug, asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
scripts/install-deps.sh
[[ $preset != asan ]] || source scripts/sanitizer-env.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
