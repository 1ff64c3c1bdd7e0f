#!/usr/bin/env bash
# The saves of every writer under the faults a disk and other programs make: killed (SIGKILL) at a
# random moment, a full and a read-only file system, a link at the target and at the temporary
# names, two saves of one target at once. After each: the target holds the old bytes or a whole new
# file, never a part; a link's target is untouched; every failure names its cause; and once the
# next save has run, nothing is left beside the target or in the temporary directory.
#
#   scripts/save_faults.sh [--short]        (BUILD_DIR=build by default; run after a build)
#
# --short is CI's form: fewer kills per writer. The full and read-only file systems are small
# tmpfs mounts in a mount namespace of this script's own (unshare); where the machine allows no
# mounting they are skipped with a message.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${BUILD_DIR:-build}" && pwd)
bin=$build/bin
kills=20
if [ "${1:-}" = "--short" ]; then
  kills=3
fi
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
# The window toolkit's own runtime directory would otherwise be made in TMPDIR.
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
mkdir -p "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
state=$PWD/data/examples/spring_40.json
other=$work/other.json
# A second spring for the saves that race: another diameter, so its files differ.
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); d["outerDiameter"]=45.0; json.dump(d,open(sys.argv[2],"w"))' \
  "$state" "$other"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# name, file name, command with OUT for the target and STATE for the state JSON.
writers=(
  "record|t.rec|$bin/spring record encode --state STATE --out OUT"
  "data file|t.tlv|$bin/spring tlv write --state STATE --out OUT"
  "state file|t.tas|$bin/spring statefile write --state STATE --out OUT"
  "prepared report|t.frp|$bin/spring report --date 01.01.2026 --state STATE --out OUT"
  "report RTF|t.rtf|$bin/spring report --date 01.01.2026 --state STATE --out OUT"
  "report PDF|t.pdf|$bin/spring report --date 01.01.2026 --state STATE --out OUT"
  "drawing SVG|t.svg|$bin/spring draw --state STATE --drawing detail --image section --place 120,150 --out OUT"
  "drawing DXF|t.dxf|$bin/spring draw --state STATE --drawing detail --image view --place 120,150 --out OUT"
  "drawing document|t.vdoc|$bin/spring draw --state STATE --drawing assembly --image view --place 100,100 --out OUT"
  "model STEP|t.step|$bin/spring model3d --state STATE --out OUT"
  "model STL|t.stl|$bin/spring model3d --state STATE --out OUT"
  "host PDF export|t.pdf|veldar export OUT"
  "host document save|t.vdoc|veldar save OUT"
)

# Runs one writer's command for target $1 and state $2, its messages into $3.
run_writer() {
  local command=$1 out=$2 json=$3 err=$4
  if [[ $command == veldar* ]]; then
    local verb=${command#veldar }
    verb=${verb%% *}
    local script
    script=$(mktemp -p "$work" script.XXXXXX)
    printf 'new A3\n%s %s\n' "$verb" "$out" >"$script"
    "$bin/veldar" --script "$script" >"$err" 2>&1
  else
    command=${command//OUT/$out}
    command=${command//STATE/$json}
    # shellcheck disable=SC2086
    $command >/dev/null 2>"$err"
  fi
}

# Whether $1 is a whole file of its kind: the end mark each format closes with.
whole() {
  local file=$1
  case "$file" in
  *.svg) tail -c 7 "$file" | grep -q '</svg>' ;;
  *.dxf) tail -c 4 "$file" | grep -q 'EOF' ;;
  *.vdoc) tail -c 8 "$file" | grep -aq 'end' ;;
  *.frp) tail -c 15 "$file" | grep -q 'end-of-report' ;;
  *.pdf) tail -c 8 "$file" | grep -aq '%%EOF' ;;
  *.rtf) tail -c 3 "$file" | grep -q '}' ;;
  *.step) tail -c 30 "$file" | grep -q 'END-ISO-10303-21;' ;;
  *.stl)
    local size triangles
    size=$(stat -c %s "$file")
    triangles=$(od -An -t u4 -j 80 -N 4 "$file" | tr -d ' ')
    [ "$size" -eq $((84 + 50 * triangles)) ] ;;
  *) [ -s "$file" ] ;;
  esac
}

# Nothing beside the target in its directory but what the check put there, and no run directory
# of the command left in the temporary directory.
nothing_left() {
  local dir=$1 what=$2
  shift 2
  local extra
  extra=$(cd "$dir" && ls -A | grep -vxF -f <(printf '%s\n' "$@") || true)
  [ -z "$extra" ] || fail "$what: left beside the target: $extra"
  extra=$(ls -A "$TMPDIR")
  [ -z "$extra" ] || fail "$what: left in the temporary directory: $extra"
}

