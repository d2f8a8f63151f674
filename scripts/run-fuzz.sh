#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for SECONDS each (make fuzz):
#   run-fuzz.sh BUILD [SECONDS]
# Each starts from its seeds (test fixtures) and the inputs kept in tests/fuzz/<name>/, and grows
# its own corpus in BUILD/fuzz/corpus/<name>. A crash, a broken property, a leak or a time-out is
# kept in tests/fuzz/<name>/, where the ordinary `make test` feeds it to the same entry point.
set -uo pipefail
build=${1:?build directory}
seconds=${2:-45}
targets=$build/fuzz/targets.txt
[ -s "$targets" ] || { echo "run-fuzz: no fuzz targets in $build (configure it with the fuzz preset)" >&2; exit 2; }

status=0
while IFS=$'\t' read -r name program kept seeds; do
  corpus=$build/fuzz/corpus/$name
  artifacts=$build/fuzz/artifacts/$name
  mkdir -p "$corpus" "$artifacts" "$kept"
  echo "== fuzz $name: $seconds s"
  # shellcheck disable=SC2086 # the seeds are a list of paths
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "$kept" $seeds </dev/null 2>"$artifacts/log.txt"
  result=$?
  # The last coverage line (cov: edges, ft: features) and the number of runs.
  { grep -E '^#[0-9]+[[:space:]].*cov: ' "$artifacts/log.txt" | tail -1; grep -E '^Done [0-9]+ runs' "$artifacts/log.txt"; } | sed "s/^/   $name: /"
  found=$(find "$artifacts" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))
  if [ $result -ne 0 ] || [ -n "$found" ]; then
    status=1
    echo "   $name: FOUND A FAULT (exit $result); the fuzzer's output is in $artifacts/log.txt"
    for input in $found; do
      cp "$input" "$kept/"
      echo "   kept $kept/$(basename "$input"): fix the fault and commit the input"
      rm -f "$input"
    done
  fi
done <"$targets"
exit $status
