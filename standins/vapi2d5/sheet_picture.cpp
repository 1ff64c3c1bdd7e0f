// The drawing as primitives in sheet millimetres, for the SVG export and the host program's screen:
// lines by style, hatches as their lines, dimensions with arrows and texts, the sheet's own parts.
#include "vapi2d5/sheet_picture.h"

#include "core/cp1251.h"
#include "sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

namespace spr::vapi2d5 {

namespace {

// Beyond this a hatch is drawn with wider spacing rather than flooding the picture.
constexpr int kMaxHatchLines = 2000;

// Temporary objects are left out of every picture and box, which is why drawPhantom() clears that
// mark on its copies.
bool live(const Object& o) {
    return !o.deleted && !o.temporary;
}

// Any style other than main and axis is drawn thin, including values not known here.
Pen penOf(std::int32_t style) {
    switch (style) {
    case VL_STYLE_MAIN:
        return Pen::Main;
    case VL_STYLE_AXIS:
        return Pen::Axis;
    default:
        return Pen::Thin;
    }
}

// The pen is passed apart from the segment's style because hatch and dimension lines have the thin
// style but pens of their own.
PictureItem lineItem(const Segment& s, Pen pen) {
    PictureItem item;
    item.kind = PictureItem::Kind::Line;
    item.pen = pen;
    item.line = s;
    return item;
}

PictureItem textItem(Point at, double height, double angle, TextAnchor anchor, std::string utf8) {
    PictureItem item;
    item.kind = PictureItem::Kind::Text;
    item.at = at;
    item.height = height;
    item.angle = angle;
    item.anchor = anchor;
    item.text = std::move(utf8);
    return item;
}

// The hatch lines: parallel lines across the boundary, kept where they are inside it (even-odd).
void hatchLines(const Document& doc, const Object& o, std::vector<PictureItem>& out) {
    const SheetTransform t = objectTransform(doc, o);
    std::vector<Segment> edges;
    // The boundary is taken to the sheet first, so that spacing and the limit on lines are worked
    // out in sheet mm.
    for (const Segment& s : o.boundary) {
        const Point a = t.apply({s.x1, s.y1});
        const Point b = t.apply({s.x2, s.y2});
        edges.push_back({a.x, a.y, b.x, b.y, s.style});
    }
    const double angle = (o.hatchAngle + t.angle) * std::numbers::pi / 180.0;
    // `d` runs along the hatch lines and `nrm` across them. Both have length 1 and stand at right
    // angles, so any point is its distance along `nrm` plus its distance along `d`.
    const Point d{std::cos(angle), std::sin(angle)};
    const Point nrm{-d.y, d.x};
    // The boundary's extent across the lines. Without edges the two stay infinite the wrong way
    // round, and the test below returns.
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
    // Written as negated comparisons so that a NaN in the extent or the spacing also ends here.
    if (!(hi > lo) || !(spacing > 0.0)) {
        return;
    }
    // A boundary 5000 mm across with a step of 1 gets a spacing of 2.5, which keeps it to about
    // 2000 lines.
    spacing = std::max(spacing, (hi - lo) / kMaxHatchLines);
    const Point origin = t.apply({o.hatchX0, o.hatchY0});
    // The origin fixes only the phase of the lines: brought next to the boundary, a far origin
    // cannot make the steps vanish in rounding, and the count of lines stays bounded either way.
    const double base = lo + std::fmod(origin.x * nrm.x + origin.y * nrm.y - lo, spacing);
    std::vector<double> cuts;
    // The number of the first line at or above `lo`. In the same example ceil(1 / 3) is 1, so
    // hatching starts at 12.
    const double first = std::ceil((lo - base) / spacing);
    // Each position is computed from `k` instead of adding up steps, so rounding errors do not
    // pile up. The limit on `k` ends the loop even if rounding kept the position from passing
    // `hi`.
    for (int k = 0; k <= kMaxHatchLines + 1 && base + (first + k) * spacing <= hi; ++k) {
        const double c = base + (first + k) * spacing;
        cuts.clear();
        for (const Segment& e : edges) {
            const double v1 = e.x1 * nrm.x + e.y1 * nrm.y - c;
            const double v2 = e.x2 * nrm.x + e.y2 * nrm.y - c;
            // A point exactly on the line counts as the positive side. A corner shared by two
            // edges is thus not cut twice where the boundary passes through, and an edge lying
            // along the line is skipped, so v1 - v2 below cannot be zero.
            if ((v1 < 0.0) != (v2 < 0.0)) {
                // The share of the edge up to the cut: distances of -1 and 3 give 0.25.
                const double f = v1 / (v1 - v2);
                const Point p{e.x1 + (e.x2 - e.x1) * f, e.y1 + (e.y2 - e.y1) * f};
                cuts.push_back(p.x * d.x + p.y * d.y);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        // In sorted order the boundary is entered and left in turn, so the cuts are taken in
        // pairs: 2, 5, 8, 11 give lines from 2 to 5 and 8 to 11, leaving the hole between 5 and 8
        // empty. A cut without a partner is dropped.
        for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
            // Turns the distance across and the distance along back into sheet coordinates.
            const Point a{nrm.x * c + d.x * cuts[i], nrm.y * c + d.y * cuts[i]};
            const Point b{nrm.x * c + d.x * cuts[i + 1], nrm.y * c + d.y * cuts[i + 1]};
            out.push_back(lineItem({a.x, a.y, b.x, b.y, VL_STYLE_THIN}, Pen::Hatch));
        }
    }
}

void dimensionItems(const Document& doc, const Object& o, std::vector<PictureItem>& out) {
    const DimensionDrawing d = drawDimension(o, objectTransform(doc, o));
    for (const Segment& s : d.lines) {
        out.push_back(lineItem(s, Pen::Dimension));
    }
    for (const auto& a : d.arrows) {
        PictureItem item;
        item.kind = PictureItem::Kind::Arrow;
        item.arrow = a;
        out.push_back(item);
    }
    // The diameter sign has no byte in code page 1251: it goes in after the conversion.
    out.push_back(textItem(d.textAt, 3.5, d.textAngle, TextAnchor::Middle,
                           std::string(d.diameter ? "\u2300" : "") + cp1251ToUtf8(d.text)));
}

// The layers of the document's objects from index `from` on; `withSheet` adds the frame, title
// block and texts.
SheetPicture picture(const Document& doc, bool withSheet, std::size_t from = 0) {
    SheetPicture p;
    p.size = doc.sheetSize();
    PictureLayer frame{"frame", {}};
    if (withSheet) {
        for (const Segment& s : sheetFrame(doc)) {
            // The title block's lines come with the main style and the sheet's borders with the
            // thin one, so the style alone picks the pen.
            frame.items.push_back(lineItem(s, s.style == VL_STYLE_MAIN ? Pen::Main : Pen::Thin));
        }
        for (const Segment& s : roughnessSign(doc)) {
            frame.items.push_back(lineItem(s, Pen::Thin));
        }
    }
    PictureLayer lines{"lines", {}};
    PictureLayer hatches{"hatches", {}};
    PictureLayer dimensions{"dimensions", {}};
    for (std::size_t i = from; i < doc.objects.size(); ++i) {
        const Object& o = doc.objects[i];
        if (!live(o)) {
            continue;
        }
        switch (o.kind) {
        case ObjectKind::Segment: {
            const SheetTransform t = objectTransform(doc, o);
            const Point a = t.apply({o.segment.x1, o.segment.y1});
            const Point b = t.apply({o.segment.x2, o.segment.y2});
            lines.items.push_back(lineItem({a.x, a.y, b.x, b.y, o.segment.style}, penOf(o.segment.style)));
            break;
        }
        case ObjectKind::Hatch:
            hatchLines(doc, o, hatches.items);
            break;
        case ObjectKind::Dimension:
            dimensionItems(doc, o, dimensions.items);
            break;
        // Containers draw nothing themselves; their parts are entries of their own in the object
        // list and reach the sheet through objectTransform().
        case ObjectKind::Macro:
        case ObjectKind::Group:
        case ObjectKind::PlacedSet:
            break;
        }
    }
    PictureLayer texts{"texts", {}};
    if (withSheet) {
        for (const SheetText& t : sheetTexts(doc)) {
            texts.items.push_back(textItem(t.at, t.height, 0.0,
                                           t.centred ? TextAnchor::Centred : TextAnchor::Start,
                                           cp1251ToUtf8(t.text)));
        }
    }
    // All five layers are present in this order even when empty, with or without the sheet's own
    // parts.
    p.layers = {std::move(frame), std::move(lines), std::move(hatches), std::move(dimensions),
                std::move(texts)};
    return p;
}

} // namespace

SheetPicture drawSheet(const Document& document) {
    return picture(document, true);
}

// `from` is an index into the document's object list, not a reference. An index at or past the end
// gives empty layers.
SheetPicture drawObjectsFrom(const Document& document, std::size_t from) {
    return picture(document, false, from);
}

namespace {

// A field of the key, its length first so that no two states of the parts read the same.
void putBytes(std::string& key, const void* bytes, std::size_t size) {
    // With the lengths in front, "ab" and "c" give a different key from "a" and "bc". The length
    // is written as raw bytes, so keys should be compared only within one build of the program.
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(static_cast<const char*>(bytes), size);
}

template <class T> void putValue(std::string& key, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    putBytes(key, &value, sizeof value);
}

void putText(std::string& key, const std::string& text) {
    putBytes(key, text.data(), text.size());
}

} // namespace

// Gathers the sheet's state outside its object list into a binary string: two documents with equal
// keys have the same bytes in all these fields. A new field that changes the frame, the texts or a
// view's placement has to be added here, or a change in it goes unnoticed.
std::string sheetParts(const Document& document) {
    std::string key;
    putValue(key, document.record);
    putValue(key, document.views.size());
    for (const View& v : document.views) {
        putValue(key, v.ref);
        putValue(key, v.number);
        putValue(key, v.record);
        putText(key, v.name);
        // Whether the value exists goes in separately, since a missing one is written as 0 and
        // would read the same as a real 0.
        putValue(key, v.kindParam.has_value());
        putValue(key, v.kindParam.value_or(0));
    }
    putValue(key, document.requirements.has_value());
    if (const auto& r = document.requirements) {
        putValue(key, r->ref);
        putValue(key, r->area);
        // The count goes before the lines, so a list's end cannot be confused with the fields that
        // follow it.
        putValue(key, r->lines.size());
        for (const std::string& line : r->lines) {
            putText(key, line);
        }
    }
    putValue(key, document.titleBlock.has_value());
    if (const auto& t = document.titleBlock) {
        putValue(key, t->ref);
        putValue(key, t->cells.size());
        for (const auto& [column, lines] : t->cells) {
            putValue(key, column);
            putValue(key, lines.size());
            for (const std::string& line : lines) {
                putText(key, line);
            }
        }
    }
    putValue(key, document.roughness.has_value());
    if (const auto& g = document.roughness) {
        putValue(key, g->ref);
        putValue(key, g->kind);
        putValue(key, g->flag);
        putText(key, g->text);
    }
    return key;
}

Point sheetToView(const Document& document, vlRef view, Point sheet) {
    const View* v = document.view(view);
    if (v == nullptr) {
        return sheet;
    }
    // The steps of SheetTransform::apply() undone in reverse order: shift back, turn back, divide
    // by the scale. With origin (10, 0), angle 180 and scale 2, the sheet point (8, 0) becomes
    // (-2, 0), then (2, 0), then (1, 0).
    const Point p =
        rotateAbout({sheet.x - v->record.originX, sheet.y - v->record.originY}, {0.0, 0.0}, -v->record.angle);
    return {p.x / v->record.scale, p.y / v->record.scale};
}

SheetPicture drawPhantom(const Document& document, vlRef group, Point at, double angle) {
    // A document of its own holding only the group, moved and turned as the module will do it.
    Document phantom;
    phantom.record = document.record;
    // The views have to come along because objectTransform() looks them up in the document being
    // drawn.
    phantom.views = document.views;
    std::vector<vlRef> held;
    // Walks down from the group through children and members with an explicit stack. References
    // that find no object are passed over.
    std::vector<vlRef> stack{group};
    while (!stack.empty()) {
        const vlRef ref = stack.back();
        stack.pop_back();
        if (const Object* o = document.find(ref)) {
            held.push_back(ref);
            stack.insert(stack.end(), o->children.begin(), o->children.end());
            stack.insert(stack.end(), o->members.begin(), o->members.end());
        }
    }
    // An object can be reached both as a child and as a member; it must be copied only once or it
    // would be drawn twice. unique() removes only neighbours, hence the sort.
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    const Object* g = document.find(group);
    if (g == nullptr) {
        return picture(phantom, false);
    }
    for (vlRef ref : held) {
        // The lookup cannot fail, as `held` took only references that were found. The copy leaves
        // the caller's document unchanged.
        Object o = *document.find(ref);
        o.temporary = false;
        phantom.objects.push_back(std::move(o));
    }
    // `at` is a point on the sheet, while the group is moved in the coordinates of its view.
    const Point p = sheetToView(document, g->view, at);
    moveObject(phantom, group, p.x, p.y);
    // The turn comes after the move because its centre is the point moved to. Angles of 0.001 or
    // less are treated as no turn.
    if (std::abs(angle) > 0.001) {
        rotateObject(phantom, group, p, angle);
    }
    return picture(phantom, false);
}

std::vector<MacroBox> macroBoxes(const Document& document) {
    return macroBoxes(document, 0);
}

std::vector<MacroBox> macroBoxes(const Document& document, std::size_t from) {
    std::vector<MacroBox> out;
    const auto& objects = document.objects;
    for (std::size_t i = from; i < objects.size(); ++i) {
        const Object& o = objects[i];
        // Only macros outside any other macro get a box.
        if (!live(o) || o.kind != ObjectKind::Macro || o.parent != 0) {
            continue;
        }
        // A set stored before `from` holds only what was stored with it then, so a macro from
        // `from` on is in none of them.
        vlRef set = 0;
        // Stops at the first set that holds the macro; 0 means it is in none. Only deleted sets
        // are passed over here, so a temporary set still counts.
        for (std::size_t k = from; k < objects.size() && set == 0; ++k) {
            const Object& s = objects[k];
            if (!s.deleted && s.kind == ObjectKind::PlacedSet &&
                std::find(s.members.begin(), s.members.end(), o.ref) != s.members.end()) {
                set = s.ref;
            }
        }
        // The box starts inside out, so the first point sets all four limits.
        MacroBox box{o.ref, set, {INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
        // Only the view is applied, not the macro's own chain of frames, so the segments are taken
        // to be in view coordinates already.
        const SheetTransform v = viewTransform(document, o.view);
        for (const Segment& s : document.segmentsOf(o.ref)) {
            // Both ends are taken to the sheet before measuring, so the box stays upright and
            // tight even in a turned view.
            for (const Point q : {Point{s.x1, s.y1}, Point{s.x2, s.y2}}) {
                const Point sp = v.apply(q);
                box.min = {std::min(box.min.x, sp.x), std::min(box.min.y, sp.y)};
                box.max = {std::max(box.max.x, sp.x), std::max(box.max.y, sp.y)};
            }
        }
        // Still inside out means the macro has no segments, and it gets no box. `<=` keeps a macro
        // that is a single vertical line, whose box has no width.
        if (box.min.x <= box.max.x) {
            out.push_back(box);
        }
    }
    return out;
}

} // namespace spr::vapi2d5