check_writer() {
  local name=$1 file=$2 command=$3
  local dir=$work/$file.d
  rm -rf "$dir"
  mkdir -p "$dir"
  local target=$dir/$file
  local err=$work/err
  if ! run_writer "$command" "$target" "$state" "$err"; then
    fail "$name: the plain save failed: $(cat "$err")"
    return
  fi
  whole "$target" || fail "$name: the plain save is not a whole file"
  cp "$target" "$work/reference"

  # Killed at a random moment: the old file or a whole new one, and the next save clears the rest.
  local i
  for ((i = 0; i < kills; i++)); do
    printf 'old bytes' >"$target"
    (run_writer "$command" "$target" "$state" /dev/null) 2>/dev/null &
    local pid=$!
    sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
    pkill -KILL -P "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if ! printf 'old bytes' | cmp -s - "$target" && ! whole "$target"; then
      fail "$name: killed, it left a part of a file at the target"
    fi
  done
  run_writer "$command" "$target" "$state" "$err" || fail "$name: the save after the kills failed: $(cat "$err")"
  nothing_left "$dir" "$name after $kills kills" "$file"

  # A link at the target: replaced by the file, the file it pointed to untouched.
  printf 'victim' >"$dir/victim"
  rm -f "$target"
  ln -s "$dir/victim" "$target"
  run_writer "$command" "$target" "$state" "$err" || fail "$name: a save over a link failed: $(cat "$err")"
  [ -L "$target" ] && fail "$name: the target is still a link"
  [ "$(cat "$dir/victim")" = "victim" ] || fail "$name: wrote through the link at the target"

  # Links at the temporary names: those older saves used and those of the next process ids.
  local base=${file}
  for suffix in .tmp .tmp~ .part .part~; do
    ln -sf "$dir/victim" "$dir/$base$suffix"
  done
  local next
  for ((next = $$; next < $$ + 40; next++)); do
    ln -sf "$dir/victim" "$dir/.$base.$next.0~"
  done
  run_writer "$command" "$target" "$state" "$err" || fail "$name: a save beside planted links failed: $(cat "$err")"
  [ "$(cat "$dir/victim")" = "victim" ] || fail "$name: wrote through a link at a temporary name"
  whole "$target" || fail "$name: beside planted links the target is not a whole file"
  find "$dir" -maxdepth 1 -type l -delete

  # Two saves at once: both succeed, the target is one of the two whole files.
  run_writer "$command" "$target" "$state" "$work/err1" &
  local first=$!
  run_writer "$command" "$target" "$other" "$work/err2" &
  local second=$!
  wait "$first" || fail "$name: the first of two saves at once failed: $(cat "$work/err1")"
  wait "$second" || fail "$name: the second of two saves at once failed: $(cat "$work/err2")"
  whole "$target" || fail "$name: two saves at once left no whole file"
  nothing_left "$dir" "$name after two saves at once" "$file" victim
}

# A full and a read-only file system: the save fails naming the system's reason, the old file stays.
check_small_file_systems() {
  local name=$1 file=$2 command=$3
  local mnt=$work/mnt
  mkdir -p "$mnt"
  export bin work
  unshare -rm bash -c "$(declare -f run_writer)"'
    set -u
    mnt=$1 file=$2 command=$3 name=$4 json=$5
    mount -t tmpfs -o size=512k tmpfs "$mnt" || exit 3
    printf "old bytes" >"$mnt/$file"
    dd if=/dev/zero of="$mnt/filler" bs=4k count=1024 2>/dev/null || true
    run_writer "$command" "$mnt/$file" "$json" "$work/err" && echo "FAIL: $name: a save to a full disk reported success"
    grep -q "No space left on device" "$work/err" || echo "FAIL: $name: a full disk not named: $(cat "$work/err")"
    printf "old bytes" | cmp -s - "$mnt/$file" || echo "FAIL: $name: a full disk changed the old file"
    extra=$(cd "$mnt" && ls -A | grep -vx -e "$file" -e filler || true)
    [ -z "$extra" ] || echo "FAIL: $name: a full disk left: $extra"
    rm -f "$mnt/filler"
    mount -o remount,ro "$mnt"
    run_writer "$command" "$mnt/$file" "$json" "$work/err" && echo "FAIL: $name: a save to a read-only disk reported success"
    grep -q "Read-only file system" "$work/err" || echo "FAIL: $name: a read-only disk not named: $(cat "$work/err")"
    printf "old bytes" | cmp -s - "$mnt/$file" || echo "FAIL: $name: a read-only disk changed the old file"
    exit 0
  ' _ "$mnt" "$file" "$command" "$name" "$state" >"$work/fs.out" 2>&1
  local status=$?
  if [ $status -eq 3 ]; then
    return 3
  fi
  if grep -q '^FAIL' "$work/fs.out"; then
    grep '^FAIL' "$work/fs.out"
    failures=$((failures + $(grep -c '^FAIL' "$work/fs.out")))
  fi
  return 0
}

mounting=yes
for entry in "${writers[@]}"; do
  IFS='|' read -r name file command <<<"$entry"
  check_writer "$name" "$file" "$command"
  if [ $mounting = yes ]; then
    set +e
    check_small_file_systems "$name" "$file" "$command"
    status=$?
    set -e
    if [ $status -eq 3 ]; then
      echo "skipped: no tmpfs can be mounted here ($(head -n 1 "$work/fs.out")); the full and read-only disks are not tried"
      mounting=no
    fi
  fi
  echo "checked: $name"
done
if [ $failures -ne 0 ]; then
  echo "$failures fault(s) found"
  exit 1
fi
echo "every save kept its old file or wrote a whole new one, and named its failures"
