// The drawing document's geometry: lookups, frames of macros, dimension geometry, sheet sizes.
#include "core/file_io.h"
#include "host_state.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <system_error>

namespace spr::vapi2d5 {

namespace {

// A binary search, so the objects must be in ascending order of reference. Deleted objects keep
// their place in the list and are reported as not found.
const Object* findIn(const std::vector<Object>& objects, vlRef ref) {
    auto it = std::lower_bound(objects.begin(), objects.end(), ref,
                               [](const Object& o, vlRef r) { return o.ref < r; });
    if (it == objects.end() || it->ref != ref || it->deleted) {
        return nullptr;
    }
    return &*it;
}

Segment framed(const Frame& f, const Segment& s) {
    const Point a = applyFrame(f, {s.x1, s.y1});
    const Point b = applyFrame(f, {s.x2, s.y2});
    return {a.x, a.y, b.x, b.y, s.style};
}

// Gathers an object's segments in the coordinates that f leads to. A macro adds its own frame
// before going into its children; groups and sets have no frame and pass f on. Deleted children
// are skipped by find, and hatches and dimensions give no segments.
void collectSegments(const Document& doc, const Object& o, const Frame& f, std::vector<Segment>& out) {
    switch (o.kind) {
    case ObjectKind::Segment:
        out.push_back(framed(f, o.segment));
        break;
    case ObjectKind::Macro: {
        const Frame inner = composeFrames(f, o.frame);
        for (vlRef c : o.children) {
            if (const Object* child = doc.find(c)) {
                collectSegments(doc, *child, inner, out);
            }
        }
        break;
    }
    case ObjectKind::Group:
    case ObjectKind::PlacedSet:
        for (vlRef m : o.members) {
            if (const Object* member = doc.find(m)) {
                collectSegments(doc, *member, f, out);
            }
        }
        break;
    case ObjectKind::Hatch:
    case ObjectKind::Dimension:
        break;
    }
}

// The frame that takes an object's own coordinates into its view: the frames of its macros.
Frame frameOf(const Document& doc, const Object& o) {
    Frame f;
    std::vector<const Object*> chain;
    for (const Object* p = doc.find(o.parent); p != nullptr; p = doc.find(p->parent)) {
        chain.push_back(p);
    }
    // The chain was collected from the innermost macro outwards, while composing has to start with
    // the outermost, hence the reverse walk. The object's own frame is left out, because
    // collectSegments adds it for a macro.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        f = composeFrames(f, (*it)->frame);
    }
    return f;
}

} // namespace

namespace {

// Every state of every document gets a revision of its own, so that a reader never takes one
// document, or a copy put back, for the state it saw.
std::atomic<std::uint64_t> lastRevision{0};

std::uint64_t nextRevision() {
    return ++lastRevision;
}

// Bounds the change history of a document. Beyond it the two oldest marks are merged, which costs
// readers precision but never hides a change.
constexpr std::size_t kMaxMarks = 64;

} // namespace

// The first mark always has position 0, meaning "everything changed". A reader whose revision is
// older than this document's first mark therefore finds nothing it can keep.
DocumentChanges::DocumentChanges() : revision_(nextRevision()), marks_{{revision_, 0}} {}

// A copy starts its own history under a new revision and takes neither the revision nor the marks
// of its source.
DocumentChanges::DocumentChanges(const DocumentChanges&) : DocumentChanges() {}

// The content has been replaced as a whole, so the history shrinks to one mark that says
// everything changed. Assigning an object to itself changes nothing and keeps its revision.
DocumentChanges& DocumentChanges::operator=(const DocumentChanges& other) {
    if (this != &other) {
        revision_ = nextRevision();
        marks_.assign(1, {revision_, 0});
    }
    return *this;
}

// Tells a reader that saw a given revision how many objects from the start of the list it may
// keep: SIZE_MAX for all of them, nullopt for none, not even the rest of the drawing. Positions
// are stored one higher than the index, so that 0 is free for "everything".
std::optional<std::size_t> DocumentChanges::keptSince(std::uint64_t revision) const {
    if (revision == revision_) {
        return SIZE_MAX;
    }
    if (revision > revision_) {
        return std::nullopt;
    }
    // Positions rise from mark to mark, so the first mark after the reader's revision has the
    // lowest position of all later changes. After changes at index 5 (revision 10), 8 (revision
    // 11) and 3 (revision 12), a reader of revision 10 gets 3: objects 0 to 2 are unchanged.
    const auto after = std::upper_bound(marks_.begin(), marks_.end(), revision,
                                        [](std::uint64_t r, const Mark& m) { return r < m.revision; });
    if (after == marks_.end() || after->position == kUndrawn) {
        return SIZE_MAX;
    }
    if (after->position == 0) {
        return std::nullopt;
    }
    return after->position - 1;
}

