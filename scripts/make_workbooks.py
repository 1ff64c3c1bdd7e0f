#!/usr/bin/python3
"""Writes the two reference workbooks data/Base/book1_3.xls and book2_4.xls from the standard sizes.

Row 0 holds the headings; data rows are numbered 1, 2, ... in column 0, followed by F3 (force at
flat), D1, D2, t, s3 = h0 and l0. book1_3 holds every size, book2_4 the sizes with t >= 1 mm (the
execution types with bearing flats). Run with Debian's python3 (python3-xlwt):

    /usr/bin/python3 scripts/make_workbooks.py [SIZES.csv] [OUT_DIR]
"""
import csv
import os
import sys

import xlwt

HEADINGS = ["№", "F3, Н", "D1, мм", "D2, мм", "t, мм", "s3 = h0, мм", "l0, мм"]
COLUMNS = ["F_at_h0_N", "De_mm", "Di_mm", "t_mm", "h0_mm", "l0_mm"]


def write_book(path, rows):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Пружины")
    for col, heading in enumerate(HEADINGS):
        sheet.write(0, col, heading)
    for number, row in enumerate(rows, start=1):
        sheet.write(number, 0, number)
        for col, name in enumerate(COLUMNS, start=1):
            sheet.write(number, col, float(row[name]))
    book.save(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sizes = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "shared", "data", "standard_sizes.csv")
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "data", "Base")
    with open(sizes, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    write_book(os.path.join(out_dir, "book1_3.xls"), rows)
    write_book(os.path.join(out_dir, "book2_4.xls"), [r for r in rows if float(r["t_mm"]) >= 1.0])


if __name__ == "__main__":
    main()
