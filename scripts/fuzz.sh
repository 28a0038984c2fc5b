#!/usr/bin/env bash
# Builds the fuzz preset and runs its fuzz targets (listed in build/fuzz/fuzz-targets.txt by
# tests/fuzz/tests.cmake), each for SECONDS, PARALLEL at a time, on a corpus in
# build/fuzz/corpus/<name> that starts from the target's seeds and kept crash inputs and grows
# from run to run. A crash, leak or sanitizer report leaves its input in
# build/fuzz/crashes/<name>/ and fails the run; keep it under tests/fuzz/regressions/<name>/
# with the fix. Prints the executions each target reached.
# Usage: scripts/fuzz.sh [SECONDS (30)] [PARALLEL (4)] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
parallel=${2:-4}
shift $(($# < 2 ? $# : 2))
scripts/install-deps.sh
source scripts/sanitizer-env.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target velmora_fuzz_all
out=build/fuzz
mkdir -p "$out/logs"

run_target() {  # name binary regressions seeds...
  local name=$1 binary=$2 regressions=$3
  shift 3
  local corpus=$out/corpus/$name crashes=$out/crashes/$name/
  mkdir -p "$corpus" "$crashes"
  for pattern in "$@" "$regressions/*"; do
    local folder=${pattern%%/\**} suffix=${pattern##*/\*}
    [[ -d $folder ]] || continue
    find "$folder" -type f -name "*$suffix" ! -name '.*' -print0 |
      while IFS= read -r -d '' file; do
        cp "$file" "$corpus/seed-$(sha1sum <"$file" | cut -c1-16)"
      done
  done
  if "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$crashes" "$corpus" >"$out/logs/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -o 'number_of_executed_units: [0-9]*' "$out/logs/$name.log" |
      grep -o '[0-9]*$') executions, nothing found"
  else
    echo "fuzz $name: FOUND A FAULT, input in $crashes (log: $out/logs/$name.log)"
    grep -m 3 -E 'ERROR|SUMMARY|runtime error' "$out/logs/$name.log" || true
    return 1
  fi
}

status=0
running=0
while read -r name binary regressions rest; do
  [[ -n $name ]] || continue
  if (($# > 0)) && [[ ! " $* " == *" $name "* ]]; then continue; fi
  read -ra seeds <<<"$rest"  # patterns such as data/*.bytes, never expanded by the shell
  run_target "$name" "$binary" "$regressions" "${seeds[@]}" &
  running=$((running + 1))
  if ((running >= parallel)); then
    wait -n || status=1
    running=$((running - 1))
  fi
done <"$out/fuzz-targets.txt"
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
