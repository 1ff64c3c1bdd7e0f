// The control side of the stand-in: its state, the placement answers, the edit mode and the call log.
#include "core/cp1251.h"
#include "host_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace spr::vapi2d5 {

// The one state that the exported calls and the control functions share. It is built on the first
// call and stays at the same address until the program ends.
HostState& host() {
    static HostState state;
    return state;
}

// Goes through findObject, so even a plain look marks the object as changed. Code that only reads
// should use the const Document::find, as setEditMacro does.
Object* HostState::find(vlRef ref) {
    return current != nullptr ? findObject(*current, ref) : nullptr;
}

// The pointer leads into the arrays container, so it should not be kept while arrays are added or
// removed.
HostArray* HostState::array(vlRef ref) {
    for (HostArray& a : arrays) {
        if (a.ref == ref) {
            return &a;
        }
    }
    return nullptr;
}

// The log stores the arguments of all calls in one flat list and their text in one pool. A call
// with first 4 and count 3 owns arguments 4, 5 and 6. This unpacks that into independent copies,
// which stay valid after the log is cleared.
std::vector<Call> CallLog::calls() const {
    std::vector<Call> out;
    out.reserve(calls_.size());
    for (const RawCall& c : calls_) {
        Call call;
        call.name = c.name;
        for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
            const RawArg& a = args_[i];
            CallArg arg;
            arg.type = a.type;
            arg.i = a.i;
            arg.d = a.d;
            // Only text and byte arguments own a piece of the pool; for the other types the offset
            // and length are not used.
            if (a.type == CallArg::Type::Text || a.type == CallArg::Type::Bytes) {
                arg.bytes = pool_.substr(a.offset, a.length);
            }
            call.args.push_back(std::move(arg));
        }
        out.push_back(std::move(call));
    }
    return out;
}

// Assigns over the state instead of making a new one, so references from host() stay valid, but
// pointers to its documents, objects and arrays do not.
void resetHost() {
    host() = HostState{};
}

// Throws std::logic_error without a current document; hasCurrentDocument() tells beforehand.
const Document& currentDocument() {
    if (host().current == nullptr) {
        throw std::logic_error("the stand-in host has no current document");
    }
    return *host().current;
}

bool hasCurrentDocument() {
    return host().current != nullptr;
}

int documentCount() {
    return static_cast<int>(host().documents.size());
}

void queuePlacement(const PlacementAnswer& answer) {
    host().placementQueue.emplace_back(answer);
}
// A cancel is an empty entry in the same queue as the answers, so the order in which answers and
// cancels were queued is kept.
void queuePlacementCancel() {
    host().placementQueue.emplace_back(std::nullopt);
}
void clearPlacementQueue() {
    host().placementQueue.clear();
}
void setPlacementProvider(PlacementProvider provider) {
    host().placementProvider = std::move(provider);
}
const std::vector<PlacementQuery>& placementQueries() {
    return host().queries;
}

// Begins editing a macro that is already in the current document. finishEditRun ends it and relies
// on what is noted here: the document, the first reference of the run and copies of the old
// objects. The macro is checked first, so a bad reference throws and leaves the edit state alone.
void setEditMacro(vlRef macro) {
    HostState& h = host();
    const Object* o = h.current != nullptr ? h.current->find(macro) : nullptr;
    if (o == nullptr || o->kind != ObjectKind::Macro) {
        throw std::invalid_argument("setEditMacro: " + std::to_string(macro) +
                                    " is not a macro of the current document");
    }
    h.editing = true;
    h.editMacro = macro;
    h.editRecord = o->record;
    h.editDocument = h.current;
    // Objects made from now on take references from this number up. If it is 50, finishEditRun
    // treats macros 50 and above as placed by the run.
    h.editFirstRef = h.nextRef;
    h.editSaved.clear();
    // A macro may belong to a placed set, and then the set with everything in it is saved, because
    // the set is what finishEditRun and deletePlacedMacro delete.
    const vlRef set = placedSetOf(*h.current, macro);
    std::vector<vlRef> stack{set != 0 ? set : macro};
    while (!stack.empty()) {
        const Object* held = h.current->find(stack.back());
        stack.pop_back();
        if (held != nullptr) {
            // Whole objects are copied, since the run may delete or change the originals. The walk
            // follows both children and members, so nested macros and groups are saved as well.
            h.editSaved.push_back(*held);
            stack.insert(stack.end(), held->children.begin(), held->children.end());
            stack.insert(stack.end(), held->members.begin(), held->members.end());
        }
    }
}