void DocumentChanges::objectsFrom(std::size_t index) {
    // An index past any vector there can be still marks the objects, never "nothing drawn".
    mark(std::min(index, kUndrawn - 2) + 1);
}

void DocumentChanges::all() {
    mark(0);
}

// For changes that don't show in the drawing: the revision moves on, but a reader that missed only
// such changes keeps everything.
void DocumentChanges::undrawn() {
    mark(kUndrawn);
}

void DocumentChanges::mark(std::size_t position) {
    revision_ = nextRevision();
    // An older mark at the same or a higher position tells nothing more than the new one does.
    // Removing it keeps the positions strictly rising, which keptSince depends on.
    while (!marks_.empty() && marks_.back().position >= position) {
        marks_.pop_back();
    }
    marks_.push_back({revision_, position});
    if (marks_.size() > kMaxMarks) {
        // The oldest two become one: a reader that looked between them learns less than it could.
        marks_[1].position = marks_[0].position;
        marks_.erase(marks_.begin());
    }
}

Object* findObject(Document& doc, vlRef ref) {
    auto* o = const_cast<Object*>(findIn(doc.objects, ref));
    if (o != nullptr) {
        // Whoever asks for an object to change may change it.
        objectChanged(doc, *o);
    }
    return o;
}

// The index comes from pointer arithmetic, so o must be an element of doc.objects itself, not a
// copy.
void objectChanged(Document& doc, const Object& o) {
    doc.changes.objectsFrom(static_cast<std::size_t>(&o - doc.objects.data()));
}

// The caller must pass a reference number above those in the list, or the binary searches break.
// The returned reference holds only until the list grows again.
Object& appendObject(Document& doc, Object o) {
    doc.changes.objectsFrom(doc.objects.size());
    doc.objects.push_back(std::move(o));
    return doc.objects.back();
}

const Object* Document::find(vlRef r) const {
    return findIn(objects, r);
}

const View* Document::view(vlRef r) const {
    for (const View& v : views) {
        if (v.ref == r) {
            return &v;
        }
    }
    return nullptr;
}

std::vector<const Object*> Document::objectsOf(ObjectKind kind, bool topOnly) const {
    std::vector<const Object*> out;
    for (const Object& o : objects) {
        if (!o.deleted && o.kind == kind && (!topOnly || o.parent == 0)) {
            out.push_back(&o);
        }
    }
    return out;
}

std::vector<Segment> Document::segmentsOf(vlRef r) const {
    std::vector<Segment> out;
    if (const Object* o = find(r)) {
        collectSegments(*this, *o, frameOf(*this, *o), out);
    }
    return out;
}

// Gives the outline of a hatch in view coordinates, and an empty list for any other kind of object
// or an unknown reference.
std::vector<Segment> Document::boundaryOf(vlRef r) const {
    std::vector<Segment> out;
    const Object* o = find(r);
    if (o == nullptr || o->kind != ObjectKind::Hatch) {
        return out;
    }
    const Frame f = frameOf(*this, *o);
    for (const Segment& s : o->boundary) {
        out.push_back(framed(f, s));
    }
    return out;
}

// Scales first, then turns about the view's origin, then shifts. With scale 0.5, angle 90 and
// origin (100, 50), the point (20, 0) becomes (10, 0), (0, 10) and finally (100, 60). For an
// unknown view the point comes back unchanged.
Point Document::toSheet(vlRef viewRef, Point p) const {
    const View* v = view(viewRef);
    if (v == nullptr) {
        return p;
    }
    const double scale = v->record.scale;
    const Point turned = rotateAbout({p.x * scale, p.y * scale}, {0.0, 0.0}, v->record.angle);
    return {turned.x + v->record.originX, turned.y + v->record.originY};
}

