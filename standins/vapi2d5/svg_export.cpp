// SVG export of a drawing, written by hand: lines by style, hatches drawn as their lines, dimensions
// with arrows and texts, the requirements, the title block and the sheet's frame.
#include "core/cp1251.h"
#include "sheet_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace spr::vapi2d5 {

namespace {

// Beyond this a hatch is drawn with wider spacing rather than flooding the file.
constexpr int kMaxHatchLines = 2000;

const char* styleClass(std::int32_t style) {
    switch (style) {
    case VL_STYLE_MAIN:
        return "main";
    case VL_STYLE_AXIS:
        return "axis";
    default:
        return "thin";
    }
}

std::string xmlText(std::string_view cp1251) {
    std::string out;
    for (char c : cp1251ToUtf8(cp1251)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                out += c;
            }
        }
    }
    return out;
}

class SvgWriter {
public:
    explicit SvgWriter(const Document& doc) : doc_(doc), height_(doc.sheetSize().y) {}

    std::string write() {
        const Point size = doc_.sheetSize();
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n(size.x) + "mm\" height=\"" +
                n(size.y) + "mm\" viewBox=\"0 0 " + n(size.x) + " " + n(size.y) + "\">\n";
        out_ += "<style>line,polyline{stroke:black;fill:none;stroke-linecap:round}"
                ".main{stroke-width:0.5}.thin{stroke-width:0.25}"
                ".axis{stroke-width:0.25;stroke-dasharray:12 3 2 3}.hatch{stroke-width:0.18}"
                ".dim{stroke-width:0.18}polygon{fill:black;stroke:none}"
                "text{font-family:'DejaVu Sans',sans-serif;fill:black}</style>\n";
        out_ += "<rect width=\"" + n(size.x) + "\" height=\"" + n(size.y) + "\" fill=\"white\"/>\n";
        group("frame", [&] {
            for (const Segment& s : sheetFrame(doc_)) {
                line(s, s.style == VL_STYLE_MAIN ? "main" : "thin");
            }
            for (const Segment& s : roughnessSign(doc_)) {
                line(s, "thin");
            }
        });
        group("lines", [&] {
            for (const Object& o : doc_.objects) {
                if (live(o) && o.kind == ObjectKind::Segment) {
                    const SheetTransform t = objectTransform(doc_, o);
                    const Point a = t.apply({o.segment.x1, o.segment.y1});
                    const Point b = t.apply({o.segment.x2, o.segment.y2});
                    line({a.x, a.y, b.x, b.y, o.segment.style}, styleClass(o.segment.style));
                }
            }
        });
        group("hatches", [&] {
            for (const Object& o : doc_.objects) {
                if (live(o) && o.kind == ObjectKind::Hatch) {
                    hatch(o);
                }
            }
        });
        group("dimensions", [&] {
            for (const Object& o : doc_.objects) {
                if (live(o) && o.kind == ObjectKind::Dimension) {
                    dimension(o);
                }
            }
        });
        group("texts", [&] {
            for (const SheetText& t : sheetTexts(doc_)) {
                text(t.at, t.height, 0.0, t.centred, t.text);
            }
        });
        out_ += "</svg>\n";
        return std::move(out_);
    }

private:
    static bool live(const Object& o) { return !o.deleted && !o.temporary; }

