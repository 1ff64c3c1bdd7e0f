// The host's 2D interface calls, acting on the stand-in's current drawing document.
#include "host_state.h"
#include "vapi2d5/sheet_picture.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace spr::vapi2d5;

namespace {

// A pointer with its length, so that the arg overloads can tell a raw memory block from a text or
// a number when a call is logged.
struct Bytes {
    const void* p;
    std::size_t n;
};

// One overload for each kind of argument. enter() picks among them by static type, so an argument
// of a new type needs an overload here or a conversion that is not ambiguous.
void arg(CallLog& log, std::int32_t v) {
    log.integer(v);
}
void arg(CallLog& log, double v) {
    log.real(v);
}
void arg(CallLog& log, const char* v) {
    log.text(v);
}
void arg(CallLog& log, Bytes v) {
    log.bytes(v.p, v.n);
}

// Starts a call: records it and forgets the previous refusal.
template <typename... Args> HostState& enter(const char* name, Args... args) {
    // Clearing the refusal first means that a refusal text found after a call belongs to that
    // call. The arguments are logged in the order they are passed, before the caller checks them,
    // so refused calls are in the log as well.
    HostState& h = host();
    h.refusal.clear();
    h.log.begin(name);
    (arg(h.log, args), ...);
    return h;
}

// For fixed-size character fields of host records, which may be filled to the last byte without a
// terminator. The text ends at the first zero byte or at the capacity, whichever comes first.
std::string boundedText(const char* p, std::size_t capacity) {
    return std::string(p, strnlen(p, capacity));
}

// Adds an object where the next object goes: into the open macro, else into the current view and,
// while a temporary group collects, into that group.
Object& addObject(HostState& h, Object o) {
    // Needs a current document, which callers check beforehand. The object gets its reference
    // here, so a value set by the caller would be overwritten.
    Document& doc = *h.current;
    o.ref = h.newRef();
    o.view = doc.currentView;
    vlRef macro = 0;
    // Searches from the innermost open object outwards and takes the first macro, passing over an
    // open hatch. With macro 5 open and macro 8 open inside it, the new object goes into 8.
    for (auto it = h.openObjects.rbegin(); it != h.openObjects.rend(); ++it) {
        const Object* open = findObject(doc, *it);
        if (open != nullptr && open->kind == ObjectKind::Macro) {
            macro = open->ref;
            break;
        }
    }
    // An open macro takes precedence over an open group. The child takes over the macro's view and
    // temporary flag, even if another view has become current since, and is not listed in the
    // group itself; the group reaches it through the macro's children.
    if (macro != 0) {
        Object* parent = findObject(doc, macro);
        o.parent = macro;
        o.view = parent->view;
        o.temporary = parent->temporary;
        parent->children.push_back(o.ref);
    } else if (!h.openGroups.empty() && o.kind != ObjectKind::Group) {
        if (Object* group = findObject(doc, h.openGroups.back())) {
            o.temporary = true;
            group->members.push_back(o.ref);
        }
    }
    // The pointers to the parent or group have been used up by now, so it does not matter whether
    // this insertion moves the stored objects. Callers likewise take only the reference number
    // from the result.
    doc.objects.push_back(std::move(o));
    return doc.objects.back();
}

// The innermost open hatch or macro, or null when none is open. It dereferences h.current without
// a check, so callers test for a current document first.
Object* openTop(HostState& h) {
    if (h.openObjects.empty()) {
        return nullptr;
    }
    return findObject(*h.current, h.openObjects.back());
}

// Searches all documents, not just the current one, so a document's record can be read and written
// while another document is current.
Document* documentByRef(HostState& h, vlRef ref) {
    for (auto& d : h.documents) {
        if (d->ref == ref) {
            return d.get();
        }
    }
    return nullptr;
}

// Null when no view of this document has the reference; callers use that to tell views from
// objects.
View* viewByRef(Document& doc, vlRef ref) {
    for (View& v : doc.views) {
        if (v.ref == ref) {
            return &v;
        }
    }
    return nullptr;
}

// Copies as much as fits and returns the number of bytes copied: 100 bytes available and a size of
// 40 give 40. The size must be positive, since a negative one would turn into a huge unsigned
// number; callers refuse it before coming here.
int32_t copyOut(const void* from, std::size_t available, void* to, int32_t size) {
    const std::size_t n = std::min(available, static_cast<std::size_t>(size));
    std::memcpy(to, from, n);
    return static_cast<int32_t>(n);
}

// The largest block in bytes accepted for a parameter, a macro record or a binary array item; the
// limit itself is still accepted.
constexpr int32_t kMaxItemSize = 65536;

} // namespace

