#!/usr/bin/env bash
# Runs every benchmark of the build directory given as argument; each prints "name: value unit" lines.
set -euo pipefail
build=${1:?build directory}
status=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "$b" || status=1
done
exit $status