Point Document::sheetSize() const {
    static constexpr std::array<Point, 5> kFormats = {
        {{841.0, 1189.0}, {594.0, 841.0}, {420.0, 594.0}, {297.0, 420.0}, {210.0, 297.0}}};
    // A format number outside the table falls back to entry 3, 297 by 420. Orientation 1 swaps the
    // two sides.
    const Point portrait = record.sheetFormat < kFormats.size() ? kFormats[record.sheetFormat] : kFormats[3];
    return record.orientation == 1 ? Point{portrait.y, portrait.x} : portrait;
}

const SpcValue* SpcObject::value(std::int32_t column, std::int32_t line) const {
    for (const SpcValue& v : values) {
        if (v.column == column && v.line == line) {
            return &v;
        }
    }
    return nullptr;
}

Point rotateAbout(Point p, Point c, double degrees) {
    if (degrees == 0.0) {
        return p;
    }
    const double a = degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(a);
    const double sn = std::sin(a);
    const double x = p.x - c.x;
    const double y = p.y - c.y;
    return {c.x + x * cs - y * sn, c.y + x * sn + y * cs};
}

// Turns before it shifts; composeFrames counts on this order.
Point applyFrame(const Frame& f, Point p) {
    const Point r = rotateAbout(p, {0.0, 0.0}, f.angle);
    return {r.x + f.x, r.y + f.y};
}

// Applying the result equals applying inner and then outer. An outer frame at (10, 0) turned by 90
// degrees and an inner one at (5, 0) give the origin (10, 5), and the angles add up.
Frame composeFrames(const Frame& outer, const Frame& inner) {
    const Point origin = applyFrame(outer, {inner.x, inner.y});
    return {origin.x, origin.y, outer.angle + inner.angle};
}

// Measures along a unit direction u: the turned x axis, the turned y axis for direction 1, or the
// line from p1 to p2 for direction 2. For points (0, 0) and (30, 40) at angle 0 the values are 30,
// 40 and 50.
DimensionGeometry dimensionGeometry(const Object& dim) {
    const VlDimensionRecord& r = dim.dimension;
    DimensionGeometry g;
    g.p1 = {r.x1, r.y1};
    g.p2 = {r.x2, r.y2};
    Point u = rotateAbout({1.0, 0.0}, {0.0, 0.0}, dim.dimensionAngle);
    if (r.direction == 1) {
        u = rotateAbout({0.0, 1.0}, {0.0, 0.0}, dim.dimensionAngle);
    } else if (r.direction == 2) {
        const double len = std::hypot(r.x2 - r.x1, r.y2 - r.y1);
        // Coinciding points have no direction of their own, so u stays the turned x axis and a
        // division by zero is avoided; the value is then 0.
        if (len > 0.0) {
            u = {(r.x2 - r.x1) / len, (r.y2 - r.y1) / len};
        }
    }
    const Point l0{r.x1 + r.dx, r.y1 + r.dy};
    // Drops a point at right angles onto the dimension line, which runs through l0 along u. With
    // the offset (0, -10) and u = (1, 0), the point (30, 40) lands on (30, -10).
    auto foot = [&](Point p) {
        const double t = (p.x - l0.x) * u.x + (p.y - l0.y) * u.y;
        return Point{l0.x + t * u.x, l0.y + t * u.y};
    };
    g.f1 = foot(g.p1);
    g.f2 = foot(g.p2);
    const double signedValue = (g.p2.x - g.p1.x) * u.x + (g.p2.y - g.p1.y) * u.y;
    g.value = std::fabs(signedValue);
    // The direction is flipped where needed so that it points from the first foot to the second,
    // which lets value stay positive.
    g.along = signedValue < 0.0 ? Point{-u.x, -u.y} : u;
    return g;
}

// Rounds to hundredths and drops zeros at the end: 12.5 gives "12.5" and 100 gives "100". A number
// too long for the buffer gives an empty string.
std::string formatValue(double v) {
    char buf[64];
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::round(v * 100.0) / 100.0, std::chars_format::fixed, 2);
    std::string s(buf, ec == std::errc() ? end : buf);
    // The two fixed decimals guarantee a point, which stops this loop before it reaches the zeros
    // of a whole number such as 100.
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    // A tiny negative value such as -0.001 rounds to minus zero, whose sign is removed here.
    return s == "-0" ? "0" : s;
}

std::string dimensionText(const Object& dim) {
    std::string s = formatValue(dimensionGeometry(dim).value);
    for (const std::string& t : dim.texts) {
        s += t;
    }
    return s;
}

