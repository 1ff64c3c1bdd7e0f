// The sheet's frame, title block, requirement lines and dimension drawings, for both exporters.
#include "sheet_layout.h"

#include "core/cp1251.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <mutex>
#include <numbers>
#include <unordered_map>

namespace spr::vapi2d5 {

namespace {

// Margins in mm between the sheet's edge and the inner frame: 20 on the left, 5 on the three other
// sides.
constexpr double kFrameLeft = 20.0;
constexpr double kFrameOther = 5.0;
constexpr double kLineSpacing = 6.0;
constexpr double kRequirementHeight = 3.5;
// Taken off both sides of a title cell, so a cell 70 mm wide leaves 68 mm for its text.
constexpr double kCellMargin = 1.0;
constexpr double kArrowLength = 2.5;
constexpr double kArrowHalfWidth = 0.6;
constexpr double kExtensionOvershoot = 2.0;

// The lower left corner of the title block in sheet mm, with y growing upwards. The block's right
// and bottom edges fall on the inner frame, so sheetFrame() can leave them to the frame's own
// lines.
Point titleCorner(const Document& doc) {
    const Point size = doc.sheetSize();
    return {size.x - kFrameOther - kTitleWidth, kFrameOther};
}

// The sheet's font in every export (the picture, SVG, PDF): DejaVu Sans, its em the letter height
// over 0.72. Texts are fitted by its advance widths, read from the font file.
constexpr const char* kSheetFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Letter height times this gives the em in mm: 3.5 mm letters have an em of about 4.86 mm.
constexpr double kEmPerLetterHeight = 1.0 / 0.72;

// Measures text with FreeType and keeps each letter's advance once it has been read. The face and
// the table of advances are shared by all callers, so width() holds the mutex for a whole text.
class SheetFont {
public:
    // If the library or the face cannot be opened, unitsPerEm_ stays 0 and advance() falls back to
    // its fixed width; nothing is thrown or reported.
    SheetFont() {
        if (FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, kSheetFontFile, 0, &face_) == 0) {
            unitsPerEm_ = face_->units_per_EM;
        }
    }
    // The face goes before the library: FT_Done_FreeType also destroys the faces still open in it,
    // so the other order would release the face twice.
    ~SheetFont() {
        if (face_ != nullptr) {
            FT_Done_Face(face_);
        }
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
    }
    // The object owns raw FreeType handles; a copy would release them a second time.
    SheetFont(const SheetFont&) = delete;
    SheetFont& operator=(const SheetFont&) = delete;

