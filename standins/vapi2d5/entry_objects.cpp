// Entry points of the 2D interface: primitives, containers, temporary groups, placement and editing.
#include "entry.h"
#include "vapi2d5/sheet_picture.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

using namespace spr::vapi2d5;

extern "C" {

// A segment has no object of its own while a hatch is the innermost open object: it joins that
// hatch's boundary, and the answer is the hatch's reference. Otherwise it becomes a Segment object
// that addObject puts where the next object goes, an open macro included.
vlRef VAPI2D5_CALL LineSeg(double x1, double y1, double x2, double y2, int32_t style) {
    HostState& h = enter("LineSeg", x1, y1, x2, y2, style);
    if (h.current == nullptr) {
        return h.refuse("LineSeg: no current document", 0);
    }
    if (Object* top = openTop(h); top != nullptr && top->kind == ObjectKind::Hatch) {
        top->boundary.push_back({x1, y1, x2, y2, style});
        return top->ref;
    }
    Object o;
    o.kind = ObjectKind::Segment;
    o.segment = {x1, y1, x2, y2, style};
    return addObject(h, std::move(o)).ref;
}

// Opens a hatch that stays on the openObjects stack until EndObj. LineSeg calls made in between
// supply its boundary, so a second hatch or a macro cannot begin before it is closed.
vlRef VAPI2D5_CALL Hatch(int32_t style, double angle, double step, double width, double x0, double y0) {
    HostState& h = enter("Hatch", style, angle, step, width, x0, y0);
    if (h.current == nullptr) {
        return h.refuse("Hatch: no current document", 0);
    }
    if (Object* top = openTop(h); top != nullptr && top->kind == ObjectKind::Hatch) {
        return h.refuse("Hatch: a hatch is open already", 0);
    }
    // Written as a negation so that NaN is refused along with 0 and negative steps: NaN > 0.0 is
    // false. Infinity passes that comparison and needs the isfinite test.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(angle)) {
        return h.refuse("Hatch: the step must be a number above 0", 0);
    }
    Object o;
    o.kind = ObjectKind::Hatch;
    o.hatchStyle = style;
    o.hatchAngle = angle;
    o.hatchStep = step;
    o.hatchWidth = width;
    o.hatchX0 = x0;
    o.hatchY0 = y0;
    // Added before it is pushed, so that openTop still answers the enclosing macro and the hatch
    // lands inside it. The reference number is kept rather than the Object&, which a growing
    // object vector would invalidate.
    const vlRef ref = addObject(h, std::move(o)).ref;
    h.openObjects.push_back(ref);
    return ref;
}

// Macros may nest: one begun while another is open is added before it is pushed, and so becomes
// part of the outer one. The type goes to the call log and has no other effect here.
vlRef VAPI2D5_CALL Macro(int32_t type) {
    HostState& h = enter("Macro", type);
    if (h.current == nullptr) {
        return h.refuse("Macro: no current document", 0);
    }
    if (Object* top = openTop(h); top != nullptr && top->kind == ObjectKind::Hatch) {
        return h.refuse("Macro: a hatch is open", 0);
    }
    Object o;
    o.kind = ObjectKind::Macro;
    const vlRef ref = addObject(h, std::move(o)).ref;
    h.openObjects.push_back(ref);
    return ref;
}

// Closes the innermost hatch or macro, so calls must pair up in reverse order of opening.
vlRef VAPI2D5_CALL EndObj(void) {
    HostState& h = enter("EndObj");
    if (h.current == nullptr || h.openObjects.empty()) {
        return h.refuse("EndObj: no hatch or macro is open", 0);
    }
    const vlRef ref = h.openObjects.back();
    // Popped before the boundary check, so that a dropped hatch does not stay open and catch the
    // segments that follow. A macro without children is kept.
    h.openObjects.pop_back();
    const Object* o = h.current->find(ref);
    if (o != nullptr && o->kind == ObjectKind::Hatch && o->boundary.empty()) {
        deleteObject(*h.current, ref);
        return h.refuse("EndObj: a hatch without boundary was dropped", 0);
    }
    return ref;
}

