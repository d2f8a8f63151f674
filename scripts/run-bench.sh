#!/usr/bin/env bash
# Runs every benchmark of the build directory given as argument; each prints "name: value unit" lines.
# The audio benchmarks need an audio server: without PULSE_SERVER, the tests' private one is started for
# the run and stopped after it.
set -euo pipefail
build=${1:?build directory}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PULSE_SERVER:-}" ]; then
  state=$(cd "$build" && pwd)/bench-audio-server
  bash "$here/test-audio-server.sh" start "$state" >/dev/null
  trap 'bash "$here/test-audio-server.sh" stop "$state"' EXIT
  server_dir=$(bash "$here/test-audio-server.sh" dir "$state")
  export XDG_RUNTIME_DIR=$server_dir PULSE_SERVER=unix:$server_dir/pulse/native
fi
status=0
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "$b" || status=1
done
exit $status