    static std::string n(double v) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::round(v * 1000.0) / 1000.0);
        return std::string(buf, end);
    }

    template <typename F> void group(const char* id, F body) {
        out_ += "<g id=\"";
        out_ += id;
        out_ += "\">\n";
        body();
        out_ += "</g>\n";
    }

    void line(const Segment& s, const char* cls) {
        out_ += "<line class=\"";
        out_ += cls;
        out_ += "\" x1=\"" + n(s.x1) + "\" y1=\"" + n(height_ - s.y1) + "\" x2=\"" + n(s.x2) + "\" y2=\"" +
                n(height_ - s.y2) + "\"/>\n";
    }

    void text(Point at, double height, double angle, bool centred, const std::string& cp1251) {
        const double x = at.x;
        const double y = height_ - at.y;
        out_ += "<text x=\"" + n(x) + "\" y=\"" + n(y) + "\" font-size=\"" + n(height / 0.72) + "\"";
        if (centred) {
            out_ += " text-anchor=\"middle\" dominant-baseline=\"central\"";
        }
        if (angle != 0.0) {
            out_ += " transform=\"rotate(" + n(-angle) + " " + n(x) + " " + n(y) + ")\"";
        }
        out_ += ">" + xmlText(cp1251) + "</text>\n";
    }

    // The hatch lines: parallel lines across the boundary, kept where they are inside it (even-odd).
    void hatch(const Object& o) {
        const SheetTransform t = objectTransform(doc_, o);
        std::vector<Segment> edges;
        for (const Segment& s : o.boundary) {
            const Point a = t.apply({s.x1, s.y1});
            const Point b = t.apply({s.x2, s.y2});
            edges.push_back({a.x, a.y, b.x, b.y, s.style});
        }
        const double angle = (o.hatchAngle + t.angle) * std::numbers::pi / 180.0;
        const Point d{std::cos(angle), std::sin(angle)};
        const Point nrm{-d.y, d.x};
        double lo = INFINITY;
        double hi = -INFINITY;
        for (const Segment& e : edges) {
            for (const Point p : {Point{e.x1, e.y1}, Point{e.x2, e.y2}}) {
                const double v = p.x * nrm.x + p.y * nrm.y;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        double spacing = o.hatchStep * t.scale;
        if (!(hi > lo) || !(spacing > 0.0)) {
            return;
        }
        spacing = std::max(spacing, (hi - lo) / kMaxHatchLines);
        const Point origin = t.apply({o.hatchX0, o.hatchY0});
        const double base = origin.x * nrm.x + origin.y * nrm.y;
        std::vector<double> cuts;
        for (double k = std::ceil((lo - base) / spacing); base + k * spacing <= hi; k += 1.0) {
            const double c = base + k * spacing;
            cuts.clear();
            for (const Segment& e : edges) {
                const double v1 = e.x1 * nrm.x + e.y1 * nrm.y - c;
                const double v2 = e.x2 * nrm.x + e.y2 * nrm.y - c;
                if ((v1 < 0.0) != (v2 < 0.0)) {
                    const double f = v1 / (v1 - v2);
                    const Point p{e.x1 + (e.x2 - e.x1) * f, e.y1 + (e.y2 - e.y1) * f};
                    cuts.push_back(p.x * d.x + p.y * d.y);
                }
            }
            std::sort(cuts.begin(), cuts.end());
            for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
                const Point a{nrm.x * c + d.x * cuts[i], nrm.y * c + d.y * cuts[i]};
                const Point b{nrm.x * c + d.x * cuts[i + 1], nrm.y * c + d.y * cuts[i + 1]};
                line({a.x, a.y, b.x, b.y, VL_STYLE_THIN}, "hatch");
            }
        }
    }

    void dimension(const Object& o) {
        const DimensionDrawing d = drawDimension(o, objectTransform(doc_, o));
        for (const Segment& s : d.lines) {
            line(s, "dim");
        }
        for (const auto& a : d.arrows) {
            out_ += "<polygon points=\"";
            for (const Point& p : a) {
                out_ += n(p.x) + "," + n(height_ - p.y) + " ";
            }
            out_.back() = '"';
            out_ += "/>\n";
        }
        // The diameter sign has no byte in code page 1251: it goes in as UTF-8 after the conversion.
        const double x = d.textAt.x;
        const double y = height_ - d.textAt.y;
        out_ += "<text x=\"" + n(x) + "\" y=\"" + n(y) + "\" font-size=\"" + n(3.5 / 0.72) +
                "\" text-anchor=\"middle\"";
        if (d.textAngle != 0.0) {
            out_ += " transform=\"rotate(" + n(-d.textAngle) + " " + n(x) + " " + n(y) + ")\"";
        }
        out_ += ">" + std::string(d.diameter ? "\u2300" : "") + xmlText(d.text) + "</text>\n";
    }

    const Document& doc_;
    double height_;
    std::string out_;
};

} // namespace

DrawingCounts exportSvg(const Document& document, const std::string& path) {
    writeFileAtomically(path, SvgWriter(document).write());
    return countDrawing(document);
}

} // namespace spr::vapi2d5