    // The width in mm of a code page 1251 text at letter height `height`.
    double width(std::string_view cp1251, double height) {
        // The lock must cover the calls of advance() too, since loading a letter overwrites the
        // face's single glyph slot and may add to the table.
        const std::lock_guard lock(mutex_);
        const std::string utf8 = cp1251ToUtf8(cp1251);
        double ems = 0.0;
        // decodeUtf8 moves `pos` past the letter it reads, which is why the loop has no step of
        // its own.
        for (std::size_t pos = 0; pos < utf8.size();) {
            ems += advance(decodeUtf8(utf8, pos));
        }
        return ems * height * kEmPerLetterHeight;
    }

private:
    // The advance of one letter in ems. Being free of the letter height, one stored value serves
    // texts of every height. The caller must hold the mutex.
    double advance(char32_t c) {
        if (const auto it = advances_.find(c); it != advances_.end()) {
            return it->second;
        }
        // Without the font file a letter is taken as wide as the font's widest common letters.
        double em = 0.65;
        // With FT_LOAD_NO_SCALE the advance comes in font units, so no character size has to be
        // set first; 1024 units in a font of 2048 per em give 0.5. A letter the font lacks is
        // measured as its missing-glyph box.
        if (face_ != nullptr && unitsPerEm_ > 0 &&
            FT_Load_Char(face_, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
            em = static_cast<double>(face_->glyph->advance.x) / unitsPerEm_;
        }
        // The fallback width is stored as well, so a letter that failed to load is not tried
        // again.
        advances_.emplace(c, em);
        return em;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    double unitsPerEm_ = 0.0;
    std::unordered_map<char32_t, double> advances_;
    std::mutex mutex_;
};

// Built on the first call, which C++ makes safe between threads, so the font file is opened once
// and only when a text has to be measured.
SheetFont& sheetFont() {
    static SheetFont font;
    return font;
}

// A paragraph broken at blanks into lines no wider than `room` mm; a word wider than the room on its
// own is broken between its letters.
std::vector<std::string> wrapped(const std::string& cp1251, double height, double room) {
    SheetFont& font = sheetFont();
    std::vector<std::string> lines;
    std::string line;
    auto fits = [&](const std::string& text) { return font.width(text, height) <= room; };
    std::size_t start = 0;
    // `<=` lets an empty paragraph pass through once and gives a trailing blank its empty last
    // word.
    while (start <= cp1251.size()) {
        std::size_t end = cp1251.find(' ', start);
        if (end == std::string::npos) {
            end = cp1251.size();
        }
        std::string word = cp1251.substr(start, end - start);
        start = end + 1;
        // With an empty line no blank is put in front of the word, so blanks at the start of a
        // paragraph disappear. Between words on the same line repeated blanks are kept.
        const std::string joined = line.empty() ? word : line + " " + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        // The word does not fit behind the line, so the line is finished and the blank between
        // them is dropped.
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        // A code page 1251 letter is one byte, so the word can be cut at any index. `n` starts at
        // 1, so even a room narrower than one letter takes one off each time and the loop ends.
        // With room for 3 equal letters, a word of 8 gives lines of 3 and 3, and the last 2 start
        // the next line.
        while (!word.empty() && !fits(word)) {
            std::size_t n = 1;
            while (n < word.size() && fits(word.substr(0, n + 1))) {
                ++n;
            }
            lines.push_back(word.substr(0, n));
            word.erase(0, n);
        }
        line = word;
    }
    // An empty paragraph still returns one empty line, so it keeps its line spacing in
    // sheetTexts().
    if (!line.empty() || lines.empty()) {
        lines.push_back(line);
    }
    return lines;
}

void rect(std::vector<Segment>& out, double x1, double y1, double x2, double y2) {
    out.push_back({x1, y1, x2, y1, VL_STYLE_THIN});
    out.push_back({x2, y1, x2, y2, VL_STYLE_THIN});
    out.push_back({x2, y2, x1, y2, VL_STYLE_THIN});
    out.push_back({x1, y2, x1, y1, VL_STYLE_THIN});
}

} // namespace

// Scales, then turns, then shifts; the order matters because the origin is already in sheet mm and
// must not be scaled or turned. With scale 2, angle 180 and origin (10, 0), the point (1, 0)
// becomes (2, 0), (-2, 0) and at last (8, 0).
Point SheetTransform::apply(Point p) const {
    const Point r = rotateAbout({p.x * scale, p.y * scale}, {0.0, 0.0}, angle);
    return {r.x + origin.x, r.y + origin.y};
}

// An unknown view gives the identity, so its objects are drawn at their own coordinates, unscaled.
// sheetToView() treats this case the same way.
SheetTransform viewTransform(const Document& doc, vlRef view) {
    const View* v = doc.view(view);
    if (v == nullptr) {
        return {};
    }
    return {{v->record.originX, v->record.originY}, v->record.scale, v->record.angle};
}

SheetTransform objectTransform(const Document& doc, const Object& o) {
    Frame f;
    // Climbs from the nearest parent outwards, each outer frame applied around what has been
    // gathered so far, until a parent reference finds no object. The object's own frame is not
    // included.
    for (const Object* p = doc.find(o.parent); p != nullptr; p = doc.find(p->parent)) {
        f = composeFrames(p->frame, f);
    }
    const SheetTransform v = viewTransform(doc, o.view);
    // The gathered frame's origin goes through the view, while its angle is simply added. The
    // frames carry no scale, so the view's scale holds for the whole chain.
    return {v.apply({f.x, f.y}), v.scale, v.angle + f.angle};
}

Object placedDimension(const Object& dim, const SheetTransform& t) {
    Object d = dim;
    const Point p1 = t.apply({dim.dimension.x1, dim.dimension.y1});
    const Point p2 = t.apply({dim.dimension.x2, dim.dimension.y2});
    // The offset is a direction with a length, not a place: it is scaled and turned but must not
    // get the origin added, as apply() would do.
    const Point off =
        rotateAbout({dim.dimension.dx * t.scale, dim.dimension.dy * t.scale}, {0.0, 0.0}, t.angle);
    d.dimension.x1 = p1.x;
    d.dimension.y1 = p1.y;
    d.dimension.x2 = p2.x;
    d.dimension.y2 = p2.y;
    d.dimension.dx = off.x;
    d.dimension.dy = off.y;
    d.dimensionAngle += t.angle;
    return d;
}

std::vector<Segment> sheetFrame(const Document& doc) {
    std::vector<Segment> out;
    const Point size = doc.sheetSize();
    rect(out, 0.0, 0.0, size.x, size.y);
    rect(out, kFrameLeft, kFrameOther, size.x - kFrameOther, size.y - kFrameOther);
    const Point c = titleCorner(doc);
    auto line = [&](double x1, double y1, double x2, double y2) {
        out.push_back({c.x + x1, c.y + y1, c.x + x2, c.y + y2, VL_STYLE_MAIN});
    };
    // Title block lines, measured from its lower left corner. Only the top and left edges are
    // drawn here, since the inner frame already runs along the other two.
    line(0.0, kTitleHeight, kTitleWidth, kTitleHeight);
    line(0.0, 0.0, 0.0, kTitleHeight);
    line(65.0, 0.0, 65.0, kTitleHeight);
    line(65.0, 15.0, kTitleWidth, 15.0);
    line(65.0, 40.0, kTitleWidth, 40.0);
    line(135.0, 0.0, 135.0, 40.0);
    line(135.0, 20.0, kTitleWidth, 20.0);
    line(135.0, 35.0, kTitleWidth, 35.0);
    line(150.0, 20.0, 150.0, 40.0);
    line(167.0, 20.0, 167.0, 40.0);
    return out;
}

std::vector<SheetText> sheetTexts(const Document& doc) {
    std::vector<SheetText> out;
    if (doc.requirements) {
        const VlAreaItem a = doc.requirements->area; // a packed record: by value, not by reference
        const double x1 = a.x1, x2 = a.x2, y1 = a.y1, y2 = a.y2;
        // The area's corners may come in either order, so left, top and width are worked out
        // without relying on it.
        const double left = std::min(x1, x2);
        const double top = std::max(y1, y2);
        const double room = std::fabs(x2 - x1);
        // The first base line lies one spacing below the top: with the top at 100 the lines stand
        // at 94, 88 and so on. `y` runs on through all requirements, so a wrapped one pushes the
        // next down.
        double y = top - kLineSpacing;
        // The host fits a requirement into the area it was given: broken at its width.
        for (const std::string& requirement : doc.requirements->lines) {
            for (const std::string& line : wrapped(requirement, kRequirementHeight, room)) {
                out.push_back({{left, y}, kRequirementHeight, false, line});
                y -= kLineSpacing;
            }
        }
    }
    if (doc.titleBlock) {
        const Point c = titleCorner(doc);
        for (const auto& [column, lines] : doc.titleBlock->cells) {
            const CellBox box = titleCell(column);
            const double height = column == 1 ? 5.0 : 3.5;
            const double step = height * 1.5;
            const double firstY =
                c.y + box.y + box.h / 2.0 + step * (static_cast<double>(lines.size()) - 1.0) / 2.0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // A long text gets smaller so that it stays inside its cell's lines.
                const double room = box.w - 2.0 * kCellMargin;
                const double wide = sheetFont().width(lines[i], height);
                // Width grows in proportion to height, so one division gives the height that just
                // fits: a text 85 mm wide at 3.5 in a room of 68 is set at 2.8. Shorter texts are
                // not enlarged.
                out.push_back(
                    {{c.x + box.x + box.w / 2.0, firstY - step * static_cast<double>(i) - height / 2.0},
                     wide > room ? height * room / wide : height,
                     true,
                     lines[i]});
            }
        }
    }
    return out;
}

std::vector<Segment> roughnessSign(const Document& doc) {
    std::vector<Segment> out;
    if (!doc.roughness) {
        return out;
    }
    // The sign for "the rest of the surfaces": a large check mark, then a small one in brackets.
    const Point size = doc.sheetSize();
    // The sign hangs from the inner frame's upper right corner; its rightmost point, the closing
    // bracket, is at x + 26, which leaves 4 mm to the frame.
    const double x = size.x - kFrameOther - 30.0;
    const double y = size.y - kFrameOther - 15.0;
    // A check mark with its lowest point at y0, `h` high and 1.6 `h` wide. The large one ends at x
    // + 12.8, before the bracket at x + 14; the small one ends at x + 24, before the bracket at x
    // + 25.
    auto check = [&](double x0, double y0, double h) {
        out.push_back({x0, y0 + h * 0.5, x0 + h * 0.3, y0, VL_STYLE_THIN});
        out.push_back({x0 + h * 0.3, y0, x0 + h * 0.9, y0 + h, VL_STYLE_THIN});
        out.push_back({x0 + h * 0.9, y0 + h, x0 + h * 1.6, y0 + h, VL_STYLE_THIN});
    };
    check(x, y, 8.0);
    out.push_back({x + 15.0, y, x + 14.0, y + 3.0, VL_STYLE_THIN});
    out.push_back({x + 14.0, y + 3.0, x + 15.0, y + 6.0, VL_STYLE_THIN});
    check(x + 16.0, y + 0.5, 5.0);
    out.push_back({x + 25.0, y, x + 26.0, y + 3.0, VL_STYLE_THIN});
    out.push_back({x + 26.0, y + 3.0, x + 25.0, y + 6.0, VL_STYLE_THIN});
    return out;
}

DimensionDrawing drawDimension(const Object& original, const SheetTransform& t) {
    const Object dim = placedDimension(original, t);
    DimensionDrawing d;
    d.geometry = dimensionGeometry(dim);
    const DimensionGeometry& g = d.geometry;
    d.diameter = dim.dimension.diameterSign != 0;
    // The text is taken from the dimension before it was placed: in a view of scale 0.5 a length
    // of 100 is drawn 50 mm long and must still read 100.
    d.text = dimensionText(original);
    // Draws from a measured point to its foot on the dimension line and a little past it. When the
    // point already lies on that line there is no direction to follow, and the division by `len`
    // would fail, so nothing is drawn.
    auto extension = [&](Point p, Point f) {
        const double len = std::hypot(f.x - p.x, f.y - p.y);
        if (len < 1e-9) {
            return;
        }
        const Point end{f.x + (f.x - p.x) / len * kExtensionOvershoot,
                        f.y + (f.y - p.y) / len * kExtensionOvershoot};
        d.lines.push_back({p.x, p.y, end.x, end.y, VL_STYLE_THIN});
    };
    extension(g.p1, g.f1);
    extension(g.p2, g.f2);
    d.lines.push_back({g.f1.x, g.f1.y, g.f2.x, g.f2.y, VL_STYLE_THIN});
    const Point n{-g.along.y, g.along.x};
    // A triangle with its tip on the foot and its base kArrowLength away, along `along` or against
    // it by `sign`, so the two arrows face opposite ways. The sizes are sheet mm and do not follow
    // the view's scale.
    auto arrow = [&](Point tip, double sign) {
        const Point base{tip.x + sign * g.along.x * kArrowLength, tip.y + sign * g.along.y * kArrowLength};
        return std::array<Point, 3>{tip,
                                    Point{base.x + n.x * kArrowHalfWidth, base.y + n.y * kArrowHalfWidth},
                                    Point{base.x - n.x * kArrowHalfWidth, base.y - n.y * kArrowHalfWidth}};
    };
    d.arrows = {arrow(g.f1, 1.0), arrow(g.f2, -1.0)};
    // The text reads from left to right or from bottom to top, above the dimension line.
    double angle = std::atan2(g.along.y, g.along.x) * 180.0 / std::numbers::pi;
    // Brings the angle into the range above -90 up to 90: 135 becomes -45, 180 becomes 0 and -90
    // becomes 90. The small tolerance keeps a vertical line with rounding noise from flipping its
    // text to read downwards.
    if (angle > 90.0 + 1e-9) {
        angle -= 180.0;
    } else if (angle <= -90.0 + 1e-9) {
        angle += 180.0;
    }
    d.textAngle = angle;
    // Lifts the text 1 mm off the middle of the dimension line, on the side that is up for the
    // reader. It uses the corrected angle, so the lift changes side together with the text.
    const Point up = rotateAbout({0.0, 1.0}, {0.0, 0.0}, angle);
    d.textAt = {(g.f1.x + g.f2.x) / 2.0 + up.x, (g.f1.y + g.f2.y) / 2.0 + up.y};
    return d;
}

} // namespace spr::vapi2d5
