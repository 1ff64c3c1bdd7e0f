"""Parses an SVG written by the stand-in and prints the number of its elements by kind as JSON."""
import json
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"


def main(path):
    root = ET.parse(path).getroot()
    groups = {g.get("id"): g for g in root.iter(NS + "g")}
    out = {"root": root.tag, "width": root.get("width"), "height": root.get("height")}
    for gid, g in groups.items():
        out[gid] = {
            "line": len(list(g.iter(NS + "line"))),
            "polygon": len(list(g.iter(NS + "polygon"))),
            "text": [t.text for t in g.iter(NS + "text")],
        }
    height = float(root.get("viewBox").split()[3])
    segments = []
    for line in groups["lines"].iter(NS + "line"):
        a = (round(float(line.get("x1")), 3), round(height - float(line.get("y1")), 3))
        b = (round(float(line.get("x2")), 3), round(height - float(line.get("y2")), 3))
        segments.append(list(min(a, b) + max(a, b)))
    out["segments"] = sorted(segments)
    print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
