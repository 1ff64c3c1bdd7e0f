// The sheet's frame, title block, requirement lines and dimension drawings, for both exporters.
#include "sheet_layout.h"

#include <cmath>
#include <numbers>

namespace spr::vapi2d5 {

namespace {

constexpr double kFrameLeft = 20.0;
constexpr double kFrameOther = 5.0;
constexpr double kLineSpacing = 6.0;
constexpr double kArrowLength = 2.5;
constexpr double kArrowHalfWidth = 0.6;
constexpr double kExtensionOvershoot = 2.0;

Point titleCorner(const Document& doc) {
    const Point size = doc.sheetSize();
    return {size.x - kFrameOther - kTitleWidth, kFrameOther};
}

void rect(std::vector<Segment>& out, double x1, double y1, double x2, double y2) {
    out.push_back({x1, y1, x2, y1, VL_STYLE_THIN});
    out.push_back({x2, y1, x2, y2, VL_STYLE_THIN});
    out.push_back({x2, y2, x1, y2, VL_STYLE_THIN});
    out.push_back({x1, y2, x1, y1, VL_STYLE_THIN});
}

} // namespace

Point SheetTransform::apply(Point p) const {
    const Point r = rotateAbout({p.x * scale, p.y * scale}, {0.0, 0.0}, angle);
    return {r.x + origin.x, r.y + origin.y};
}

SheetTransform viewTransform(const Document& doc, vlRef view) {
    const View* v = doc.view(view);
    if (v == nullptr) {
        return {};
    }
    return {{v->record.originX, v->record.originY}, v->record.scale, v->record.angle};
}

SheetTransform objectTransform(const Document& doc, const Object& o) {
    Frame f;
    for (const Object* p = doc.find(o.parent); p != nullptr; p = doc.find(p->parent)) {
        f = composeFrames(p->frame, f);
    }
    const SheetTransform v = viewTransform(doc, o.view);
    return {v.apply({f.x, f.y}), v.scale, v.angle + f.angle};
}

Object placedDimension(const Object& dim, const SheetTransform& t) {
    Object d = dim;
    const Point p1 = t.apply({dim.dimension.x1, dim.dimension.y1});
    const Point p2 = t.apply({dim.dimension.x2, dim.dimension.y2});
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
        const double left = std::min(x1, x2);
        const double top = std::max(y1, y2);
        double y = top - kLineSpacing;
        for (const std::string& line : doc.requirements->lines) {
            out.push_back({{left, y}, 3.5, false, line});
            y -= kLineSpacing;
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
                // A long text gets smaller so that it stays in its cell.
                const double fit =
                    box.w / (0.7 * static_cast<double>(std::max<std::size_t>(lines[i].size(), 1)));
                out.push_back(
                    {{c.x + box.x + box.w / 2.0, firstY - step * static_cast<double>(i) - height / 2.0},
                     std::min(height, std::max(fit, 1.5)),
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
    const double x = size.x - kFrameOther - 30.0;
    const double y = size.y - kFrameOther - 15.0;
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
    d.text = dimensionText(original);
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
    auto arrow = [&](Point tip, double sign) {
        const Point base{tip.x + sign * g.along.x * kArrowLength, tip.y + sign * g.along.y * kArrowLength};
        return std::array<Point, 3>{tip,
                                    Point{base.x + n.x * kArrowHalfWidth, base.y + n.y * kArrowHalfWidth},
                                    Point{base.x - n.x * kArrowHalfWidth, base.y - n.y * kArrowHalfWidth}};
    };
    d.arrows = {arrow(g.f1, 1.0), arrow(g.f2, -1.0)};
    // The text reads from left to right or from bottom to top, above the dimension line.
    double angle = std::atan2(g.along.y, g.along.x) * 180.0 / std::numbers::pi;
    if (angle > 90.0 + 1e-9) {
        angle -= 180.0;
    } else if (angle <= -90.0 + 1e-9) {
        angle += 180.0;
    }
    d.textAngle = angle;
    const Point up = rotateAbout({0.0, 1.0}, {0.0, 0.0}, angle);
    d.textAt = {(g.f1.x + g.f2.x) / 2.0 + up.x, (g.f1.y + g.f2.y) / 2.0 + up.y};
    return d;
}

} // namespace spr::vapi2d5
