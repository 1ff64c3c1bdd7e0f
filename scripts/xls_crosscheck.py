#!/usr/bin/python3
"""Compares the workbook reader with python3-xlrd, cell for cell, on the given workbooks.

For every file it runs `spring xls cells FILE` and checks that the value events (numbers as the
general decimal text with the comma, texts, booleans, errors, cached formula results) are exactly
the non-empty cells xlrd reads from the first worksheet, and that each formula result follows the
formula event of its cell. Exit status 1 lists the differences.

    /usr/bin/python3 scripts/xls_crosscheck.py [--emulator EMULATOR] SPRING FILE...
"""
import subprocess
import sys

import xlrd

ERRORS = {0x00: "#NULL!", 0x07: "#DIV/0!", 0x0F: "#VALUE!", 0x17: "#REF!", 0x1D: "#NAME?", 0x24: "#NUM!",
          0x2A: "#N/A"}


def general(value):
    """The general decimal text: 15 significant digits, no trailing zeros, comma, E for the exponent."""
    if value == 0:
        return "0"
    text = "%.15g" % value
    mantissa, _, exponent = text.partition("e")
    mantissa = mantissa.replace(".", ",")
    return mantissa + ("E%d" % int(exponent) if exponent else "")


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def xlrd_cells(path):
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    cells = {}
    for row in range(sheet.nrows):
        for col in range(sheet.ncols):
            cell = sheet.cell(row, col)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            if cell.ctype == xlrd.XL_CELL_NUMBER or cell.ctype == xlrd.XL_CELL_DATE:
                cells[(col, row)] = general(cell.value)
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                cells[(col, row)] = cell.value
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                cells[(col, row)] = "TRUE" if cell.value else "FALSE"
            elif cell.ctype == xlrd.XL_CELL_ERROR:
                cells[(col, row)] = ERRORS.get(cell.value, "#ERR%d!" % cell.value)
    return cells


def reader_cells(spring, path):
    out = subprocess.run(spring + ["xls", "cells", path], check=True, capture_output=True, text=True).stdout
    cells, problems, last_formula = {}, [], None
    for line in out.split("\n")[:-1]:
        kind, col, row, text = line.split("\t", 3)
        at = (int(col), int(row))
        if kind == "formula":
            last_formula = at
            continue
        if kind.endswith("*") and last_formula != at:
            problems.append("%s: formula result at %s without its formula event" % (path, at))
        if at in cells:
            problems.append("%s: two value events at %s" % (path, at))
        cells[at] = unescape(text)
        last_formula = None
    return cells, problems


def main():
    args = sys.argv[1:]
    # A spring command built for another system runs through its emulator (wine for Windows).
    prefix = []
    if args[:1] == ["--emulator"]:
        prefix, args = args[1:2], args[2:]
    spring, files = prefix + args[:1], args[1:]
    problems = []
    for path in files:
        ours, found = reader_cells(spring, path)
        problems += found
        theirs = xlrd_cells(path)
        for at in sorted(set(ours) | set(theirs), key=lambda a: (a[1], a[0])):
            if ours.get(at) != theirs.get(at):
                problems.append("%s: cell (column %d, row %d): reader %r, xlrd %r" %
                                (path, at[0], at[1], ours.get(at), theirs.get(at)))
        print("%s: %d cells compared" % (path, len(theirs)))
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
