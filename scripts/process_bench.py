#!/usr/bin/python3
"""Whole processes, timed from outside: the spring command and the drawing program against minimal
programs built by the benchmarks, the command's listings, its table against python3-xlrd, and a
detail drawing's build with its DXF export, wall against CPU time. Medians of RUNS runs; peak memory
from the kernel's count for the child.

usage: process_bench.py [--json FILE] BUILD_BIN CATALOGUE [BEFORE_BIN]
BEFORE_BIN, when given, is an earlier build's bin directory measured in the same run, side by side.
Each case runs in turn with its yardstick and the earlier build's same case (now, before,
yardstick, now, ...), so that a change of the machine's load during the run weighs on every side
of a ratio alike. Files go to
SPR_BENCH_FILES_DIR when set (scripts/bench.sh puts it in memory); the drawing is also exported onto
the disk that holds the temporary folder, to show what its durable replace costs there. --json
writes every figure to FILE for scripts/bench_table.py."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = int(os.environ.get("RUNS", "15"))
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def run(argv):
    """(wall ms, cpu ms, peak MiB) of one process. posix_spawn starts it without a copy of this
    interpreter, whose pages would otherwise count in the child's peak."""
    devnull = os.open(os.devnull, os.O_RDWR)
    actions = [(os.POSIX_SPAWN_DUP2, devnull, 0), (os.POSIX_SPAWN_DUP2, devnull, 1),
               (os.POSIX_SPAWN_DUP2, devnull, 2)]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, ENV, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter() - start) * 1000
    os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("failed: " + " ".join(argv))
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024


def peak(argv):
    """Peak MiB of one process through GNU time, which starts it from a process of its own size."""
    with tempfile.NamedTemporaryFile("r") as out:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out.name] + argv, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=ENV, check=True)
        return int(out.read().split()[-1]) / 1024


def medians(runs):
    return statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs)


def median(argv):
    run(argv)  # the first run only brings the files into the cache
    runs = [run(argv) for _ in range(RUNS)]
    return medians(runs) + (peak(argv),)


