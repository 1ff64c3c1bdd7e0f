#!/usr/bin/python3
"""Proves the host seam on a configured build tree: the link closure of every engine room holds no
stand-in of the host, no dxflib, no OpenCASCADE, no TBB and no Qt; and no engine room's compile
command can include a stand-in's header (each header under standins/ is tried by the names a source
would use, through the room's own compile command, while host/vapi2d5.h must still be found).

Usage: check_link_closure.py BUILD_DIR [--engine-only]

The link graph comes from CMake itself (cmake --graphviz on BUILD_DIR), the engine rooms and the
stand-ins from the lists the configure step writes into BUILD_DIR/seam/. With --engine-only none of
the forbidden libraries may appear anywhere in the build, not only under the engine rooms.
"""
import json
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

# Libraries from outside the project that an engine room must never reach, by their names in the
# link graph (imported targets or the paths find_library gave).
FORBIDDEN = re.compile(r"dxflib|(^|/)(lib)?TK[A-Z]\w*|opencascade|OpenCASCADE|tbb|TBB|(^|/|:)(lib)?Qt\d?", re.I)
EDGE = re.compile(r'^\s*"node\d+" -> "node\d+".*// (.+) -> (.+)$')
NODE = re.compile(r'^\s*"node\d+" \[ label = "([^"]+)"')


def read_list(path):
    return [line.strip() for line in path.read_text().splitlines() if line.strip()]


def include_spellings(source_root):
    """Every way a source could name a stand-in header: from its own folder or an include/ root."""
    names = set()
    for header in (source_root / "standins").rglob("*.h"):
        parts = header.relative_to(source_root / "standins").parts
        for start in range(1, len(parts)):
            names.add("/".join(parts[start:]))
        if "include" in parts:
            names.add("/".join(parts[parts.index("include") + 1 :]))
    return sorted(names)


def preprocesses(command, directory, text):
    """Runs a room's compile command as a preprocessor over text; True when it succeeds."""
    args = shlex.split(command)
    kept, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-c", "-MT", "-MF"):
            skip = True
        elif arg not in ("-MD", "-MMD"):
            kept.append(arg)
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as probe:
        probe.write(text)
    try:
        done = subprocess.run(kept + ["-E", "-o", "/dev/null", probe.name], cwd=directory,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        pathlib.Path(probe.name).unlink()
    return done.returncode == 0


def check_includes(build, rooms, failures):
    commands = json.loads((build / "compile_commands.json").read_text())
    source_root = pathlib.Path(__file__).resolve().parent.parent
    spellings = include_spellings(source_root)
    for room in rooms:
        entry = next((e for e in commands if f"/{room}.dir/" in e["command"]), None)
        if entry is None:
            failures.append(f"{room}: no compile command in compile_commands.json")
            continue
        if not preprocesses(entry["command"], entry["directory"], '#include "host/vapi2d5.h"\n'):
            failures.append(f"{room}: its compile command does not find host/vapi2d5.h")
            continue
        for name in spellings:
            if preprocesses(entry["command"], entry["directory"], f'#include "{name}"\n'):
                failures.append(f"{room} can include the stand-in header {name}")


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--engine-only"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = pathlib.Path(argv[1]).resolve()
    engine_only = len(argv) == 3
    seam = build / "seam"
    rooms = read_list(seam / "engine_rooms.txt")
    standins = set(read_list(seam / "standins.txt"))
    graph_dir = seam / "graph"
    graph_dir.mkdir(exist_ok=True)
    dot = graph_dir / "links.dot"
    subprocess.run(["cmake", f"--graphviz={dot}", str(build)], check=True, stdout=subprocess.DEVNULL)

    nodes, edges = set(), {}
    for line in dot.read_text().splitlines():
        if m := NODE.match(line):
            nodes.add(m.group(1))
        elif m := EDGE.match(line):
            edges.setdefault(m.group(1), set()).add(m.group(2))

    def forbidden(name):
        return name in standins or FORBIDDEN.search(name) is not None

    failures = []
    if not rooms:
        failures.append("no engine room is listed in " + str(seam / "engine_rooms.txt"))
    for room in rooms:
        if room not in nodes:
            failures.append(f"{room}: not in the link graph")
            continue
        # Breadth first, keeping the road to each library so that a failure says how it got there.
        road = {room: [room]}
        queue = [room]
        while queue:
            here = queue.pop(0)
            for there in sorted(edges.get(here, ())):
                if there in road:
                    continue
                road[there] = road[here] + [there]
                queue.append(there)
                if forbidden(there):
                    failures.append(f"{room} reaches {there}: " + " -> ".join(road[there]))
    check_includes(build, rooms, failures)
    if engine_only:
        if standins:
            failures.append("the engine-only build configures stand-ins: " + ", ".join(sorted(standins)))
        failures += [f"the engine-only build holds {name}" for name in sorted(nodes) if forbidden(name)]

    for failure in failures:
        print("link closure: " + failure, file=sys.stderr)
    if failures:
        return 1
    print(f"link closure: {len(rooms)} engine rooms reach no stand-in, dxflib, OpenCASCADE or Qt,"
          " and include no stand-in header"
          + (" (engine-only build: none of them configured)" if engine_only else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