extern "C" {

vlRef VAPI2D5_CALL PascalCreateDocument(const VlDocumentRecord* document) {
    HostState& h = enter("PascalCreateDocument", Bytes{document, sizeof(VlDocumentRecord)});
    if (document == nullptr) {
        return h.refuse("PascalCreateDocument: no document record", 0);
    }
    // The document lives on the heap behind a unique_ptr, so h.current stays valid when the list
    // of documents grows.
    auto doc = std::make_unique<Document>();
    doc->ref = h.newRef();
    std::memcpy(&doc->record, document, sizeof(VlDocumentRecord));
    h.documents.push_back(std::move(doc));
    h.current = h.documents.back().get();
    // The open hatches, macros and groups are references into the previous document, and left in
    // place they would be looked up in the new one.
    h.openObjects.clear();
    h.openGroups.clear();
    return h.current->ref;
}

// Nothing is zoomed; the answer tells only whether there is a current document.
int32_t VAPI2D5_CALL vlZoomPrevNextOrAll(int32_t mode) {
    HostState& h = enter("vlZoomPrevNextOrAll", mode);
    return h.current != nullptr ? 1 : 0;
}

// Without a current document the answer is 0 but no refusal is set, so asking is not an error. The
// kind is logged and has no influence on the result.
vlRef VAPI2D5_CALL vlGetCurrentDocument(int32_t kind) {
    HostState& h = enter("vlGetCurrentDocument", kind);
    return h.current != nullptr ? h.current->ref : 0;
}

uintptr_t VAPI2D5_CALL GetHWindow(void) {
    return enter("GetHWindow").hostWindow;
}

vlRef VAPI2D5_CALL CreateSheetView(const VlViewRecord* view, int32_t* viewNumber) {
    HostState& h = enter("CreateSheetView", Bytes{view, sizeof(VlViewRecord)});
    if (h.current == nullptr) {
        return h.refuse("CreateSheetView: no current document", 0);
    }
    // Written as a negated comparison so that NaN is refused too, because every comparison with
    // NaN is false. Infinity passes that test and is caught by isfinite.
    if (view == nullptr || !(view->scale > 0.0) || !std::isfinite(view->scale)) {
        return h.refuse("CreateSheetView: the view scale must be a number above 0", 0);
    }
    View v;
    v.ref = h.newRef();
    // Numbers count from 1 within the document: the third view gets 2 + 1 = 3.
    v.number = static_cast<int32_t>(h.current->views.size()) + 1;
    std::memcpy(&v.record, view, sizeof(VlViewRecord));
    v.name = boundedText(view->name, sizeof view->name);
    h.current->views.push_back(v);
    // The new view becomes current at once, so objects added from now on outside a macro belong to
    // it.
    h.current->currentView = v.ref;
    if (viewNumber != nullptr) {
        *viewNumber = v.number;
    }
    return v.ref;
}

int32_t VAPI2D5_CALL SetObjParam(vlRef ref, const void* buffer, int32_t size, int32_t kind) {
    // The log gets the block with its length, taking a negative size as 0, because the size is
    // checked only after the call has been recorded.
    HostState& h = enter("SetObjParam", ref,
                         Bytes{buffer, buffer ? static_cast<std::size_t>(std::max(size, 0)) : 0}, size, kind);
    if (buffer == nullptr || size <= 0 || size > kMaxItemSize) {
        return h.refuse("SetObjParam: no parameter or a size out of range", 0);
    }
    // Handled before the check for a current document, since the reference itself names the
    // document.
    if (kind == VL_PARAM_DOCUMENT) {
        Document* doc = documentByRef(h, ref);
        if (doc == nullptr) {
            return h.refuse("SetObjParam: kind -3 needs a document reference", 0);
        }
        // A block shorter than the record replaces only its first bytes and leaves the rest as it
        // was; anything beyond the record's length is ignored.
        std::memcpy(&doc->record, buffer, std::min<std::size_t>(size, sizeof(VlDocumentRecord)));
        return 1;
    }
    if (h.current == nullptr) {
        return h.refuse("SetObjParam: no current document", 0);
    }
    Document& doc = *h.current;
    View* view = viewByRef(doc, ref);
    // For a view this kind is a plain 32-bit number kept in the view itself, where GetObjParam
    // looks for it. Bytes after the first four are ignored.
    if (view != nullptr && kind == VL_PARAM_VIEW_KIND && size >= 4) {
        int32_t value = 0;
        std::memcpy(&value, buffer, 4);
        view->kindParam = value;
        return 1;
    }
    // The remaining parameters may belong to a view, an object or the current document itself;
    // anything else is refused, so no parameter is stored under a reference that names nothing.
    if (view == nullptr && findObject(doc, ref) == nullptr && ref != doc.ref) {
        return h.refuse("SetObjParam: unknown reference", 0);
    }
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    // Stored as raw bytes under the pair of reference and kind. Setting the same pair again
    // replaces the whole block, including its length.
    doc.params[{ref, kind}] = std::vector<std::uint8_t>(p, p + size);
    return 1;
}

// The counterpart of SetObjParam with the same three places to look: the document record, the
// view's own number and the stored blocks. The result is the number of bytes copied, and 0 means
// refused. A buffer that is too small gets the beginning of the value without an error.
int32_t VAPI2D5_CALL GetObjParam(vlRef ref, void* buffer, int32_t size, int32_t kind) {
    HostState& h = enter("GetObjParam", ref, size, kind);
    if (buffer == nullptr || size <= 0) {
        return h.refuse("GetObjParam: no buffer", 0);
    }
    if (kind == VL_PARAM_DOCUMENT) {
        Document* doc = documentByRef(h, ref);
        if (doc == nullptr) {
            return h.refuse("GetObjParam: kind -3 needs a document reference", 0);
        }
        return copyOut(&doc->record, sizeof(VlDocumentRecord), buffer, size);
    }
    if (h.current == nullptr) {
        return h.refuse("GetObjParam: no current document", 0);
    }
    Document& doc = *h.current;
    if (View* view = viewByRef(doc, ref); view != nullptr && kind == VL_PARAM_VIEW_KIND) {
        // A number that was never set is told apart from a stored 0, which is returned as a normal
        // value.
        if (!view->kindParam) {
            return h.refuse("GetObjParam: the view has no parameter of kind 123", 0);
        }
        const int32_t value = *view->kindParam;
        return copyOut(&value, 4, buffer, size);
    }
    auto it = doc.params.find({ref, kind});
    if (it == doc.params.end()) {
        return h.refuse("GetObjParam: no such parameter", 0);
    }
    return copyOut(it->second.data(), it->second.size(), buffer, size);
}

vlRef VAPI2D5_CALL GetReferenceDocumentPart(int32_t part) {
    HostState& h = enter("GetReferenceDocumentPart", part);
    if (h.current == nullptr) {
        return 0;
    }
    Document& doc = *h.current;
    // The requirements have a reference once they have been opened for the first time. Before that
    // the answer is 0, without a refusal.
    if (part == VL_PART_REQUIREMENTS) {
        return doc.requirements ? doc.requirements->ref : 0;
    }
    // Gives an answer only during an edit session whose macro still exists in the current
    // document. If the macro belongs to a placed set, the set's reference is returned, so that the
    // caller gets hold of the whole placed group and not just one member.
    if (part == VL_PART_EDITED_OBJECT && h.editing && h.editMacro != 0 && doc.find(h.editMacro) != nullptr) {
        const vlRef set = placedSetOf(doc, h.editMacro);
        return set != 0 ? set : h.editMacro;
    }
    return 0;
}

int32_t VAPI2D5_CALL EditMacroMode(void) {
    return enter("EditMacroMode").editing ? 1 : 0;
}

int32_t VAPI2D5_CALL GetMacroParam(vlRef macro, void* buffer, int32_t size) {
    HostState& h = enter("GetMacroParam", macro, size);
    if (buffer == nullptr || size <= 0) {
        return h.refuse("GetMacroParam: no buffer", 0);
    }
    const std::vector<std::uint8_t>* record = nullptr;
    // Reference 0 means the macro the host started the module on. Its record comes from the edit
    // session, so this path works without a current document.
    if (macro == 0) {
        if (!h.editing) {
            return h.refuse("GetMacroParam: the host runs the module on no macro", 0);
        }
        record = &h.editRecord;
    } else {
        const Object* o = h.current != nullptr ? h.current->find(macro) : nullptr;
        if (o == nullptr || o->kind != ObjectKind::Macro) {
            return h.refuse("GetMacroParam: not a macro object", 0);
        }
        record = &o->record;
    }
    // An empty record is refused, so a successful call returns at least one byte.
    if (record->empty()) {
        return h.refuse("GetMacroParam: the macro holds no record", 0);
    }
    return copyOut(record->data(), record->size(), buffer, size);
}

int32_t VAPI2D5_CALL SetMacroParam(vlRef macro, const void* buffer, int32_t size, int32_t option1,
                                   int32_t option2, int32_t option3) {
    HostState& h =
        enter("SetMacroParam", macro, Bytes{buffer, buffer ? static_cast<std::size_t>(std::max(size, 0)) : 0},
              size, option1, option2, option3);
    if (buffer == nullptr || size <= 0 || size > kMaxItemSize) {
        return h.refuse("SetMacroParam: no record or a size out of range", 0);
    }
    // Reference 0 aims at the macro being edited. The record is written to that macro object,
    // whereas GetMacroParam with 0 reads the copy held by the edit session.
    const vlRef target = macro != 0 ? macro : h.editMacro;
    Object* o = h.current != nullptr ? findObject(*h.current, target) : nullptr;
    if (o == nullptr || o->kind != ObjectKind::Macro) {
        return h.refuse("SetMacroParam: not a macro object", 0);
    }
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    // Replaces the whole record; nothing of a longer earlier one remains.
    o->record.assign(p, p + size);
    return 1;
}

vlRef VAPI2D5_CALL LineSeg(double x1, double y1, double x2, double y2, int32_t style) {
    HostState& h = enter("LineSeg", x1, y1, x2, y2, style);
    if (h.current == nullptr) {
        return h.refuse("LineSeg: no current document", 0);
    }
    // While a hatch is the innermost open object, segments become its boundary instead of objects
    // of their own, and the caller gets the hatch's reference back.
    if (Object* top = openTop(h); top != nullptr && top->kind == ObjectKind::Hatch) {
        top->boundary.push_back({x1, y1, x2, y2, style});
        return top->ref;
    }
    Object o;
    o.kind = ObjectKind::Segment;
    o.segment = {x1, y1, x2, y2, style};
    return addObject(h, std::move(o)).ref;
}

vlRef VAPI2D5_CALL Hatch(int32_t style, double angle, double step, double width, double x0, double y0) {
    HostState& h = enter("Hatch", style, angle, step, width, x0, y0);
    if (h.current == nullptr) {
        return h.refuse("Hatch: no current document", 0);
    }
    // Hatches do not nest, and Macro() refuses to start inside one. So the stack of open objects
    // holds macros with at most one hatch, on top.
    if (Object* top = openTop(h); top != nullptr && top->kind == ObjectKind::Hatch) {
        return h.refuse("Hatch: a hatch is open already", 0);
    }
    // The negated comparison refuses NaN as well as zero and negative steps. Only step and angle
    // are checked; width and origin are stored as given.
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
    const vlRef ref = addObject(h, std::move(o)).ref;
    // Left open so that the following LineSeg calls reach it; EndObj closes it.
    h.openObjects.push_back(ref);
    return ref;
}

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
    // Stays open until EndObj, and everything added meanwhile becomes its child. Macros may nest,
    // and a macro opened inside another becomes a child of that one.
    h.openObjects.push_back(ref);
    return ref;
}