// Groups nest on their own stack, apart from hatches and macros.
vlRef VAPI2D5_CALL NewGroup(int32_t type) {
    HostState& h = enter("NewGroup", type);
    if (h.current == nullptr) {
        return h.refuse("NewGroup: no current document", 0);
    }
    Object o;
    o.kind = ObjectKind::Group;
    o.temporary = true;
    o.ref = h.newRef();
    o.view = h.current->currentView;
    // Goes through appendObject, not addObject, so that the group itself does not become a child
    // of an open macro or a member of a group already collecting. That is why reference and view
    // are filled in by hand above.
    h.openGroups.push_back(appendObject(*h.current, std::move(o)).ref);
    return h.openGroups.back();
}

// Ends the collecting only. The group stays in the document under its reference, ready for
// Placement, StoreTmpGroup or ClearGroup.
vlRef VAPI2D5_CALL EndGroup(void) {
    HostState& h = enter("EndGroup");
    if (h.openGroups.empty()) {
        return h.refuse("EndGroup: no group is open", 0);
    }
    const vlRef ref = h.openGroups.back();
    h.openGroups.pop_back();
    return ref;
}

int32_t VAPI2D5_CALL Placement(const VlPlacementRequest* request, double* x, double* y, double* angle,
                               VlPhantom* phantom) {
    PlacementQuery query;
    if (request != nullptr && request->prompt != nullptr) {
        query.prompt = request->prompt;
    }
    // The separate angle argument wins over the phantom's own field. The fields are copied as
    // bytes, which asks no alignment of the caller's pointers.
    if (angle != nullptr) {
        std::memcpy(&query.angle, angle, sizeof(double));
    } else if (phantom != nullptr) {
        std::memcpy(&query.angle, reinterpret_cast<const char*>(phantom) + offsetof(VlPhantom, angle),
                    sizeof(double));
    }
    if (phantom != nullptr) {
        std::memcpy(&query.group, reinterpret_cast<const char*>(phantom) + offsetof(VlPhantom, group),
                    sizeof(vlRef));
    }
    HostState& h = enter("Placement", query.prompt.c_str(), Bytes{phantom, sizeof(VlPhantom)});
    if (h.current == nullptr || x == nullptr || y == nullptr) {
        return h.refuse("Placement: no current document or no place for the answer", VL_CANCELLED);
    }
    // Kept before an answer is sought, so a cancelled placement shows up in placementQueries()
    // too.
    h.queries.push_back(query);
    std::optional<PlacementAnswer> answer;
    // A provider takes precedence and leaves the queue untouched. A queue entry may itself be
    // empty, which is a queued cancel; an exhausted queue cancels as well.
    if (h.placementProvider) {
        answer = h.placementProvider(query);
    } else if (!h.placementQueue.empty()) {
        answer = h.placementQueue.front();
        h.placementQueue.pop_front();
    }
    // On a cancel the caller's x, y, angle and phantom keep their values.
    if (!answer) {
        return VL_CANCELLED;
    }
    // The answer is a point of the sheet; the objects being placed live in the current view.
    const Point p = sheetToView(*h.current, h.current->currentView, {answer->x, answer->y});
    // An answer without an angle returns the one shown: with 30 passed in, 30 is written back,
    // while an answer carrying 90 gives 90. Angle and phantom both receive it.
    const double chosen = answer->angle.value_or(query.angle);
    *x = p.x;
    *y = p.y;
    if (angle != nullptr) {
        std::memcpy(angle, &chosen, sizeof(double));
    }
    if (phantom != nullptr) {
        std::memcpy(reinterpret_cast<char*>(phantom) + offsetof(VlPhantom, angle), &chosen, sizeof(double));
    }
    return VL_PLACED;
}

int32_t VAPI2D5_CALL MoveObj(vlRef ref, double dx, double dy) {
    HostState& h = enter("MoveObj", ref, dx, dy);
    if (h.current == nullptr || h.current->find(ref) == nullptr) {
        return h.refuse("MoveObj: unknown reference", 0);
    }
    moveObject(*h.current, ref, dx, dy);
    return 1;
}

int32_t VAPI2D5_CALL RotateObj(vlRef ref, double x, double y, double angle) {
    HostState& h = enter("RotateObj", ref, x, y, angle);
    if (h.current == nullptr || h.current->find(ref) == nullptr) {
        return h.refuse("RotateObj: unknown reference", 0);
    }
    rotateObject(*h.current, ref, {x, y}, angle);
    return 1;
}

// Sets a flag on the object and nothing else. The mutable findObject marks the document as
// changed, so no separate mark is needed.
int32_t VAPI2D5_CALL KeepReference(vlRef ref) {
    HostState& h = enter("KeepReference", ref);
    Object* o = h.current != nullptr ? findObject(*h.current, ref) : nullptr;
    if (o == nullptr) {
        return h.refuse("KeepReference: unknown reference", 0);
    }
    o->kept = true;
    return 1;
}

