#!/usr/bin/python3
"""Whole processes, timed from outside: the spring command and the drawing program against minimal
programs built by the benchmarks, the command's listings, its table against python3-xlrd, and a
detail drawing's build with its DXF export, wall against CPU time. Medians of RUNS runs; peak memory
from the kernel's count for the child.

usage: process_bench.py BUILD_BIN CATALOGUE [BEFORE_BIN]
BEFORE_BIN, when given, is an earlier build's bin directory measured in the same run, side by side."""
import json
import os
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


def median(argv):
    run(argv)  # the first run only brings the files into the cache
    runs = [run(argv) for _ in range(RUNS)]
    return (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs), peak(argv))


def main():
    bin_dir, catalogue = sys.argv[1], sys.argv[2]
    before = sys.argv[3] if len(sys.argv) > 3 else None
    work = tempfile.mkdtemp()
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

    minimal = median([os.path.join(bin_dir, "spr_bench_minimal")])
    minimal_qt = median([os.path.join(bin_dir, "spr_bench_minimal_qt")])
    xlrd = median(["/usr/bin/python3", "-c", "import xlrd,sys; b=xlrd.open_workbook(sys.argv[1]); s=b.sheet_by_index(0);"
                   " [s.row_values(r) for r in range(s.nrows)]", catalogue])

    def cases(d):
        spring = os.path.join(d, "spring")
        return [
            ("spring --version", [spring, "--version"], minimal, "minimal C++"),
            ("spring list, 87-row workbook", [spring, "list", "--state", design, "--table", book], minimal,
             "minimal C++"),
            ("spring table, catalogue", [spring, "table", catalogue], xlrd, "python3-xlrd"),
            ("spring list, catalogue", [spring, "list", "--state", design, "--table", catalogue], None, None),
            ("spring report .rtf", [spring, "report", "--state", state, "--out", os.path.join(work, "r.rtf"),
                                    "--date", "01.02.2026"], None, None),
            ("spring draw detail .dxf (wall/CPU)", [spring, "draw", "--state", state, "--drawing", "detail",
                                                    "--image", "section", "--dimensions", "--axis",
                                                    "--requirements", "--title-block", "--scale", "2:1",
                                                    "--place", "200,150", "--out", os.path.join(work, "d.dxf")],
             "cpu", None),
            ("veldar start, empty script", [os.path.join(d, "veldar"), "--script", empty_script, "--dir", work],
             minimal_qt, "minimal Qt window"),
        ]

    print("whole processes, medians of %d runs (wall ms, CPU ms, peak MiB)" % RUNS)
    print("  yardsticks: minimal C++ %.1f ms %.1f MiB; minimal Qt window %.1f ms %.1f MiB; python3-xlrd "
          "catalogue %.1f ms %.1f MiB" % (minimal[0], minimal[2], minimal_qt[0], minimal_qt[2], xlrd[0], xlrd[2]))
    rows = {}
    for label, d in (("now", bin_dir), ("before", before)):
        if d is None:
            continue
        for name, argv, against, what in cases(d):
            wall, cpu, peak = median(argv)
            if against == "cpu":
                ratio = "wall/CPU %.2f" % (wall / max(cpu, 1e-9))
            elif against is not None:
                ratio = "%.2fx %s" % (wall / against[0], what)
            else:
                ratio = ""
            rows.setdefault(name, {})[label] = "%7.1f ms %6.1f MiB  %s" % (wall, peak, ratio)
    for name, by in rows.items():
        line = "  %-38s %s" % (name, by["now"])
        if "before" in by:
            line += "   | before: " + by["before"].strip()
        print(line)


if __name__ == "__main__":
    main()