vlRef VAPI2D5_CALL EndObj(void) {
    HostState& h = enter("EndObj");
    if (h.current == nullptr || h.openObjects.empty()) {
        return h.refuse("EndObj: no hatch or macro is open", 0);
    }
    const vlRef ref = h.openObjects.back();
    // The object is closed before it is examined, so the stack moves on even when the hatch is
    // dropped and the call reports 0.
    h.openObjects.pop_back();
    const Object* o = h.current->find(ref);
    // A hatch needs at least one boundary segment to stay in the document. An empty macro is kept.
    if (o != nullptr && o->kind == ObjectKind::Hatch && o->boundary.empty()) {
        deleteObject(*h.current, ref);
        return h.refuse("EndObj: a hatch without boundary was dropped", 0);
    }
    return ref;
}

vlRef VAPI2D5_CALL NewGroup(int32_t type) {
    HostState& h = enter("NewGroup", type);
    if (h.current == nullptr) {
        return h.refuse("NewGroup: no current document", 0);
    }
    // Does not go through addObject, because a group belongs neither to an open macro nor to an
    // outer group. With two groups open, only the inner one collects new objects.
    Object o;
    o.kind = ObjectKind::Group;
    o.temporary = true;
    o.ref = h.newRef();
    o.view = h.current->currentView;
    h.current->objects.push_back(std::move(o));
    h.openGroups.push_back(h.current->objects.back().ref);
    return h.openGroups.back();
}

