// Entry points of the 2D interface: documents, the current view and the records of macros.
#include "entry.h"

#include <cmath>
#include <cstring>
#include <utility>

using namespace spr::vapi2d5;

extern "C" {

// Copies the caller's record into a new document and makes it current. Returns its reference, or 0
// with a refusal when no record is given.
vlRef VAPI2D5_CALL PascalCreateDocument(const VlDocumentRecord* document) {
    HostState& h = enter("PascalCreateDocument", Bytes{document, sizeof(VlDocumentRecord)});
    if (document == nullptr) {
        return h.refuse("PascalCreateDocument: no document record", 0);
    }
    auto doc = std::make_unique<Document>();
    doc->ref = h.newRef();
    std::memcpy(&doc->record, document, sizeof(VlDocumentRecord));
    h.documents.push_back(std::move(doc));
    // The documents are held by unique_ptr, so this pointer stays valid when the vector grows.
    h.current = h.documents.back().get();
    // What was still open belonged to the document that was current before, so it must not carry
    // over into the new one.
    h.openObjects.clear();
    h.openGroups.clear();
    return h.current->ref;
}

// There is no picture to zoom; the call is logged and succeeds whenever a document is current.
int32_t VAPI2D5_CALL vlZoomPrevNextOrAll(int32_t mode) {
    HostState& h = enter("vlZoomPrevNextOrAll", mode);
    return h.current != nullptr ? 1 : 0;
}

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
    // Written as !(scale > 0) so that a scale that is not a number is refused as well; the second
    // test stops infinity.
    if (view == nullptr || !(view->scale > 0.0) || !std::isfinite(view->scale)) {
        return h.refuse("CreateSheetView: the view scale must be a number above 0", 0);
    }
    View v;
    v.ref = h.newRef();
    // Numbers count from 1 in order of creation: with two views present the new one is 3.
    v.number = static_cast<int32_t>(h.current->views.size()) + 1;
    std::memcpy(&v.record, view, sizeof(VlViewRecord));
    // The name is read up to the size of its field, so it need not end in a zero byte.
    v.name = boundedText(view->name, sizeof view->name);
    h.current->views.push_back(v);
    h.current->currentView = v.ref;
    // A view holds nothing yet, and what is drawn in the others stays where it is.
    h.current->changes.undrawn();
    // The caller may pass null when the number is of no interest.
    if (viewNumber != nullptr) {
        *viewNumber = v.number;
    }
    return v.ref;
}

// Stores a parameter in one of three places: the document's record, the kind field of a view, or
// as raw bytes under reference and kind. The last two look in the current document, while the
// first finds the document by its reference. Returns 1, or 0 with a refusal.
int32_t VAPI2D5_CALL SetObjParam(vlRef ref, const void* buffer, int32_t size, int32_t kind) {
    HostState& h = enter("SetObjParam", ref,
                         Bytes{buffer, buffer ? static_cast<std::size_t>(std::max(size, 0)) : 0}, size, kind);
    if (buffer == nullptr || size <= 0 || size > kMaxItemSize) {
        return h.refuse("SetObjParam: no parameter or a size out of range", 0);
    }
    if (kind == VL_PARAM_DOCUMENT) {
        Document* doc = documentByRef(h, ref);
        if (doc == nullptr) {
            return h.refuse("SetObjParam: kind -3 needs a document reference", 0);
        }
        // A shorter buffer replaces just the front of the record: 100 bytes leave everything after
        // the first 100 as it was. A longer one is cut at the record's size.
        std::memcpy(&doc->record, buffer, std::min<std::size_t>(size, sizeof(VlDocumentRecord)));
        doc->changes.all();
        return 1;
    }
    if (h.current == nullptr) {
        return h.refuse("SetObjParam: no current document", 0);
    }
    Document& doc = *h.current;
    View* view = viewByRef(doc, ref);
    if (view != nullptr && kind == VL_PARAM_VIEW_KIND && size >= 4) {
        int32_t value = 0;
        // Copied bytewise because the caller's buffer need not be aligned for an integer.
        std::memcpy(&value, buffer, 4);
        view->kindParam = value;
        doc.changes.undrawn();
        return 1;
    }
    if (view == nullptr && doc.find(ref) == nullptr && ref != doc.ref) {
        return h.refuse("SetObjParam: unknown reference", 0);
    }
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    // The value replaces an earlier one of the same reference and kind, whatever its length. The
    // bytes are not interpreted.
    doc.params[{ref, kind}] = std::vector<std::uint8_t>(p, p + size);
    doc.changes.undrawn();
    return 1;
}

// Looks in the same places as SetObjParam. The result is the number of bytes copied, the smaller
// of the value and the buffer: a 10-byte value read into 4 bytes gives 4 and its first 4 bytes.
// Zero means a refusal.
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
        // The field is optional, so a view that was never given this parameter is told apart from
        // one that was given 0.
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
    if (part == VL_PART_REQUIREMENTS) {
        return doc.requirements ? doc.requirements->ref : 0;
    }
    // While a macro is being edited, the answer is the placed set that holds it, or the macro
    // itself when no set does. Otherwise the result is 0, without a refusal text.
    if (part == VL_PART_EDITED_OBJECT && h.editing && h.editMacro != 0 && doc.find(h.editMacro) != nullptr) {
        const vlRef set = placedSetOf(doc, h.editMacro);
        return set != 0 ? set : h.editMacro;
    }
    return 0;
}

int32_t VAPI2D5_CALL EditMacroMode(void) {
    return enter("EditMacroMode").editing ? 1 : 0;
}

// Reference 0 means the record the host started the module with, and is valid during editing
// alone; any other must name a macro of the current document. As with GetObjParam, a small buffer
// receives the front of the record and the result is the number of bytes copied.
int32_t VAPI2D5_CALL GetMacroParam(vlRef macro, void* buffer, int32_t size) {
    HostState& h = enter("GetMacroParam", macro, size);
    if (buffer == nullptr || size <= 0) {
        return h.refuse("GetMacroParam: no buffer", 0);
    }
    const std::vector<std::uint8_t>* record = nullptr;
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
    // An empty record is refused with a reason, since a plain result of 0 would not tell it from a
    // failure.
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
    // Reference 0 stands for the macro being edited.
    const vlRef target = macro != 0 ? macro : h.editMacro;
    Object* o = h.current != nullptr ? findObject(*h.current, target) : nullptr;
    if (o == nullptr || o->kind != ObjectKind::Macro) {
        return h.refuse("SetMacroParam: not a macro object", 0);
    }
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    // The whole record is replaced, so a shorter one leaves no tail of the old. The three options
    // go into the call log and have no other effect here.
    o->record.assign(p, p + size);
    return 1;
}

} // extern "C"
