#!/usr/bin/python3
"""The closing table of scripts/bench.sh: each target of the processes-and-windows work, the figure
the work started from, the target, the figure of this run and whether it holds; with an earlier
build measured in the same run (BEFORE_BIN), its process figures beside them.

usage: bench_table.py --process PROCESS_JSON [--memory MEMORY_TXT] GBENCH_JSON...
PROCESS_JSON is what scripts/process_bench.py --json wrote, GBENCH_JSON the --benchmark_out files of
the Google benchmarks (medians of their repetitions are taken), MEMORY_TXT what spr_bench_memory
printed."""
import argparse
import json
import re
import sys


def gbench_medians(paths):
    """name -> the median entry of its repetitions (the entry itself when it ran once)."""
    found = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for b in json.load(f)["benchmarks"]:
                name = re.sub(r"/(manual|real)_time$", "", b.get("run_name", b["name"]))
                if b.get("run_type") == "aggregate":
                    if b.get("aggregate_name") == "median":
                        found[name] = b
                else:
                    found.setdefault(name, b)
    return found


def to_ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale


class Table:
    def __init__(self, process, gbench, memory):
        self.process = process["rows"]
        self.gbench = gbench
        self.memory = memory
        self.rows = []

    def proc(self, name, label="now"):
        return self.process.get(name, {}).get(label)

    def ms(self, name):
        b = self.gbench.get(name)
        return None if b is None else to_ms(b)

    def add(self, case, today, target, checks, now_text, before_text="–"):
        """checks: (measured value or None, limit) pairs; a row holds when every value is at most its limit."""
        if not checks:
            holds = "(shown)"
        elif any(v is None for v, _ in checks):
            holds = "not measured"
        else:
            holds = "yes" if all(v <= limit for v, limit in checks) else "NO"
        self.rows.append((case, today, target, now_text, before_text, holds))

    def process_row(self, case, today, target, name, text, checks):
        now = self.proc(name)
        before = self.proc(name, "before")
        self.add(case, today, target, [(None if now is None else value(now), limit) for value, limit in checks],
                 "–" if now is None else text(now), "–" if before is None else text(before))

    def print(self, with_before):
        head = ["case", "today", "target", "this run"] + (["before (same run)"] if with_before else []) + ["holds"]
        rows = [r if with_before else r[:4] + r[5:] for r in self.rows]
        widths = [max(len(str(x)) for x in col) for col in zip(head, *rows)]
        line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
        print(line(head))
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        for r in rows:
            print(line(r))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--process", required=True)
    parser.add_argument("--memory")
    parser.add_argument("gbench", nargs="*")
    args = parser.parse_args()
    with open(args.process, encoding="utf-8") as f:
        process = json.load(f)
    memory = None
    if args.memory:
        with open(args.memory, encoding="utf-8") as f:
            m = re.search(r"peak resident memory ([0-9.]+) MiB", f.read())
            memory = float(m.group(1)) if m else None
    t = Table(process, gbench_medians(args.gbench), memory)
    ratio = lambda r: r["ratio"]
    wall = lambda r: r["wall_ms"]
    peak = lambda r: r["peak_mib"]
    times = lambda r: "%.2f× (%.1f ms, yardstick %.1f ms)" % (r["ratio"], r["wall_ms"], r["yardstick_ms"])
    t.process_row("`spring --version` vs minimal C++ program", "26×", "≤ 2×", "spring --version", times,
                  [(ratio, 2.0)])
    t.process_row("`spring list`, 87-row workbook", "79 ms", "≤ 10 ms (≤ 3× minimal)",
                  "spring list, 87-row workbook", times, [(wall, 10.0), (ratio, 3.0)])
    t.process_row("`spring table`, catalogue, vs python3-xlrd", "0.19×", "≤ 0.08×, peak ≤ 16 MiB",
                  "spring table, catalogue", lambda r: "%.3f×, %.1f MiB" % (r["ratio"], r["peak_mib"]),
                  [(ratio, 0.08), (peak, 16.0)])
    t.process_row("`spring list`, catalogue", "190 ms, 80 MiB", "≤ 60 ms, ≤ 24 MiB", "spring list, catalogue",
                  lambda r: "%.1f ms, %.1f MiB" % (r["wall_ms"], r["peak_mib"]), [(wall, 60.0), (peak, 24.0)])
    t.process_row("`veldar` start to first paint vs Qt main window", "3.4×", "≤ 1.5×",
                  "veldar start, empty script", times, [(ratio, 1.5)])
    t.process_row("  the same vs a Qt window with menus, toolbar and status bar", "", "(shown, not a target)",
                  "veldar start, vs a window with menus", times, [])
    window, repaint, turn = t.ms("BM_ModelWindow20"), t.ms("BM_ModelRepaint20"), t.ms("BM_ModelTurn20")
    t.add("3D window, package of 20: button to shown; repaint; 1° turn", "550 ms", "≤ 120 ms; repaint ≤ 16 ms",
          [(window, 120.0), (repaint, 16.0), (turn, 16.0)],
          "–" if None in (window, repaint, turn) else "%.1f ms; %.2f ms; %.1f ms" % (window, repaint, turn))
    design, verification = t.ms("BM_DesignListing100k"), t.ms("BM_VerificationListing100k")
    t.add("design and verification listing, 100 000 rows", "25–37 ms", "≤ 15 ms",
          [(design, 15.0), (verification, 15.0)],
          "–" if None in (design, verification) else "%.1f ms, %.1f ms" % (design, verification))
    paired = t.gbench.get("BM_LoadCatalogueVersusFreeXl")
    vs = None if paired is None else paired.get("ratio")
    t.add("catalogue load vs FreeXL, paired", "0.9×", "≤ 0.5×", [(vs, 0.5)],
          "–" if vs is None else "%.2f× (%.2f ms vs %.2f ms)" % (vs, to_ms(paired), paired["freexl_ms"]))
    t.process_row("detail build + DXF export, wall vs CPU (files in memory)", "2–3×", "≤ 1.3×",
                  "spring draw detail .dxf (wall/CPU)",
                  lambda r: "%.2f (%.1f / %.1f ms)" % (r["ratio"], r["wall_ms"], r["cpu_ms"]), [(ratio, 1.3)])
    t.process_row("  the same, the DXF onto the disk (its durable replace)", "", "(shown, not a target)",
                  "spring draw detail .dxf onto disk (wall/CPU)",
                  lambda r: "%.2f (%.1f / %.1f ms)" % (r["ratio"], r["wall_ms"], r["cpu_ms"]), [])
    fifth, hundredth = t.ms("BM_PlaceOneMore/5"), t.ms("BM_PlaceOneMore/100")
    place = None if None in (fifth, hundredth) else hundredth / fifth
    t.add("placing the 100th spring vs the 5th (one click, paint included)", "3.5×", "≤ 1.3×", [(place, 1.3)],
          "–" if place is None else "%.2f× (%.2f / %.2f ms)" % (place, hundredth, fifth))
    t.add("memory benchmark: the catalogue table's peak", "", "< 12 MiB", [(t.memory, 12.0 - 1e-9)],
          "–" if t.memory is None else "%.1f MiB" % t.memory)
    print("targets, in one run (process rows: medians of %d runs)" % process.get("runs", 0))
    t.print(any("before" in r for r in process["rows"].values()))


if __name__ == "__main__":
    sys.exit(main())