vlRef VAPI2D5_CALL EndGroup(void) {
    HostState& h = enter("EndGroup");
    if (h.openGroups.empty()) {
        return h.refuse("EndGroup: no group is open", 0);
    }
    // Only stops the collecting. The group stays in the document with its members, ready to be
    // placed, stored or cleared by its reference.
    const vlRef ref = h.openGroups.back();
    h.openGroups.pop_back();
    return ref;
}

int32_t VAPI2D5_CALL Placement(const VlPlacementRequest* request, double* x, double* y, double* angle,
                               VlPhantom* phantom) {
    // The query is filled before enter() is called, because the log entry uses the prompt from it.
    PlacementQuery query;
    if (request != nullptr && request->prompt != nullptr) {
        query.prompt = request->prompt;
    }
    // The starting angle comes from the separate argument if there is one, otherwise from the
    // phantom. Bytes are copied at the field's offset, so neither pointer has to be aligned for a
    // double.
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
    // The query is kept even if no answer follows, so a cancelled placement can be seen there too.
    h.queries.push_back(query);
    std::optional<PlacementAnswer> answer;
    // A provider takes precedence, and the queue is then left untouched. Without a provider, each
    // call uses up one queued answer.
    if (h.placementProvider) {
        answer = h.placementProvider(query);
    } else if (!h.placementQueue.empty()) {
        answer = h.placementQueue.front();
        h.placementQueue.pop_front();
    }
    // No answer counts as the user cancelling: no refusal is set, and the caller's point, angle
    // and phantom stay unchanged.
    if (!answer) {
        return VL_CANCELLED;
    }
    // The answer is a point of the sheet; the objects being placed live in the current view.
    const Point p = sheetToView(*h.current, h.current->currentView, {answer->x, answer->y});
    // An answer without an angle keeps the angle the caller started with.
    const double chosen = answer->angle.value_or(query.angle);
    *x = p.x;
    *y = p.y;
    // The angle goes back through both places that were supplied, so the argument and the phantom
    // agree afterwards even if they differed on entry.
    if (angle != nullptr) {
        std::memcpy(angle, &chosen, sizeof(double));
    }
    if (phantom != nullptr) {
        std::memcpy(reinterpret_cast<char*>(phantom) + offsetof(VlPhantom, angle), &chosen, sizeof(double));
    }
    return VL_PLACED;
}

