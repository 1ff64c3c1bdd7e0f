#!/usr/bin/env bash
# Runs a program of the Windows build under wine, in a prefix of the build's own (WINEPREFIX, else
# wine-prefix/ in the current directory's build tree). The first use makes the prefix with the null
# display driver, so that windows and message boxes work without a display; a persistent wineserver
# is started with its output away from the caller's pipes, since a server that holds them open keeps
# ctest waiting for ever (the same for the desktop process, below). `wineserver -k` with the same
# WINEPREFIX stops it.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ]; then
  dir=$PWD
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do
    dir=$(dirname "$dir")
  done
  [ -f "$dir/CMakeCache.txt" ] || { echo "wine_run.sh: not inside a build tree; set WINEPREFIX" >&2; exit 2; }
  export WINEPREFIX="$dir/wine-prefix"
fi
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win32 LC_ALL=${LC_ALL:-C.UTF-8}
mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.spr-ready" ]; then
    wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
    wineboot -i </dev/null >/dev/null 2>&1 9>&-
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1 9>&-
    # The desktop that wineboot started looked for a display; the next server starts one on null.
    wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
    wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
    touch "$WINEPREFIX/.spr-ready"
  fi
  # A persistent server, kept apart from the caller's standard streams.
  wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
) 9>"$WINEPREFIX.lock"
# The first window of a program starts wine's desktop process, which lives on for a while and
# inherits the program's standard streams: given the caller's pipes, it would keep the caller (a
# command substitution, ctest) waiting until it ends. The program writes to files instead, passed on
# once it has ended.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
wine "$@" >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
exit $status
