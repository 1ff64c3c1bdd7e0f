#!/usr/bin/python3
"""Writes the benchmark catalogue: a workbook laid out like the standard-size workbooks, as many
rows as one BIFF8 worksheet holds (a row index is 16 bits, so 65 535 data rows under the heading),
with sizes spread over the whole range of the standard table. Usage: make_catalogue.py OUT.xls"""
import random
import sys

import xlwt

ROWS = 65535


def main() -> None:
    out = sys.argv[1]
    rnd = random.Random(1251)
    book = xlwt.Workbook(encoding="cp1251")
    sheet = book.add_sheet("Catalogue")
    for col, title in enumerate(["№", "F3, Н", "D1, мм", "D2, мм", "t, мм", "s3, мм", "l0, мм"]):
        sheet.write(0, col, title)
    for row in range(1, ROWS + 1):
        d1 = round(rnd.uniform(8, 250) * 2) / 2
        d2 = round(d1 * rnd.uniform(0.45, 0.55), 1)
        t = round(d1 / rnd.choice((18, 28, 40)), 2)
        h0 = round(t * rnd.choice((0.4, 0.75, 1.3)), 2)
        force = round(rnd.uniform(100, 200000))
        for col, value in enumerate((row, force, d1, d2, t, h0, round(t + h0, 2))):
            sheet.write(row, col, value)
    book.save(out)


if __name__ == "__main__":
    main()