// Moves objects of the current document only; a reference from another document is refused as
// unknown.
int32_t VAPI2D5_CALL MoveObj(vlRef ref, double dx, double dy) {
    HostState& h = enter("MoveObj", ref, dx, dy);
    if (h.current == nullptr || h.current->find(ref) == nullptr) {
        return h.refuse("MoveObj: unknown reference", 0);
    }
    moveObject(*h.current, ref, dx, dy);
    return 1;
}

// The point is the centre of rotation, passed on with the angle as received.
int32_t VAPI2D5_CALL RotateObj(vlRef ref, double x, double y, double angle) {
    HostState& h = enter("RotateObj", ref, x, y, angle);
    if (h.current == nullptr || h.current->find(ref) == nullptr) {
        return h.refuse("RotateObj: unknown reference", 0);
    }
    rotateObject(*h.current, ref, {x, y}, angle);
    return 1;
}

int32_t VAPI2D5_CALL KeepReference(vlRef ref) {
    HostState& h = enter("KeepReference", ref);
    Object* o = h.current != nullptr ? findObject(*h.current, ref) : nullptr;
    if (o == nullptr) {
        return h.refuse("KeepReference: unknown reference", 0);
    }
    // Only sets a mark on the object; calling it again changes nothing.
    o->kept = true;
    return 1;
}

int32_t VAPI2D5_CALL StoreTmpGroup(vlRef group) {
    HostState& h = enter("StoreTmpGroup", group);
    Object* g = h.current != nullptr ? findObject(*h.current, group) : nullptr;
    if (g == nullptr || g->kind != ObjectKind::Group) {
        return h.refuse("StoreTmpGroup: not a temporary group", 0);
    }
    // Turns the group's objects into lasting ones and records them as a placed set. The group
    // keeps its own member list, so a ClearGroup that follows finds the members no longer
    // temporary and leaves them in the drawing.
    const std::vector<vlRef> members = g->members;
    std::vector<vlRef> stack = members;
    // Walks the members and everything nested in them with a stack instead of recursion. For a
    // group holding macro 5 with children 6 and 7, all three lose the temporary mark, though only
    // 5 is a member. References to deleted objects are skipped.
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
    // The set belongs to the view the group was created in, which need not be the current view. It
    // is read before the set is added, while the pointer to the group is still good.
    set.view = g->view;
    set.members = members;
    h.current->objects.push_back(std::move(set));
    return h.current->objects.back().ref;
}

