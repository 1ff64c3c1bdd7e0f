#!/usr/bin/python3
"""Writes the small workbooks the reader's tests read, each by real spreadsheet software.

cells.xls comes from LibreOffice (headless) so that it holds cached formula results, shared
formulas and a shared-string table split across CONTINUE records; kinds.xls and gap.xls come from
python3-xlwt (booleans, errors, blank runs; a gap in column 2), and so does unusable_rows.xls (sizes
the GOST formulas cannot evaluate between good ones). small_stream.xls holds the workbook
stream of kinds.xls without its padding, in the 64-byte sectors of the mini stream, as writers do
that do not pad small workbooks; xlrd must read the same cells from it. Needs Debian's python3 with
python3-xlwt and python3-xlrd, and soffice on PATH:

    /usr/bin/python3 scripts/make_xls_fixtures.py [OUT_DIR]
"""
import os
import struct
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape, quoteattr

import xlrd.compdoc
import xlwt

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"')

# The texts the tests look for; the tests build the same texts.
LONG_CYRILLIC = "Ж" * 4000 + "конец"
LONG_LATIN = "z" * 9000 + "end"


def numbered(n):
    return "строка %d" % n


def num(v):
    return '<table:table-cell office:value-type="float" office:value="%r"/>' % v


def text(t):
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(t)


def formula(f):
    return "<table:table-cell table:formula=%s/>" % quoteattr("of:" + f)


EMPTY = "<table:table-cell/>"
BLANK = '<table:table-cell table:style-name="ce1"/>'
ARRAY_SUM = ('<table:table-cell table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="1" '
             'table:formula="of:=SUM([.B2:.D2]*2)"/>')
RICH = ('<table:table-cell office:value-type="string"><text:p>plain '
        '<text:span text:style-name="T1">bold</text:span> text</text:p></table:table-cell>')


def cells_rows():
    rows = [
        [text("Заголовок"), text("plain"), RICH],
        [num(12.5), num(3), num(4), num(5), num(0.333333333333333), num(123456789.123), num(-7), num(1e20)],
        [formula("=[.A2]*2"), formula("=ROUND(SQRT(ABS(-2));3)"), formula("=SUM([.B2:.D2])"),
         formula("=AVERAGE([.B2:.D2])"), formula("=MIN([.B2:.D2])+MAX([.B2:.D2])"), formula("=PI()*2"),
         formula("=POWER(2;3)-INT(5.7)"), formula("=([.$B$2]+[.B$2]+[.$B2])*-[.C2]"), formula("=[.B2]%"),
         formula("=IF(AND([.B2]>1;OR([.C2]<0;NOT([.D2]=1)));1;0)")],
        [formula('="x"&[.A2]'), formula('=IF([.B2]>1;"да";"нет")'), formula("=[.B2]>1"),
         formula("=[.B2]<>[.C2]"), formula("=1/0"), formula('=""')],
        [EMPTY, BLANK, BLANK, BLANK, BLANK, num(1)],
        [formula("=[$Второй.A1]*2"), formula("=Размер*2"), ARRAY_SUM, formula("=ERF(1)")],
        [],
    ]
    for i in range(10):
        rows.append([num(i + 1), formula("=[.A%d]*2" % (i + 8)), formula("=[.$A$8]+[.A%d]" % (i + 8))])
    while len(rows) < 302:
        rows.append([])
    for n in range(300):
        rows[n].extend([EMPTY] * (10 - cell_count(rows[n])))
        rows[n].append(text(numbered(n)))
    rows[300].extend([EMPTY] * 10 + [text(LONG_CYRILLIC)])
    rows[301].extend([EMPTY] * 10 + [text(LONG_LATIN)])
    return rows


def cell_count(row):
    return len(row)


def write_fods(path, rows):
    body = "".join("<table:table-row>%s</table:table-row>\n" % "".join(r) for r in rows)
    doc = ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.2" '
           'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">\n<office:automatic-styles>'
           '<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/>'
           '</style:style><style:style style:name="ce1" style:family="table-cell">'
           '<style:text-properties fo:font-weight="bold"/></style:style></office:automatic-styles>\n'
           '<office:body><office:spreadsheet><table:named-expressions><table:named-range table:name="Размер" '
           'table:base-cell-address="$Лист1.$A$1" table:cell-range-address="$Лист1.$B$2"/></table:named-expressions>'
           '<table:table table:name="Лист1">\n%s</table:table>'
           '<table:table table:name="Второй"><table:table-row>%s</table:table-row></table:table>'
           '</office:spreadsheet></office:body></office:document>\n') % (NS, body, num(99))
    with open(path, "w", encoding="utf-8") as f:
        f.write(doc)


def record_types(path):
    stream = xlrd.compdoc.CompDoc(open(path, "rb").read()).get_named_stream("Workbook")
    pos, types = 0, []
    while pos + 4 <= len(stream):
        kind, length = struct.unpack("<HH", stream[pos:pos + 4])
        types.append(kind)
        pos += 4 + length
    return types


def make_cells(out_dir):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "cells.fods")
        write_fods(src, cells_rows())
        subprocess.run(["soffice", "--headless", "--convert-to", "xls:MS Excel 97", "--outdir", tmp, src],
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(tmp, "cells.xls"), "rb") as f:
            data = f.read()
    path = os.path.join(out_dir, "cells.xls")
    with open(path, "wb") as f:
        f.write(data)
    types = record_types(path)
    sst = types.index(0x00FC)
    # The fixture is only worth its place if it holds what the tests rely on.
    assert types[sst + 1] == 0x003C, "shared strings not continued"
    assert 0x0201 in types or 0x00BE in types, "no blank cells"
    for kind in (0x04BC, 0x0221, 0x0207, 0x027E, 0x0203, 0x0017, 0x0018):
        assert kind in types, hex(kind)


