"""Reads a DXF written by the stand-in with ezdxf, audits it and prints what it holds as JSON."""
import json
import sys

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode


def exploded(entity):
    """The entity, or what an insert puts on the sheet, nested inserts included."""
    if entity.dxftype() == "INSERT":
        for inner in entity.virtual_entities():
            yield from exploded(inner)
    else:
        yield entity


def sheet_segments(msp):
    out = []
    for e in msp:
        if e.dxftype() == "INSERT" and not e.dxf.name.startswith("MACRO_"):
            continue
        for x in exploded(e):
            if x.dxftype() == "LINE":
                a = (round(x.dxf.start.x, 6), round(x.dxf.start.y, 6))
                b = (round(x.dxf.end.x, 6), round(x.dxf.end.y, 6))
                out.append(list(min(a, b) + max(a, b)))
    return sorted(out)


def text_style_links(path):
    """The handles of the text styles and the text style each dimension style names (group 340),
    read from the raw group pairs, since a reader drops a link that points nowhere."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [line.strip() for line in f.read().splitlines()]
    styles, dimstyle_links, entity = [], [], None
    for code, value in zip(lines[0::2], lines[1::2]):
        if code == "0":
            entity = value
        elif entity == "STYLE" and code == "5":
            styles.append(value)
        elif entity == "DIMSTYLE" and code == "340":
            dimstyle_links.append(value)
    return styles, dimstyle_links


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    counts = {"LINE": 0, "HATCH": 0, "DIMENSION": 0, "TEXT": 0, "INSERT": 0}
    # What the drawing itself holds: model space and the blocks of its macro objects.
    layouts = [doc.modelspace()] + [b for b in doc.blocks if b.name.startswith("MACRO_")]
    geometry_blocks_missing = 0
    for layout in layouts:
        for e in layout:
            kind = e.dxftype()
            if kind == "MTEXT":
                kind = "TEXT"
            if kind in counts:
                counts[kind] += 1
            if kind == "DIMENSION" and e.get_geometry_block() is None:
                geometry_blocks_missing += 1
    texts = [decode_dxf_unicode(t.dxf.text) for t in doc.modelspace().query("TEXT")]
    dimension_texts = [decode_dxf_unicode(d.dxf.text) for d in doc.modelspace().query("DIMENSION")]
    layers = sorted({e.dxf.layer for e in doc.modelspace().query("LINE")})
    style_handles, dimstyle_text_styles = text_style_links(path)
    print(json.dumps({
        "version": doc.dxfversion,
        "errors": [f"{e.code}: {e.message}" for e in auditor.errors],
        "fixes": [f"{e.code}: {e.message}" for e in auditor.fixes],
        "lines": counts["LINE"], "hatches": counts["HATCH"], "dimensions": counts["DIMENSION"],
        "texts": counts["TEXT"], "inserts": counts["INSERT"],
        "geometry_blocks_missing": geometry_blocks_missing,
        "text_values": texts, "segments": sheet_segments(doc.modelspace()), "dimension_texts": dimension_texts, "line_layers": layers,
        "style_handles": style_handles, "dimstyle_text_styles": dimstyle_text_styles,
    }, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
