#!/usr/bin/env python3
"""Turns the target graph CMake writes (--graphviz) into the picture of docs/architecture.md.

usage: architecture_graph.py TARGETS_DOT BUILD_DIR OUT_DOT

Keeps the project's own libraries and programs: each is put in the group of the folder that defines
it (engine rooms, window rooms, the host's headers, the stand-ins, the tools, the test kit). Test
binaries, benchmarks, fuzz targets and the warnings target are left out, and so is every link that
another path of links already implies, so that the picture shows who builds on whom and stays
readable. Imported and system libraries are not in the input (GRAPHVIZ_EXTERNAL_LIBS is off).
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# (group, title, fill colour), in the order the picture lists them.
GROUPS = [
    ("module", "the module library and its entry", "#f4d6a0"),
    ("window", "window rooms (Qt)", "#f6e7c1"),
    ("engine", "engine rooms (no Qt; the host only through host/)", "#cfe3f5"),
    ("host", "the host's interface (headers only)", "#e3e3e3"),
    ("standin", "stand-ins of the host", "#d5ecd0"),
    ("tool", "tools", "#eadcf2"),
    ("kit", "test kit", "#f2f2f2"),
]
MODULE_TARGETS = {"Spr_Tlv", "spr_entry"}
LEFT_OUT = {"spr_warnings", "vapi2d5_header_check"}

DEFINITION = re.compile(r"^\s*(add_library|add_executable|spr_add_room)\(\s*([A-Za-z0-9_]+)", re.M)


def defining_folders():
    """Target name -> the folder (relative to the repository) whose CMakeLists defines it."""
    folders = {}
    for top in ("src", "host", "standins", "tools", "tests/common"):
        for lists in sorted((ROOT / top).rglob("CMakeLists.txt")):
            for kind, name in DEFINITION.findall(lists.read_text(encoding="utf-8")):
                target = "spr_" + name if kind == "spr_add_room" else name
                folders.setdefault(target, lists.parent.relative_to(ROOT).as_posix())
    return folders


def group_of(target, folder, engine_rooms):
    if target in MODULE_TARGETS:
        return "module"
    if folder.startswith("src/"):
        return "engine" if target in engine_rooms else "window"
    if folder.startswith("host"):
        return "host"
    if folder.startswith("standins"):
        return "standin"
    if folder.startswith("tools"):
        return "tool"
    return "kit"


def read_cmake_dot(path):
    nodes, edges = {}, []
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        node = re.match(r'\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \];', line)
        if node:
            nodes[node.group(1)] = (node.group(2), node.group(3))
            continue
        edge = re.match(r'\s*"(node\d+)" -> "(node\d+)"(?: \[ style = (\w+) \])?', line)
        if edge:
            edges.append((edge.group(1), edge.group(2), edge.group(3) or "solid"))
    return nodes, edges


def reduce(kept, links):
    """Leaves out a link a -> b when b is reached from a through other links."""

    def reaches(start, goal, skip):
        seen, todo = set(), [start]
        while todo:
            here = todo.pop()
            for there in links.get(here, {}):
                if (here, there) == skip or there in seen:
                    continue
                if there == goal:
                    return True
                seen.add(there)
                todo.append(there)
        return False

    return {
        (a, b): style for a in kept for b, style in links.get(a, {}).items() if not reaches(a, b, (a, b))
    }


def main():
    dot_in, build_dir, dot_out = sys.argv[1:4]
    engine_rooms = set((pathlib.Path(build_dir) / "seam" / "engine_rooms.txt").read_text().split())
    folders = defining_folders()
    nodes, edges = read_cmake_dot(dot_in)

    kept = {}
    for node, (name, shape) in nodes.items():
        if name in LEFT_OUT or name not in folders:
            continue
        kept[node] = (name, shape, group_of(name, folders[name], engine_rooms))
    links = {}
    for a, b, style in edges:
        if a in kept and b in kept and a != b:
            links.setdefault(a, {})[b] = style
    shown = reduce(kept, links)

    out = [
        'digraph "targets" {',
        "  rankdir = TB; newrank = true; nodesep = 0.25; ranksep = 0.45;",
        '  node [ fontname = "DejaVu Sans", fontsize = 11, style = filled ];',
        '  edge [ color = "#555555", arrowsize = 0.6 ];',
        '  label = "Targets of the build and their links (arrow: links against; dotted: private link; '
        'links implied by others left out)";',
        '  labelloc = b; fontname = "DejaVu Sans"; fontsize = 10;',
    ]
    for key, title, colour in GROUPS:
        members = sorted((name, shape) for name, shape, group in kept.values() if group == key)
        if not members:
            continue
        out.append(f'  subgraph "cluster_{key}" {{')
        out.append(f'    label = "{title}"; labelloc = t; style = rounded; color = "#888888";')
        for name, shape in members:
            out.append(f'    "{name}" [ shape = {shape}, fillcolor = "{colour}" ];')
        out.append("  }")
    for (a, b), style in sorted(shown.items(), key=lambda e: (kept[e[0][0]][0], kept[e[0][1]][0])):
        attrs = "" if style == "solid" else f" [ style = {style} ]"
        out.append(f'  "{kept[a][0]}" -> "{kept[b][0]}"{attrs};')
    out.append("}")
    pathlib.Path(dot_out).write_text("\n".join(out) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
