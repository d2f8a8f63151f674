#!/usr/bin/env bash
# Runs PROGRAM and passes only when the leak check reports a leak made in FUNCTION.
#   expect-leak.sh PROGRAM FUNCTION
set -uo pipefail
out=$("$1" 2>&1)
status=$?
if grep -q "LeakSanitizer: detected memory leaks" <<<"$out" && grep -q "in $2" <<<"$out"; then
  echo "reported: the leak in $2 (exit $status)"
  exit 0
fi
echo "the leak in $2 was not reported (exit $status); the program printed:"
echo "$out"
exit 1