std::string toHex(const void* data, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    s.resize(n * 2);
    // Read as unsigned, since a negative char would give an index outside the digit table.
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        s[2 * i] = kDigits[p[i] >> 4];
        s[2 * i + 1] = kDigits[p[i] & 15];
    }
    return s;
}

std::string toHex(std::string_view s) {
    return toHex(s.data(), s.size());
}

// Takes digits of either case. An empty string succeeds with empty output; on a wrong digit out
// holds the bytes decoded so far, so callers must not use it after false.
bool fromHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    out.clear();
    out.reserve(hex.size() / 2);
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]);
        const int lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

std::string nonFiniteRefusal(const std::string& path, double value) {
    const char* shown = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return "file '" + path + "': a coordinate of the drawing is not a finite number (" + std::string(shown) +
           "); nothing is written";
}

// Turns a failed result of replaceFile into the HostFileError that the exported calls catch and
// report as a refusal.
void writeFileAtomically(const std::string& path, const std::string& content) {
    if (const FileResult result = replaceFile(path, content); !result.ok()) {
        throw HostFileError(result.error);
    }
}

std::string readFileWhole(const std::string& path) {
    std::string bytes;
    if (const FileResult result = readWholeFile(path, bytes); !result.ok()) {
        throw HostFileError(result.error);
    }
    return bytes;
}

CellBox titleCell(std::int32_t column) {
    // The main inscription of a drawing: name, designation, material, letter, mass, scale, sheet,
    // sheets, organisation; measured from its lower-left corner.
    switch (column) {
    // The numbers are left, bottom, width and height: column 2 spans 65 to 185 across and 40 to 55
    // upwards.
    case 1:
        return {65.0, 15.0, 70.0, 25.0};
    case 2:
        return {65.0, 40.0, 120.0, 15.0};
    case 3:
        return {65.0, 0.0, 70.0, 15.0};
    case 4:
        return {135.0, 20.0, 15.0, 15.0};
    case 5:
        return {150.0, 20.0, 17.0, 15.0};
    case 6:
        return {167.0, 20.0, 18.0, 15.0};
    case 7:
        return {135.0, 15.0, 25.0, 5.0};
    case 8:
        return {160.0, 15.0, 25.0, 5.0};
    case 9:
        return {135.0, 0.0, 50.0, 15.0};
    default:
        // Signatures and other cells share the left part, one row each.
        return {0.0, static_cast<double>(std::clamp(column - 10, 0, 10)) * 5.0, 65.0, 5.0};
    }
}

// Gives the object its reference and view, and hooks it into whatever is open. The innermost open
// macro comes before any open group, and its child takes over its view and temporary state. Needs
// a current document.
Object& addObject(HostState& h, Object o) {
    Document& doc = *h.current;
    o.ref = h.newRef();
    o.view = doc.currentView;
    vlRef macro = 0;
    for (auto it = h.openObjects.rbegin(); it != h.openObjects.rend(); ++it) {
        const Object* open = findObject(doc, *it);
        if (open != nullptr && open->kind == ObjectKind::Macro) {
            macro = open->ref;
            break;
        }
    }
    if (macro != 0) {
        Object* parent = findObject(doc, macro);
        o.parent = macro;
        o.view = parent->view;
        o.temporary = parent->temporary;
        // The child is listed before it is appended, because appending may move the whole object
        // list and leave parent pointing at freed memory.
        parent->children.push_back(o.ref);
    } else if (!h.openGroups.empty() && o.kind != ObjectKind::Group) {
        if (Object* group = findObject(doc, h.openGroups.back())) {
            // Members of an open group are temporary and are listed by reference only, without a
            // parent. A group made while another is open does not become its member.
            o.temporary = true;
            group->members.push_back(o.ref);
        }
    }
    return appendObject(doc, std::move(o));
}

// Returns the object opened last, or null when none is open or it has been deleted. Since it uses
// findObject, the object counts as changed.
Object* openTop(HostState& h) {
    if (h.openObjects.empty()) {
        return nullptr;
    }
    return findObject(*h.current, h.openObjects.back());
}

Document* documentByRef(HostState& h, vlRef ref) {
    for (auto& d : h.documents) {
        if (d->ref == ref) {
            return d.get();
        }
    }
    return nullptr;
}

View* viewByRef(Document& doc, vlRef ref) {
    for (View& v : doc.views) {
        if (v.ref == ref) {
            return &v;
        }
    }
    return nullptr;
}

} // namespace spr::vapi2d5