int32_t VAPI2D5_CALL ClearGroup(vlRef group) {
    HostState& h = enter("ClearGroup", group);
    Object* g = h.current != nullptr ? findObject(*h.current, group) : nullptr;
    if (g == nullptr || g->kind != ObjectKind::Group) {
        return h.refuse("ClearGroup: not a temporary group", 0);
    }
    // The list is taken out of the group first, so the loop does not run over a list that
    // deletions could change. The group itself stays, empty, and clearing it again does nothing.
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
    // Requirements, title block, roughness and specification objects are kept outside the object
    // list, so each is tried before the search there. The first match ends the call.
    if (doc.requirements && doc.requirements->ref == ref) {
        doc.requirements.reset();
        // Closes the text along with it, so that later text lines are refused and another text can
        // be opened.
        h.requirementsOpen = false;
        return 1;
    }
    if (doc.titleBlock && doc.titleBlock->ref == ref) {
        doc.titleBlock.reset();
        h.stampOpen = false;
        return 1;
    }
    if (doc.roughness && doc.roughness->ref == ref) {
        doc.roughness.reset();
        return 1;
    }
    const auto spc = std::find_if(doc.specification.begin(), doc.specification.end(),
                                  [ref](const SpcObject& s) { return s.ref == ref; });
    if (spc != doc.specification.end()) {
        doc.specification.erase(spc);
        return 1;
    }
    if (doc.find(ref) == nullptr) {
        return h.refuse("DeleteObj: unknown reference", 0);
    }
    deleteObject(doc, ref);
    // An object deleted while still open must leave the stacks, or the next EndObj or EndGroup
    // would return a reference that no longer exists.
    std::erase(h.openObjects, ref);
    std::erase(h.openGroups, ref);
    return 1;
}

int32_t VAPI2D5_CALL EnableTaskAccess(int32_t enable) {
    HostState& h = enter("EnableTaskAccess", enable);
    // Any nonzero value switches the access on.
    h.taskAccess = enable != 0;
    return 1;
}

int32_t VAPI2D5_CALL ResultNULL(void) {
    HostState& h = enter("ResultNULL");
    // Has the same effect on the access flag as EnableTaskAccess(0). The returned 0 is the normal
    // result here and not a refusal.
    h.taskAccess = false;
    return 0;
}

vlRef VAPI2D5_CALL SpecRough(int32_t kind, int32_t flag, const char* text) {
    HostState& h = enter("SpecRough", kind, flag, text);
    if (h.current == nullptr) {
        return h.refuse("SpecRough: no current document", 0);
    }
    // A document has one roughness entry. Each call replaces it under a new reference, and the
    // earlier reference is unknown from then on.
    h.current->roughness = Roughness{h.newRef(), kind, flag, text != nullptr ? text : ""};
    return h.current->roughness->ref;
}

vlRef VAPI2D5_CALL LinDimension(const VlDimensionRecord* dimension) {
    HostState& h = enter("LinDimension", Bytes{dimension, sizeof(VlDimensionRecord)});
    if (h.current == nullptr || dimension == nullptr) {
        return h.refuse("LinDimension: no current document or no record", 0);
    }
    if (Object* top = openTop(h); top != nullptr && top->kind == ObjectKind::Hatch) {
        return h.refuse("LinDimension: a hatch is open", 0);
    }
    Object o;
    o.kind = ObjectKind::Dimension;
    // Copied before any field is read, so the checks below work on the copy and need no alignment
    // from the caller's record.
    std::memcpy(&o.dimension, dimension, sizeof(VlDimensionRecord));
    if (o.dimension.direction > 2) {
        return h.refuse("LinDimension: direction must be 0, 1 or 2", 0);
    }
    if (o.dimension.textArray != 0) {
        // Array reference 0 means a dimension without texts of its own. Any other value must name
        // an array created with the kind for texts.
        const HostArray* texts = h.array(o.dimension.textArray);
        if (texts == nullptr || texts->kind != VL_ARRAY_TEXTS) {
            return h.refuse("LinDimension: the text array is not an array of texts", 0);
        }
        // The texts are copied, so adding items to the array later does not change this dimension.
        o.texts = texts->items;
    }
    return addObject(h, std::move(o)).ref;
}

vlRef VAPI2D5_CALL CreateArray(int32_t kind, int32_t attributes) {
    HostState& h = enter("CreateArray", kind, attributes);
    // Arrays belong to the host and not to a document, so they can be created before any document
    // exists and stay usable when another one becomes current.
    h.arrays.push_back({h.newRef(), kind, {}});
    return h.arrays.back().ref;
}