// Edits a bare record with no macro in a drawing. The zero editMacro makes finishEditRun skip its
// replacing and restoring and return an empty list.
void setEditRecord(std::span<const std::uint8_t> record) {
    HostState& h = host();
    h.editing = true;
    h.editMacro = 0;
    h.editRecord.assign(record.begin(), record.end());
}

void clearEditMode() {
    HostState& h = host();
    h.editing = false;
    h.editMacro = 0;
    h.editRecord.clear();
    h.editDocument = nullptr;
    h.editFirstRef = 0;
    h.editSaved.clear();
}

namespace {

// The object with a reference, deleted or not.
Object* anyObject(Document& doc, vlRef ref) {
    // Unlike Document::find this also returns deleted objects, which finishEditRun needs to bring
    // them back. It relies on the objects being sorted by reference.
    auto it = std::lower_bound(doc.objects.begin(), doc.objects.end(), ref,
                               [](const Object& o, vlRef r) { return o.ref < r; });
    return it != doc.objects.end() && it->ref == ref ? &*it : nullptr;
}

} // namespace

// Settles the edit. If the run placed macros, the old one is removed if it is still there; if it
// placed none but deleted the old one, the saved copies are put back; otherwise the drawing stays
// as it is. Returns the references of the placed macros, and edit mode is over in every case.
std::vector<vlRef> finishEditRun() {
    HostState& h = host();
    std::vector<vlRef> placed;
    Document* doc = h.editDocument;
    // The document may have been closed during the run. The saved pointer is therefore only
    // compared with the open documents, and not followed until one of them matches.
    const bool sameDocument =
        std::any_of(h.documents.begin(), h.documents.end(), [doc](const auto& d) { return d.get() == doc; });
    if (h.editing && h.editMacro != 0 && doc != nullptr && sameDocument) {
        for (const Object& o : doc->objects) {
            if (o.ref >= h.editFirstRef && o.kind == ObjectKind::Macro && !o.deleted && !o.temporary) {
                placed.push_back(o.ref);
            }
        }
        if (placed.empty()) {
            if (doc->find(h.editMacro) == nullptr) {
                for (const Object& saved : h.editSaved) {
                    if (Object* o = anyObject(*doc, saved.ref)) {
                        *o = saved;
                        // anyObject hands out the object without marking it, so the change has to
                        // be reported here for readers of the drawing to notice it.
                        objectChanged(*doc, *o);
                    }
                }
            }
        } else if (doc->find(h.editMacro) != nullptr) {
            const vlRef set = placedSetOf(*doc, h.editMacro);
            deleteObject(*doc, set != 0 ? set : h.editMacro);
        }
    }
    clearEditMode();
    return placed;
}

// Accepts only a macro that stands on its own in the current document: a temporary one, or one
// inside another macro, gives false and nothing is deleted. If the macro is in a placed set, the
// whole set goes.
bool deletePlacedMacro(vlRef macro) {
    HostState& h = host();
    const Object* o = h.current != nullptr ? h.current->find(macro) : nullptr;
    if (o == nullptr || o->kind != ObjectKind::Macro || o->temporary || o->parent != 0) {
        return false;
    }
    const vlRef set = placedSetOf(*h.current, macro);
    deleteObject(*h.current, set != 0 ? set : macro);
    return true;
}