def in_turns(argvs):
    """(wall, CPU) medians of each command, run in turn RUNS times after one run each that only brings
    its files into the cache: the now and the before build and the yardstick of one case see the
    same load."""
    for argv in argvs:
        run(argv)
    runs = [[] for _ in argvs]
    for _ in range(RUNS):
        for argv, mine in zip(argvs, runs):
            mine.append(run(argv))
    return [medians(r) for r in runs]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--json", help="write every figure to this file")
    parser.add_argument("bin_dir")
    parser.add_argument("catalogue")
    parser.add_argument("before", nargs="?")
    args = parser.parse_args()
    bin_dir, catalogue, before = args.bin_dir, args.catalogue, args.before
    work = tempfile.mkdtemp(dir=os.environ.get("SPR_BENCH_FILES_DIR") or None)
    on_disk = tempfile.mkdtemp(dir=os.environ.get("TMPDIR") or "/tmp")
    design = os.path.join(ROOT, "data/examples/design_input.json")
    book = os.path.join(bin_dir, "Base/book1_3.xls")
    accepted = json.loads(subprocess.run([os.path.join(bin_dir, "spring"), "accept", "--state", design,
                                          "--table", book, "--row", "1"], capture_output=True,
                                         check=True).stdout)["state"]
    state = os.path.join(work, "spring.json")
    with open(state, "w", encoding="utf-8") as f:
        json.dump(accepted, f, ensure_ascii=False)
    empty_script = os.path.join(work, "empty.veldar")
    open(empty_script, "w").close()

    yardsticks = {
        "minimal C++": [os.path.join(bin_dir, "spr_bench_minimal")],
        "minimal Qt window": [os.path.join(bin_dir, "spr_bench_minimal_qt")],
        "furnished Qt window": [os.path.join(bin_dir, "spr_bench_minimal_qt"), "--furnished"],
        "python3-xlrd": ["/usr/bin/python3", "-c", "import xlrd,sys; b=xlrd.open_workbook(sys.argv[1]);"
                         " s=b.sheet_by_index(0); [s.row_values(r) for r in range(s.nrows)]", catalogue],
    }
    alone = {what: median(argv) for what, argv in yardsticks.items()}
    minimal, minimal_qt, furnished, xlrd = "minimal C++", "minimal Qt window", "furnished Qt window", "python3-xlrd"

    def draw(spring, out):
        return [spring, "draw", "--state", state, "--drawing", "detail", "--image", "section", "--dimensions",
                "--axis", "--requirements", "--title-block", "--scale", "2:1", "--place", "200,150", "--out", out]

    def cases(d):
        spring = os.path.join(d, "spring")
        return [
            ("spring --version", [spring, "--version"], minimal),
            ("spring list, 87-row workbook", [spring, "list", "--state", design, "--table", book], minimal),
            ("spring table, catalogue", [spring, "table", catalogue], xlrd),
            ("spring list, catalogue", [spring, "list", "--state", design, "--table", catalogue], None),
            ("spring report .rtf", [spring, "report", "--state", state, "--out", os.path.join(work, "r.rtf"),
                                    "--date", "01.02.2026"], None),
            ("spring draw detail .dxf (wall/CPU)", draw(spring, os.path.join(work, "d.dxf")), "cpu"),
            ("spring draw detail .dxf onto disk (wall/CPU)", draw(spring, os.path.join(on_disk, "d.dxf")), "cpu"),
            ("veldar start, empty script", [os.path.join(d, "veldar"), "--script", empty_script, "--dir", work],
             minimal_qt),
            ("veldar start, vs a window with menus", [os.path.join(d, "veldar"), "--script", empty_script, "--dir",
                                                      work], furnished),
        ]

    print("whole processes, medians of %d runs (wall ms, CPU ms, peak MiB)" % RUNS)
    print("  yardsticks alone: " + "; ".join("%s %.1f ms %.1f MiB" % (what, m[0], m[2]) for what, m in alone.items()))
    print("  files in %s; the drawing also onto %s" % (work, on_disk))
    rows = {}
    builds = [("now", bin_dir)] + ([("before", before)] if before else [])
    for row in zip(*(cases(d) for _, d in builds)):
        name, _, against = row[0]
        argvs = [argv for _, argv, _ in row] + ([yardsticks[against]] if against in yardsticks else [])
        measured = in_turns(argvs)
        for (label, _), (_, argv, _), (wall, cpu) in zip(builds, row, measured):
            figures = {"wall_ms": wall, "cpu_ms": cpu, "peak_mib": peak(argv)}
            if against in yardsticks:
                theirs = measured[-1][0]
                figures.update(ratio=wall / theirs, yardstick=against, yardstick_ms=theirs)
                ratio = "%.2fx %s (%.1f ms in the same turns)" % (wall / theirs, against, theirs)
            elif against == "cpu":
                figures.update(ratio=wall / max(cpu, 1e-9))
                ratio = "wall/CPU %.2f" % figures["ratio"]
            else:
                ratio = ""
            figures["text"] = "%7.1f ms %6.1f MiB  %s" % (wall, figures["peak_mib"], ratio)
            rows.setdefault(name, {})[label] = figures
    for name, by in rows.items():
        line = "  %-45s %s" % (name, by["now"]["text"])
        if "before" in by:
            line += "   | before: " + by["before"]["text"].strip()
        print(line)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({"runs": RUNS, "yardsticks": {k: {"wall_ms": v[0], "cpu_ms": v[1], "peak_mib": v[2]}
                                                    for k, v in alone.items()}, "rows": rows}, f, indent=1)
    shutil.rmtree(on_disk, ignore_errors=True)
    if not os.environ.get("SPR_BENCH_FILES_DIR"):
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