// Turns the group's contents into lasting objects and answers the reference of a new PlacedSet,
// not of the group. The group keeps its member list, and a later ClearGroup empties it without
// deleting what was stored.
int32_t VAPI2D5_CALL StoreTmpGroup(vlRef group) {
    HostState& h = enter("StoreTmpGroup", group);
    Object* g = h.current != nullptr ? findObject(*h.current, group) : nullptr;
    if (g == nullptr || g->kind != ObjectKind::Group) {
        return h.refuse("StoreTmpGroup: not a temporary group", 0);
    }
    const std::vector<vlRef> members = g->members;
    std::vector<vlRef> stack = members;
    // Walks down through nested macros, since each object carries its own temporary flag. For a
    // macro holding a segment and another macro, all three are cleared, then the children of the
    // inner one.
    while (!stack.empty()) {
        Object* o = findObject(*h.current, stack.back());
        stack.pop_back();
        if (o != nullptr) {
            o->temporary = false;
            stack.insert(stack.end(), o->children.begin(), o->children.end());
        }
    }
    Object set;
    set.kind = ObjectKind::PlacedSet;
    set.ref = h.newRef();
    set.view = g->view;
    set.members = members;
    // Comes last because appending can move the objects and leave g dangling.
    return appendObject(*h.current, std::move(set)).ref;
}

int32_t VAPI2D5_CALL ClearGroup(vlRef group) {
    HostState& h = enter("ClearGroup", group);
    Object* g = h.current != nullptr ? findObject(*h.current, group) : nullptr;
    if (g == nullptr || g->kind != ObjectKind::Group) {
        return h.refuse("ClearGroup: not a temporary group", 0);
    }
    // The list is taken out of the group first: deleteObject makes the lists that named an object
    // forget it, which would otherwise alter the vector being looped over.
    const std::vector<vlRef> members = std::exchange(g->members, {});
    for (vlRef m : members) {
        // Objects that were never stored have nowhere left to be.
        if (const Object* o = h.current->find(m); o != nullptr && o->temporary) {
            deleteObject(*h.current, m);
        }
    }
    return 1;
}

int32_t VAPI2D5_CALL DeleteObj(vlRef ref) {
    HostState& h = enter("DeleteObj", ref);
    if (h.current == nullptr || ref == 0) {
        return h.refuse("DeleteObj: unknown reference", 0);
    }
    Document& doc = *h.current;
    // Requirements, title block, roughness and specification objects live outside doc.objects, so
    // each is compared here before find is asked. References come from one counter, so a number
    // cannot match two of them.
    if (doc.requirements && doc.requirements->ref == ref) {
        doc.requirements.reset();
        doc.changes.all();
        // Without this the host would still count a text as open, and the next OpenStamp or
        // OpenTechnicalDemand would be refused.
        h.requirementsOpen = false;
        return 1;
    }
    if (doc.titleBlock && doc.titleBlock->ref == ref) {
        doc.titleBlock.reset();
        doc.changes.all();
        h.stampOpen = false;
        return 1;
    }
    if (doc.roughness && doc.roughness->ref == ref) {
        doc.roughness.reset();
        doc.changes.all();
        return 1;
    }
    const auto spc = std::find_if(doc.specification.begin(), doc.specification.end(),
                                  [ref](const SpcObject& s) { return s.ref == ref; });
    if (spc != doc.specification.end()) {
        doc.specification.erase(spc);
        doc.changes.undrawn();
        return 1;
    }
    if (doc.find(ref) == nullptr) {
        return h.refuse("DeleteObj: unknown reference", 0);
    }
    deleteObject(doc, ref);
    // Takes the reference off both stacks, so that later drawing calls are not directed into a
    // deleted hatch, macro or group.
    std::erase(h.openObjects, ref);
    std::erase(h.openGroups, ref);
    return 1;
}

int32_t VAPI2D5_CALL EnableTaskAccess(int32_t enable) {
    HostState& h = enter("EnableTaskAccess", enable);
    h.taskAccess = enable != 0;
    return 1;
}

// Withdraws task access. The 0 is its regular answer here, and no refusal reason is set.
int32_t VAPI2D5_CALL ResultNULL(void) {
    HostState& h = enter("ResultNULL");
    h.taskAccess = false;
    return 0;
}

} // extern "C"
