#!/usr/bin/env bash
# A local HTTPS server for the cross-promotion tests.
#
#   test-https-server.sh start DIR [ROOT]   makes a throwaway self-signed certificate in DIR and serves ROOT
#                                           (default tests/fixtures/xpromo/site) on 127.0.0.1 at a free port
#   test-https-server.sh stop DIR           stops what `start DIR` started, by the PID it recorded
#
# DIR/port holds the port, DIR/cert.pem the certificate to trust and DIR/requests.log one line per request.
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR [ROOT]" >&2; exit 2; }
[ $# -ge 2 ] || usage
cmd=$1
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
root=${3:-$here/../tests/fixtures/xpromo/site}

alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }

stop() {
  local file=$dir/server.pid pid
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  rm -f "$file"
  alive "$pid" || return 0
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "test-https-server.py" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do alive "$pid" || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}

start() {
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  stop
  rm -f "$dir/port" "$dir/requests.log" "$dir/cert.pem" "$dir/key.pem"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
    -keyout "$dir/key.pem" -out "$dir/cert.pem" >"$dir/openssl.log" 2>&1
  /usr/bin/python3 "$here/test-https-server.py" "$dir" "$root" </dev/null >"$dir/server.log" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/server.pid"
  for _ in $(seq 100); do
    if [ -s "$dir/port" ]; then echo "https://127.0.0.1:$(cat "$dir/port")"; return 0; fi
    alive "$pid" || break
    sleep 0.1
  done
  echo "test-https-server: the server did not come up; its log:" >&2
  cat "$dir/server.log" >&2
  stop
  exit 1
}

case $cmd in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