int32_t VAPI2D5_CALL AddArrayItem(vlRef array, int32_t index, const void* item, int32_t size) {
    // The array is looked up before the call is logged, because its kind decides how many bytes
    // the item has.
    HostState& h = host();
    HostArray* a = h.array(array);
    const bool isText = a != nullptr && a->kind == VL_ARRAY_TEXTS;
    // A text is measured up to its terminator and the size argument is ignored. For other kinds
    // the size counts, capped so that an oversized item is not read beyond the limit for the log
    // before it is refused.
    const std::size_t n = item == nullptr ? 0
                          : isText        ? std::strlen(static_cast<const char*>(item))
                          : size > 0      ? static_cast<std::size_t>(std::min(size, kMaxItemSize))
                                          : 0;
    enter("AddArrayItem", array, index, Bytes{item, n}, size);
    if (a == nullptr) {
        return h.refuse("AddArrayItem: unknown array", 0);
    }
    if (item == nullptr || (!isText && (size <= 0 || size > kMaxItemSize))) {
        return h.refuse("AddArrayItem: no item or a size out of range", 0);
    }
    std::string value(static_cast<const char*>(item), n);
    // An index that is negative or past the end appends, any other inserts before that item. With
    // three items, index 1 moves two of them back and index 3 appends; both return the new count,
    // 4.
    if (index < 0 || static_cast<std::size_t>(index) >= a->items.size()) {
        a->items.push_back(std::move(value));
    } else {
        a->items.insert(a->items.begin() + index, std::move(value));
    }
    return static_cast<int32_t>(a->items.size());
}

vlRef VAPI2D5_CALL OpenTechnicalDemand(vlRef areaArray, int32_t mode) {
    HostState& h = enter("OpenTechnicalDemand", areaArray, mode);
    if (h.current == nullptr) {
        return h.refuse("OpenTechnicalDemand: no current document", 0);
    }
    // Only one text of the sheet can be open at a time, as TextLine has no argument that says
    // where its line goes.
    if (h.stampOpen || h.requirementsOpen) {
        return h.refuse("OpenTechnicalDemand: a text of the sheet is open already", 0);
    }
    const HostArray* a = h.array(areaArray);
    // Only the first item is used, and it must have exactly the size of an area record, which the
    // copy below relies on.
    if (a == nullptr || a->items.empty() || a->items.front().size() != sizeof(VlAreaItem)) {
        return h.refuse("OpenTechnicalDemand: the area array holds no 32-byte area", 0);
    }
    Document& doc = *h.current;
    if (!doc.requirements) {
        doc.requirements = Requirements{h.newRef(), {}, {}};
    }
    std::memcpy(&doc.requirements->area, a->items.front().data(), sizeof(VlAreaItem));
    // Opening again starts the text afresh with the new area but keeps the reference, so the
    // caller has to write all the lines again.
    doc.requirements->lines.clear();
    h.requirementsOpen = true;
    return doc.requirements->ref;
}

int32_t VAPI2D5_CALL TextLine(int32_t flags, int32_t option1, int32_t option2, const char* text) {
    HostState& h = enter("TextLine", flags, option1, option2, text);
    if (text == nullptr || h.current == nullptr) {
        return h.refuse("TextLine: no text", 0);
    }
    // The destination follows from what is open: the requirements, or the current cell of the
    // title block. Each call adds one line.
    if (h.requirementsOpen && h.current->requirements) {
        h.current->requirements->lines.emplace_back(text);
        return 1;
    }
    // Column 0 means that no cell has been selected since OpenStamp, so ColumnNumber must come
    // before the first line.
    if (h.stampOpen && h.stampColumn > 0 && h.current->titleBlock) {
        h.current->titleBlock->cells[h.stampColumn].emplace_back(text);
        return 1;
    }
    return h.refuse("TextLine: no requirements or title-block cell is open", 0);
}

int32_t VAPI2D5_CALL CloseTechnicalDemand(void) {
    HostState& h = enter("CloseTechnicalDemand");
    if (!h.requirementsOpen) {
        return h.refuse("CloseTechnicalDemand: the requirements are not open", 0);
    }
    // The lines stay in the document; only the writing ends.
    h.requirementsOpen = false;
    return 1;
}

vlRef VAPI2D5_CALL OpenStamp(void) {
    HostState& h = enter("OpenStamp");
    if (h.current == nullptr) {
        return h.refuse("OpenStamp: no current document", 0);
    }
    if (h.stampOpen || h.requirementsOpen) {
        return h.refuse("OpenStamp: a text of the sheet is open already", 0);
    }
    // An existing title block is reused with its cells. Unlike the requirements, it is not emptied
    // on opening; ColumnNumber clears just the cells that are written again.
    if (!h.current->titleBlock) {
        h.current->titleBlock = TitleBlock{h.newRef(), {}};
    }
    h.stampOpen = true;
    // Forgets the cell of an earlier session, so that no text lands there by accident.
    h.stampColumn = 0;
    return h.current->titleBlock->ref;
}

