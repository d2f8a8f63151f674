#!/usr/bin/env bash
# The app as a desktop gets it: installed into a fresh prefix, then moved elsewhere (an install must
# not depend on where it was made), its files in their places, its desktop entry and AppStream
# metainfo valid, its command line answering, and an offscreen start that finds its bundle and its
# recording module and shows its first frame. Ends the app it started by its PID and removes the
# prefix, whatever happens.
#
# usage: check-install.sh CMAKE BUILD_DIR APP_ID VERSION
set -euo pipefail
cmake_command=$1 build=$2 app_id=$3 version=$4

work=$(mktemp -d /tmp/whiskerly-install-XXXXXX)
app_pid=
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check-install: $*" >&2
  exit 1
}

"$cmake_command" --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/prefix"
prefix=$work/prefix

# The files in their places.
for file in bin/whiskerly lib/whiskerly/whiskerly_alac.so share/whiskerly/cat_call_01.caf \
            "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/whiskerly" ] || fail "bin/whiskerly is not executable"
bundle_entries=$(ls -A "$build/share/whiskerly" | wc -l)
[ "$(ls -A "$prefix/share/whiskerly" | wc -l)" -eq "$bundle_entries" ] || fail "share/whiskerly is not the whole bundle"
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  pixels=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$pixels" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $pixels"
done

# The desktop's validators.
desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app_id.metainfo.xml"

# A start as a user's would be, but offscreen, without sound and in a home of its own.
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_MESSAGE_PATTERN='%{if-category}%{category}: %{endif}%{message}'
unset QT_LOGGING_RULES

# The command line: the parser's own help and version, and a bad option refused with the usage.
help=$("$prefix/bin/whiskerly" --help) || fail "--help failed"
for option in --idiom --size --help --version; do
  grep -q -- "$option" <<<"$help" || fail "--help does not mention $option"
done
[ "$("$prefix/bin/whiskerly" --version)" = "Whiskerly $version" ] || fail "--version is not 'Whiskerly $version'"
status=0
refusal=$("$prefix/bin/whiskerly" --size 0x10 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "a bad --size exits with $status, not 2"
grep -q -- "--size '0x10'" <<<"$refusal" && grep -q "Usage:" <<<"$refusal" || fail "a bad --size is refused without its message and the usage: $refusal"

# The first frame, from the prefix: its diagnostics on standard error, its console on standard output.
QT_LOGGING_RULES='whiskerly.app.info=true' "$prefix/bin/whiskerly" >"$work/stdout" 2>"$work/stderr" &
app_pid=$!
for _ in $(seq 300); do
  grep -q "^whiskerly.app: recording module:" "$work/stderr" && break
  kill -0 "$app_pid" 2>/dev/null || fail "the installed app ended: $(cat "$work/stderr")"
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null || fail "the installed app ended: $(cat "$work/stderr")"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
grep -q "^whiskerly.app: first frame$" "$work/stderr" || fail "no first frame within 30 s: $(cat "$work/stderr")"
grep -qxF "whiskerly.app: bundle: $prefix/share/whiskerly ($bundle_entries entries)" "$work/stderr" \
  || fail "the bundle was not found in the prefix: $(grep 'bundle:' "$work/stderr")"
grep -qxF "whiskerly.app: recording module: $prefix/lib/whiskerly/whiskerly_alac.so" "$work/stderr" \
  || fail "the recording module was not found in the prefix: $(grep 'recording module:' "$work/stderr")"
if grep -q "^whiskerly\." "$work/stdout"; then
  fail "diagnostics on standard output: $(cat "$work/stdout")"
fi
echo "installed, moved and started from $prefix; console: $(wc -l <"$work/stdout") lines"
sed 's/^/  /' "$work/stdout"
