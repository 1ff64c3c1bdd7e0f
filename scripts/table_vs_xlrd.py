#!/usr/bin/python3
"""Times `spring table WORKBOOK` against python3-xlrd opening the same workbook and walking every
cell, side by side: each as a process of its own, the whole process timed and its peak resident
memory taken, RUNS times each in turn; prints the medians and the ratios (xlrd / spring, above 1:
spring is faster or smaller). The JSON goes to /dev/null.

    /usr/bin/python3 scripts/table_vs_xlrd.py [--runs N] [SPRING [WORKBOOK]]

Defaults: build-release/bin/spring and build-release/bench/catalogue.xls (scripts/bench.sh makes
both).
"""
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

XLRD_WALK = """
import sys
import xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
count = 0
for row in range(sheet.nrows):
    for cell in sheet.row(row):
        if cell.ctype != xlrd.XL_CELL_EMPTY:
            count += 1
print(count)
"""


def measure(argv):
    """Wall seconds and peak resident MiB of one process."""
    start = time.monotonic()
    with open(os.devnull, "wb") as sink:
        child = subprocess.Popen(argv, stdout=sink)
        _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.monotonic() - start
    if status != 0:
        sys.exit("%s failed with status %d" % (argv[0], status))
    return elapsed, usage.ru_maxrss / 1024.0


def main():
    args = sys.argv[1:]
    runs = 5
    if len(args) >= 2 and args[0] == "--runs":
        runs = int(args[1])
        args = args[2:]
    spring = args[0] if len(args) > 0 else os.path.join(ROOT, "build-release", "bin", "spring")
    workbook = args[1] if len(args) > 1 else os.path.join(ROOT, "build-release", "bench", "catalogue.xls")
    ours, peer = [], []
    for _ in range(runs):
        ours.append(measure([spring, "table", workbook]))
        peer.append(measure(["/usr/bin/python3", "-c", XLRD_WALK, workbook]))
    our_time = statistics.median(t for t, _ in ours)
    our_peak = statistics.median(m for _, m in ours)
    peer_time = statistics.median(t for t, _ in peer)
    peer_peak = statistics.median(m for _, m in peer)
    print("%s, medians of %d runs each" % (os.path.basename(workbook), runs))
    print("  spring table          %7.3f s  %6.1f MiB peak" % (our_time, our_peak))
    print("  xlrd open + walk      %7.3f s  %6.1f MiB peak" % (peer_time, peer_peak))
    print("  ratio xlrd / spring   %7.1f x  %6.1f x" % (peer_time / our_time, peer_peak / our_peak))


if __name__ == "__main__":
    main()
