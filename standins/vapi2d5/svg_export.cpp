// SVG export of a drawing, written by hand from the sheet picture: lines by style, hatches drawn
// as their lines, dimensions with arrows and texts, the requirements, the title block and the frame.
#include "sheet_layout.h"
#include "vapi2d5/sheet_picture.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace spr::vapi2d5 {

namespace {

// Turns a laid-out drawing into SVG text and writes it to a file. SvgWriter lays the document out
// in its constructor, then write() walks the layers in order and appends one element per item to a
// single string, flipping y against the sheet height because SVG's y axis points down. Coordinates
// and sizes go through n(), which notes a non-finite value and carries on. svgBytes looks at that
// note after write() and throws, so exportSvg does not reach the file write with such a drawing.
const char* penClass(Pen pen) {
    switch (pen) {
    case Pen::Main:
        return "main";
    case Pen::Axis:
        return "axis";
    case Pen::Hatch:
        return "hatch";
    case Pen::Dimension:
        return "dim";
    case Pen::Thin:
        break;
    }
    return "thin";
}

// Working byte by byte suits UTF-8, since the escaped characters are ASCII and cannot occur inside
// a multi-byte sequence.
std::string xmlText(std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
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
            // Control characters other than tab are dropped, line breaks included. Without the
            // cast, bytes from 0x80 up would be negative where char is signed, and non-ASCII text
            // would vanish.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                out += c;
            }
        }
    }
    return out;
}

class SvgWriter {
public:
    explicit SvgWriter(const Document& doc) : picture_(drawSheet(doc)), height_(picture_.size.y) {}

    // Call it once per writer: the buffer is moved out at the end. nonFinite() has its full answer
    // only afterwards.
    std::string write() {
        const Point size = picture_.size;
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // The viewBox repeats the size in millimetres, so one user unit is 1 mm and a stroke width
        // of 0.5 is 0.5 mm.
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n(size.x) + "mm\" height=\"" +
                n(size.y) + "mm\" viewBox=\"0 0 " + n(size.x) + " " + n(size.y) + "\">\n";
        out_ += "<style>line,polyline{stroke:black;fill:none;stroke-linecap:round}"
                ".main{stroke-width:0.5}.thin{stroke-width:0.25}"
                ".axis{stroke-width:0.25;stroke-dasharray:12 3 2 3}.hatch{stroke-width:0.18}"
                ".dim{stroke-width:0.18}polygon{fill:black;stroke:none}"
                "text{font-family:'DejaVu Sans',sans-serif;fill:black}</style>\n";
        out_ += "<rect width=\"" + n(size.x) + "\" height=\"" + n(size.y) + "\" fill=\"white\"/>\n";
        for (const PictureLayer& layer : picture_.layers) {
            out_ += "<g id=\"" + layer.id + "\">\n";
            for (const PictureItem& item : layer.items) {
                switch (item.kind) {
                case PictureItem::Kind::Line:
                    line(item.line, penClass(item.pen));
                    break;
                case PictureItem::Kind::Arrow:
                    arrow(item.arrow);
                    break;
                case PictureItem::Kind::Text:
                    text(item);
                    break;
                }
            }
            out_ += "</g>\n";
        }
        out_ += "</svg>\n";
        return std::move(out_);
    }
    std::optional<double> nonFinite() const { return nonFinite_; }

private:
    // 12.34567 becomes 12.346. The first non-finite value is kept for the error message, and its
    // text is still written so that the output can be finished.
    std::string n(double v) {
        if (!std::isfinite(v) && !nonFinite_) {
            nonFinite_ = v;
        }
        // Rounded to the micrometre, unless the rounding itself would overflow.
        const double rounded = std::round(v * 1000.0) / 1000.0;
        char buf[400];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::isfinite(rounded) ? rounded : v);
        return std::string(buf, end);
    }

    void line(const Segment& s, const char* cls) {
        out_ += "<line class=\"";
        out_ += cls;
        out_ += "\" x1=\"" + n(s.x1) + "\" y1=\"" + n(height_ - s.y1) + "\" x2=\"" + n(s.x2) + "\" y2=\"" +
                n(height_ - s.y2) + "\"/>\n";
    }

    void arrow(const std::array<Point, 3>& a) {
        out_ += "<polygon points=\"";
        for (const Point& p : a) {
            out_ += n(p.x) + "," + n(height_ - p.y) + " ";
        }
        // Overwrites the space left after the last point with the closing quote.
        out_.back() = '"';
        out_ += "/>\n";
    }

    void text(const PictureItem& t) {
        const double x = t.at.x;
        const double y = height_ - t.at.y;
        // A text height of 3.6 gives a font size of 5.
        out_ += "<text x=\"" + n(x) + "\" y=\"" + n(y) + "\" font-size=\"" + n(t.height / 0.72) + "\"";
        switch (t.anchor) {
        case TextAnchor::Start:
            break;
        case TextAnchor::Middle:
            out_ += " text-anchor=\"middle\"";
            break;
        case TextAnchor::Centred:
            out_ += " text-anchor=\"middle\" dominant-baseline=\"central\"";
            break;
        }
        // The angle changes sign along with the y axis: 90 becomes rotate(-90), which turns the
        // text counter-clockwise about its own anchor point.
        if (t.angle != 0.0) {
            out_ += " transform=\"rotate(" + n(-t.angle) + " " + n(x) + " " + n(y) + ")\"";
        }
        out_ += ">" + xmlText(t.text) + "</text>\n";
    }

    // Must stay declared before height_, which is initialised from it.
    SheetPicture picture_;
    double height_;
    std::string out_;
    std::optional<double> nonFinite_;
};

} // namespace

std::string svgBytes(const Document& document, const std::string& name) {
    SvgWriter writer(document);
    std::string text = writer.write();
    if (const auto value = writer.nonFinite()) {
        throw HostFileError(nonFiniteRefusal(name, *value));
    }
    return text;
}

// The path also serves as the drawing's name in the refusal message.
DrawingCounts exportSvg(const Document& document, const std::string& path) {
    writeFileAtomically(path, svgBytes(document, path));
    return countDrawing(document);
}

} // namespace spr::vapi2d5
