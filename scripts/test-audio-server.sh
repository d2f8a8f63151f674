#!/usr/bin/env bash
# A private PulseAudio for the integration tests and the benchmarks.
#
#   test-audio-server.sh start STATE          starts it and prints the PULSE_SERVER value
#   test-audio-server.sh stop STATE           stops what `start STATE` started, by the PIDs it recorded
#   test-audio-server.sh restart STATE        stops the server (if it still runs) and starts it again in the
#                                             same runtime directory, so that its clients can reconnect
#   test-audio-server.sh dir STATE            prints the server's runtime directory
#   test-audio-server.sh exec STATE -- CMD    runs CMD with XDG_RUNTIME_DIR and PULSE_SERVER set to it
#
# A socket path must fit in 108 bytes, so the server's runtime directory is a short one of its own under
# /tmp, wherever the checkout lies; STATE (any folder, the build's say) records where it is, in
# STATE/runtime-dir, and `stop` removes it.
#
# The server has a null sink "out" as the loudspeaker (record it from "out.monitor") and a pipe source "mic",
# fed from DIR/mic.fifo, as the microphone (DIR being the runtime directory). A pipe source delivers
# exactly what is written to it and nothing otherwise, and a capture stream that gets nothing makes
# SDL_CloseAudioDevice block; so a feeder process (its PID in DIR/feeder.pid) writes silence into the FIFO
# at real-time rate, 10 ms at a time. The source reads the FIFO only while someone records, so the FIFO is
# made one page small: what waits in it when a recording opens the microphone is at most 46 ms old. A
# test that speaks creates DIR/mic.hold, waits for the feeder to answer with DIR/mic.held (from then on it
# writes nothing), writes its own samples (s16le, 44,100 Hz, mono) at real-time rate and removes
# DIR/mic.hold. The feeder ends by itself when the server is gone.
set -euo pipefail

usage() { echo "usage: $0 start|stop|restart|dir STATE | exec STATE -- COMMAND..." >&2; exit 2; }
[ $# -ge 2 ] || usage
cmd=$1
state=$2
record=$state/runtime-dir
# The runtime directory of the server that STATE records, if any.
dir=$(cat "$record" 2>/dev/null || true)

# A process that ended but is not reaped yet (a zombie) counts as gone.
alive() {
  local stat
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 1
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Ends the process whose PID is in file $1 with signal $3 if its command line still contains $2, waiting at
# most 5 s before it kills it.
end_recorded() {
  local file=$1 what=$2 signal=$3 pid
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  rm -f "$file"
  alive "$pid" || return 0
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "$what" || return 0
  kill "-$signal" "$pid" 2>/dev/null || true
  for _ in $(seq 50); do alive "$pid" || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}

end_processes() {
  # The feeder keeps no state; bash would finish a pending read first.
  end_recorded "$dir/feeder.pid" "test-audio-server.sh feed" KILL
  end_recorded "$dir/pulseaudio.pid" pulseaudio TERM
}

stop() {
  [ -n "$dir" ] || return 0
  end_processes
  case $dir in /tmp/whiskerly-audio.*) rm -rf "$dir" ;; esac
  rm -f "$record"
  dir=
}

# Writes 10 ms of silence every 10 ms into the FIFO, against the clock so that it does not drift; when it
# falls behind (a busy machine) it goes on from now instead of catching up.
feed() {
  local server=$1 period=10000 chunk=882 next now ticks=0
  exec 3>"$dir/mic.fifo"
  # Sleeps are reads with a timeout on a FIFO that nobody writes: no process per tick.
  rm -f "$dir/feeder.sleep"
  mkfifo "$dir/feeder.sleep"
  exec 4<>"$dir/feeder.sleep"
  next=${EPOCHREALTIME/./}
  while :; do
    if [ -e "$dir/mic.hold" ]; then
      [ -e "$dir/mic.held" ] || : >"$dir/mic.held"
    else
      [ -e "$dir/mic.held" ] && rm -f "$dir/mic.held"
      head -c "$chunk" /dev/zero >&3
    fi
    next=$((next + period))
    now=${EPOCHREALTIME/./}
    if [ $((now - next)) -gt 100000 ]; then next=$now; fi
    if [ $((next - now)) -gt 0 ]; then read -r -t "0.$(printf '%06d' $((next - now)))" -u 4 || true; fi
    ticks=$((ticks + 1))
    if [ $((ticks % 100)) -eq 0 ] && ! alive "$server"; then exit 0; fi
  done
}

# Starts the server and its feeder in $dir.
launch() {
  # module-pipe-source makes the FIFO itself and fails when the file exists already.
  rm -rf "$dir/mic.fifo" "$dir/mic.hold" "$dir/mic.held" "$dir/feeder.sleep" "$dir/pulse"
  env -u PULSE_SERVER XDG_RUNTIME_DIR="$dir" HOME="$dir" pulseaudio \
    --system=no --daemonize=no --exit-idle-time=-1 -n --realtime=no --high-priority=no --disable-shm=yes \
    --log-target=stderr --log-level=warn \
    --load="module-native-protocol-unix auth-anonymous=1" \
    --load="module-null-sink sink_name=out" \
    --load="module-pipe-source source_name=mic file=$dir/mic.fifo format=s16le rate=44100 channels=1" \
    </dev/null >"$dir/pulseaudio.log" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/pulseaudio.pid"
  export PULSE_SERVER="unix:$dir/pulse/native"
  local ready=
  for _ in $(seq 100); do
    if ! alive "$pid"; then break; fi
    if [ -p "$dir/mic.fifo" ] && pactl info >/dev/null 2>&1; then ready=1; break; fi
    sleep 0.1
  done
  if [ -z "$ready" ]; then
    echo "test-audio-server: the server did not come up; its log:" >&2
    cat "$dir/pulseaudio.log" >&2
    stop
    exit 1
  fi
  pactl set-default-sink out
  pactl set-default-source mic
  # One page (F_SETPIPE_SZ), while the FIFO is still empty.
  python3 -c 'import fcntl, os, sys; fcntl.fcntl(os.open(sys.argv[1], os.O_WRONLY | os.O_NONBLOCK), 1031, 4096)' \
    "$dir/mic.fifo"
  "$0" feed "$dir" "$pid" </dev/null >"$dir/feeder.log" 2>&1 &
  echo $! >"$dir/feeder.pid"
  echo "PULSE_SERVER=$PULSE_SERVER"
}

start() {
  mkdir -p "$state"
  stop
  dir=$(mktemp -d /tmp/whiskerly-audio.XXXXXX)
  echo "$dir" >"$record"
  launch
}

restart() {
  if [ -z "$dir" ] || [ ! -d "$dir" ]; then
    echo "test-audio-server: no server is recorded in $state (start it first)" >&2
    exit 1
  fi
  end_processes
  launch
}

run() {
  [ "${1:-}" = "--" ] || usage
  shift
  [ $# -ge 1 ] || usage
  if [ -z "$dir" ] || [ ! -S "$dir/pulse/native" ]; then
    echo "test-audio-server: no server is recorded in $state (start it first)" >&2
    exit 1
  fi
  XDG_RUNTIME_DIR=$dir PULSE_SERVER=unix:$dir/pulse/native exec "$@"
}

case $cmd in
  start) start ;;
  stop) stop ;;
  restart) restart ;;
  dir) [ -n "$dir" ] && echo "$dir" ;;
  exec) shift 2; run "$@" ;;
  feed) dir=$state; feed "${3:?}" ;;
  *) usage ;;
esac