def make_kinds(out_dir):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Виды")
    bold = xlwt.easyxf("font: bold on")
    sheet.write(0, 0, True)
    sheet.write(0, 1, False)
    sheet.row(0).set_cell_error(2, "#DIV/0!")
    sheet.row(0).set_cell_error(3, 0x2A)
    for col in range(4, 8):
        sheet.write(0, col, None, bold)
    sheet.write(0, 8, "после пустых")
    sheet.write(1, 0, 1.5)
    sheet.write(1, 1, 2)
    sheet.write(1, 2, 3)
    book.save(os.path.join(out_dir, "kinds.xls"))
    types = record_types(os.path.join(out_dir, "kinds.xls"))
    for kind in (0x0205, 0x00BE):
        assert kind in types, hex(kind)


def make_gap(out_dir):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Пропуск")
    for col, heading in enumerate(["№", "F3", "D1", "D2"]):
        sheet.write(0, col, heading)
    for row in range(1, 51):
        sheet.write(row, 0, row)
        sheet.write(row, 1, 100.0 * row)
        if row != 40:
            sheet.write(row, 2, 10.0 + row)
        sheet.write(row, 3, 5.0 + row / 2)
    book.save(os.path.join(out_dir, "gap.xls"))


def workbook_records_end(stream):
    """Length of the stream up to the EOF record of its last substream (the padding left out)."""
    pos, depth, end = 0, 0, 0
    while pos + 4 <= len(stream):
        kind, length = struct.unpack("<HH", stream[pos:pos + 4])
        pos += 4 + length
        if kind == 0x0809:
            depth += 1
        elif kind == 0x000A:
            depth -= 1
            end = pos
            if depth == 0 and stream[pos:pos + 4] == b"\0\0\0\0":
                break
    return end


def make_small_stream(out_dir):
    source = os.path.join(out_dir, "kinds.xls")
    stream = xlrd.compdoc.CompDoc(open(source, "rb").read()).get_named_stream("Workbook")
    stream = stream[:workbook_records_end(stream)]
    assert len(stream) < 4096
    free, end, fat_sector = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
    minis = (len(stream) + 63) // 64
    container = stream + b"\0" * (minis * 64 - len(stream))
    container_sectors = (len(container) + 511) // 512
    container += b"\0" * (container_sectors * 512 - len(container))
    # Sector 0: allocation table, 1: directory, 2: mini allocation table, 3...: the mini stream.
    fat = [fat_sector, end, end] + [4 + i for i in range(container_sectors - 1)] + [end]
    fat += [free] * (128 - len(fat))
    mini_fat = [i + 1 for i in range(minis - 1)] + [end]
    mini_fat += [free] * (128 - len(mini_fat))

    def entry(name, kind, child, start, size):
        encoded = (name + "\0").encode("utf-16-le") if name else b""
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1) +
                struct.pack("<III", free, free, child) + b"\0" * 36 + struct.pack("<IQ", start, size))

    directory = (entry("Root Entry", 5, 1, 3, minis * 64) + entry("Workbook", 2, free, 0, len(stream)) +
                 entry("", 0, free, 0, 0) * 2)
    header = (bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + b"\0" * 16 +
              struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6 +
              struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, 2, 1, end, 0) +
              struct.pack("<109I", 0, *([free] * 108)))
    data = header + struct.pack("<128I", *fat) + directory + struct.pack("<128I", *mini_fat) + container
    path = os.path.join(out_dir, "small_stream.xls")
    with open(path, "wb") as f:
        f.write(data)
    cells = lambda p: [[(c.ctype, c.value) for c in r] for r in xlrd.open_workbook(p).sheet_by_index(0).get_rows()]
    assert cells(path) == cells(source), "xlrd reads the mini-stream copy differently"

def make_unusable_rows(out_dir):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Размеры")
    for col, heading in enumerate(["№", "F3, Н", "D1, мм", "D2, мм", "t, мм", "s3, мм", "l0, мм"]):
        sheet.write(0, col, heading)
    good = [2500, 40, 20.4, 2, 0.9, 2.9]
    rows = [
        good,
        [2500, 40, 20.4, 2, 0, 2.9],       # s3 = 0
        [2500, 40, 40, 2, 0.9, 2.9],       # D1 = D2
        [2500, 40, 20.4, 0, 0.9, 2.9],     # t = 0
        [2500, 40, 0, 2, 0.9, 2.9],        # D2 = 0
        [2500, 40, 20.4, "нет", 0.9, 2.9],  # t not a number
        [2500, 40, 20.4, 1e300, 0.9, 2.9],  # results beyond any float
        good,
        [2500, 40, 20.4, 1e300, 0.9, 2.9],  # the last row evaluated gives no numbers
    ]
    for row, values in enumerate(rows, start=1):
        sheet.write(row, 0, row)
        for col, value in enumerate(values, start=1):
            sheet.write(row, col, value)
    book.save(os.path.join(out_dir, "unusable_rows.xls"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "calc", "fixtures")
    os.makedirs(out_dir, exist_ok=True)
    make_cells(out_dir)
    make_kinds(out_dir)
    make_small_stream(out_dir)
    make_gap(out_dir)
    make_unusable_rows(out_dir)


if __name__ == "__main__":
    main()
