// Edits of a document's objects shared by the interface calls and the control side: moving and
// turning an object with what it holds, deleting it, finding the placed set that holds it.
#include "host_state.h"

#include <algorithm>

namespace spr::vapi2d5 {

namespace {

// Both ends are computed before the segment is overwritten, and the style is carried over.
void rotateSegment(Segment& s, Point c, double a) {
    const Point p1 = rotateAbout({s.x1, s.y1}, c, a);
    const Point p2 = rotateAbout({s.x2, s.y2}, c, a);
    s = {p1.x, p1.y, p2.x, p2.y, s.style};
}

// Searches the lists of all live groups, placed sets and macros, and reports a change for just
// those that lost an entry. std::erase takes out repeated entries as well.
void forgetMember(Document& doc, vlRef ref) {
    for (Object& o : doc.objects) {
        if (o.deleted) {
            continue;
        }
        std::size_t erased = 0;
        if (o.kind == ObjectKind::Group || o.kind == ObjectKind::PlacedSet) {
            erased = std::erase(o.members, ref);
        } else if (o.kind == ObjectKind::Macro) {
            erased = std::erase(o.children, ref);
        }
        if (erased != 0) {
            objectChanged(doc, o);
        }
    }
}

// Sets the flag on the object and, through the recursion, on everything below it: for a group 5
// with members 7 and 8 all three are marked. The objects stay in the document and the lists of the
// deleted ones keep their entries.
void markDeleted(Document& doc, vlRef ref) {
    Object* o = findObject(doc, ref);
    if (o == nullptr) {
        return;
    }
    o->deleted = true;
    const std::vector<vlRef> inner = o->kind == ObjectKind::Macro ? o->children : o->members;
    for (vlRef r : inner) {
        markDeleted(doc, r);
    }
}

} // namespace

void moveObject(Document& doc, vlRef ref, double dx, double dy) {
    Object* o = findObject(doc, ref);
    if (o == nullptr) {
        return;
    }
    switch (o->kind) {
    case ObjectKind::Segment:
        o->segment.x1 += dx;
        o->segment.y1 += dy;
        o->segment.x2 += dx;
        o->segment.y2 += dy;
        break;
    case ObjectKind::Hatch:
        for (Segment& s : o->boundary) {
            s.x1 += dx;
            s.y1 += dy;
            s.x2 += dx;
            s.y2 += dy;
        }
        o->hatchX0 += dx;
        o->hatchY0 += dy;
        break;
    case ObjectKind::Macro:
        // The children are stored relative to the frame, so moving it moves them all; shifting
        // them as well would move them twice.
        o->frame.x += dx;
        o->frame.y += dy;
        break;
    case ObjectKind::Dimension:
        // The offset dx, dy of the record is relative to the measured points and stays as it is.
        o->dimension.x1 += dx;
        o->dimension.y1 += dy;
        o->dimension.x2 += dx;
        o->dimension.y2 += dy;
        break;
    case ObjectKind::Group:
    case ObjectKind::PlacedSet: {
        const std::vector<vlRef> members = o->members;
        // Each entry is moved once, so an object listed twice below the same group would travel
        // twice the distance.
        for (vlRef m : members) {
            moveObject(doc, m, dx, dy);
        }
        break;
    }
    }
}

// The angle is in degrees, like the stored hatch and frame angles it is added to. Those sums are
// not brought back into one turn: 350 and 20 give 370.
void rotateObject(Document& doc, vlRef ref, Point c, double a) {
    Object* o = findObject(doc, ref);
    if (o == nullptr) {
        return;
    }
    switch (o->kind) {
    case ObjectKind::Segment:
        rotateSegment(o->segment, c, a);
        break;
    case ObjectKind::Hatch: {
        for (Segment& s : o->boundary) {
            rotateSegment(s, c, a);
        }
        const Point origin = rotateAbout({o->hatchX0, o->hatchY0}, c, a);
        o->hatchX0 = origin.x;
        o->hatchY0 = origin.y;
        o->hatchAngle += a;
        break;
    }
    case ObjectKind::Macro: {
        const Point origin = rotateAbout({o->frame.x, o->frame.y}, c, a);
        o->frame = {origin.x, origin.y, o->frame.angle + a};
        break;
    }
    case ObjectKind::Dimension: {
        VlDimensionRecord& r = o->dimension;
        const Point p1 = rotateAbout({r.x1, r.y1}, c, a);
        const Point p2 = rotateAbout({r.x2, r.y2}, c, a);
        // The offset is a direction with a length, not a place, so it turns about the origin;
        // turning it about c would add a shift.
        const Point off = rotateAbout({r.dx, r.dy}, {0.0, 0.0}, a);
        r.x1 = p1.x;
        r.y1 = p1.y;
        r.x2 = p2.x;
        r.y2 = p2.y;
        r.dx = off.x;
        r.dy = off.y;
        o->dimensionAngle += a;
        break;
    }
    case ObjectKind::Group:
    case ObjectKind::PlacedSet: {
        const std::vector<vlRef> members = o->members;
        for (vlRef m : members) {
            rotateObject(doc, m, c, a);
        }
        break;
    }
    }
}

// Deletes an object with what it holds; the lists that named it forget it (those of its own
// children go with them).
void deleteObject(Document& doc, vlRef ref) {
    const Object* o = doc.find(ref);
    if (o == nullptr) {
        return;
    }
    const bool container = o->kind == ObjectKind::Group || o->kind == ObjectKind::PlacedSet;
    markDeleted(doc, ref);
    if (!container) {
        forgetMember(doc, ref);
    }
}

// The placed set that holds an object, 0 when none.
vlRef placedSetOf(const Document& doc, vlRef ref) {
    for (const Object& o : doc.objects) {
        if (!o.deleted && o.kind == ObjectKind::PlacedSet &&
            std::find(o.members.begin(), o.members.end(), ref) != o.members.end()) {
            return o.ref;
        }
    }
    return 0;
}

} // namespace spr::vapi2d5