// Puts the content back into the same Document object, so the current pointer remains valid. The
// lists of open objects and groups refer to the replaced state and are therefore emptied, and open
// requirements, stamp and specification object are dropped.
void restoreCurrentDocument(const Document& copy) {
    HostState& h = host();
    if (h.current == nullptr) {
        throw std::logic_error("the stand-in host has no current document");
    }
    *h.current = copy;
    h.openObjects.clear();
    h.openGroups.clear();
    h.requirementsOpen = false;
    h.stampOpen = false;
    h.openSpc.reset();
}

void setHostWindow(std::uintptr_t handle) {
    host().hostWindow = handle;
}

std::vector<Call> recordedCalls() {
    return host().log.calls();
}
void clearRecordedCalls() {
    host().log.clear();
}
const std::string& lastRefusal() {
    return host().refusal;
}
const std::vector<AttrType>& attributeTypes() {
    return host().attrTypes;
}

namespace {

void jsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char kDigits[] = "0123456789abcdef";
                out += "\\u00";
                out += kDigits[(c >> 4) & 15];
                out += kDigits[c & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

// Writes one call a line, with arguments in call order. Bytes become an object with a "hex"
// member, which keeps them apart from text; an empty log gives "[", a line break and "]".
std::string recordedCallsJson() {
    std::string out = "[";
    bool firstCall = true;
    for (const Call& call : recordedCalls()) {
        out += firstCall ? "\n" : ",\n";
        firstCall = false;
        out += "{\"name\":";
        jsonString(out, call.name);
        out += ",\"args\":[";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            const CallArg& a = call.args[i];
            if (i > 0) {
                out += ',';
            }
            switch (a.type) {
            case CallArg::Type::Int:
                out += std::to_string(a.i);
                break;
            case CallArg::Type::Real: {
                // JSON has no notation for infinity or NaN, so these come out as null, just like a
                // null argument.
                if (!std::isfinite(a.d)) {
                    out += "null";
                    break;
                }
                char buf[32];
                // Gives the shortest digits that read back as the same double, with a point
                // whatever the locale; 32 characters are enough for any double in this form.
                auto [end, ec] = std::to_chars(buf, buf + sizeof buf, a.d);
                out.append(buf, end);
                break;
            }
            case CallArg::Type::Text:
                jsonString(out, cp1251ToUtf8(a.bytes));
                break;
            case CallArg::Type::Bytes:
                out += "{\"hex\":\"" + toHex(a.bytes) + "\"}";
                break;
            case CallArg::Type::Null:
                out += "null";
                break;
            }
        }
        out += "]}";
    }
    out += "\n]\n";
    return out;
}

std::string dimensionValueText(const Object& dimension) {
    return dimensionText(dimension);
}

// The object list is flat, so the lines inside a macro are counted as well as the macro itself.
// Groups and placed sets add nothing of their own.
DrawingCounts countDrawing(const Document& doc) {
    DrawingCounts c;
    for (const Object& o : doc.objects) {
        if (o.deleted || o.temporary) {
            continue;
        }
        switch (o.kind) {
        case ObjectKind::Segment:
            ++c.lines;
            break;
        case ObjectKind::Hatch:
            ++c.hatches;
            break;
        case ObjectKind::Dimension:
            ++c.dimensions;
            break;
        case ObjectKind::Macro:
            ++c.macros;
            break;
        case ObjectKind::Group:
        case ObjectKind::PlacedSet:
            break;
        }
    }
    // Texts are counted by line, not by block: three requirement lines and a title cell of two
    // lines make 5.
    if (doc.requirements) {
        c.texts += static_cast<int>(doc.requirements->lines.size());
    }
    if (doc.titleBlock) {
        for (const auto& [column, lines] : doc.titleBlock->cells) {
            c.texts += static_cast<int>(lines.size());
        }
    }
    return c;
}

} // namespace spr::vapi2d5