int32_t VAPI2D5_CALL ColumnNumber(int32_t column) {
    HostState& h = enter("ColumnNumber", column);
    if (!h.stampOpen || column <= 0 || h.current == nullptr || !h.current->titleBlock) {
        return h.refuse("ColumnNumber: no title block open or a column below 1", 0);
    }
    h.stampColumn = column;
    h.current->titleBlock->cells[column].clear(); // a column written again is replaced
    return 1;
}

int32_t VAPI2D5_CALL CloseStamp(void) {
    HostState& h = enter("CloseStamp");
    if (!h.stampOpen) {
        return h.refuse("CloseStamp: the title block is not open", 0);
    }
    h.stampOpen = false;
    h.stampColumn = 0;
    return 1;
}

vlRef VAPI2D5_CALL vlSpcObjectCreate(const char* layoutLibrary, int32_t section, int32_t kind,
                                     int32_t option1, int32_t option2, int32_t option3, int32_t option4) {
    HostState& h =
        enter("vlSpcObjectCreate", layoutLibrary, section, kind, option1, option2, option3, option4);
    if (h.current == nullptr || layoutLibrary == nullptr || *layoutLibrary == '\0' || kind <= 0) {
        return h.refuse("vlSpcObjectCreate: no document, no layout library or no object kind", 0);
    }
    // One specification object is built at a time, and the calls that fill it take no reference to
    // it. It is held in the host state and enters the document only with vlSpcObjectEnd.
    if (h.openSpc) {
        return h.refuse("vlSpcObjectCreate: a specification object is open already", 0);
    }
    SpcObject s;
    s.ref = h.newRef();
    s.layout = layoutLibrary;
    s.section = section;
    s.kind = kind;
    s.options = {option1, option2, option3, option4};
    h.openSpc = std::move(s);
    return h.openSpc->ref;
}

int32_t VAPI2D5_CALL vlSpcChangeValue(int32_t column, int32_t line, const char* value, int32_t valueKind) {
    HostState& h = enter("vlSpcChangeValue", column, line, value, valueKind);
    if (!h.openSpc || value == nullptr) {
        return h.refuse("vlSpcChangeValue: no specification object open or no value", 0);
    }
    // Column and line together identify a value. Writing the same pair again replaces its text and
    // kind, so each pair occurs once.
    for (SpcValue& v : h.openSpc->values) {
        if (v.column == column && v.line == line) {
            v = {column, line, valueKind, value};
            return 1;
        }
    }
    h.openSpc->values.push_back({column, line, valueKind, value});
    return 1;
}

int32_t VAPI2D5_CALL vlSpcIncludeReference(vlRef ref, int32_t mode) {
    HostState& h = enter("vlSpcIncludeReference", ref, mode);
    // The reference must name an object already in the current document, so the geometry has to be
    // drawn before it is linked.
    if (!h.openSpc || h.current == nullptr || h.current->find(ref) == nullptr) {
        return h.refuse("vlSpcIncludeReference: no specification object open or an unknown reference", 0);
    }
    h.openSpc->links.push_back({ref, mode});
    return 1;
}

vlRef VAPI2D5_CALL vlSpcObjectEnd(void) {
    HostState& h = enter("vlSpcObjectEnd");
    if (!h.openSpc || h.current == nullptr) {
        return h.refuse("vlSpcObjectEnd: no specification object open", 0);
    }
    // The object joins the document that is current now, at the end of the specification. Moving
    // its contents out does not empty the optional, so the reset is needed; without it the next
    // vlSpcObjectCreate would be refused.
    h.current->specification.push_back(std::move(*h.openSpc));
    h.openSpc.reset();
    return h.current->specification.back().ref;
}

vlRef VAPI2D5_CALL vlEditWindowSpcObject(vlRef spcObject) {
    HostState& h = enter("vlEditWindowSpcObject", spcObject);
    if (h.current != nullptr) {
        // Finds finished objects only; one still being built is not in the list yet. No window is
        // opened, the object just records that its window was asked for.
        for (SpcObject& s : h.current->specification) {
            if (s.ref == spcObject) {
                s.editWindowShown = true;
                return s.ref;
            }
        }
    }
    return h.refuse("vlEditWindowSpcObject: unknown specification object", 0);
}

} // extern "C"
