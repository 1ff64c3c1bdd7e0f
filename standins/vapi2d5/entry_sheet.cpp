// Entry points of the 2D interface: dimensions, roughness, arrays, technical requirements, the title
// block and specification objects.
#include "entry.h"

#include <cmath>
#include <cstring>
#include <utility>

using namespace spr::vapi2d5;

extern "C" {

// A document has one roughness. A second call replaces it under a new reference, and the earlier
// reference is then unknown to DeleteObj. A null text is stored as empty.
vlRef VAPI2D5_CALL SpecRough(int32_t kind, int32_t flag, const char* text) {
    HostState& h = enter("SpecRough", kind, flag, text);
    if (h.current == nullptr) {
        return h.refuse("SpecRough: no current document", 0);
    }
    h.current->roughness = Roughness{h.newRef(), kind, flag, text != nullptr ? text : ""};
    h.current->changes.all();
    return h.current->roughness->ref;
}

// Checks everything on a local object first, so a refused record adds nothing to the document and
// uses up no reference.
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
    std::memcpy(&o.dimension, dimension, sizeof(VlDimensionRecord));
    if (o.dimension.direction > 2) {
        return h.refuse("LinDimension: direction must be 0, 1 or 2", 0);
    }
    // 0 stands for no extra texts. The strings are copied, so items added to the array afterwards
    // do not reach this dimension.
    if (o.dimension.textArray != 0) {
        const HostArray* texts = h.array(o.dimension.textArray);
        if (texts == nullptr || texts->kind != VL_ARRAY_TEXTS) {
            return h.refuse("LinDimension: the text array is not an array of texts", 0);
        }
        o.texts = texts->items;
    }
    return addObject(h, std::move(o)).ref;
}

// Arrays belong to the host, not to a document, so no current document is needed. Their references
// come from the same counter as those of objects.
vlRef VAPI2D5_CALL CreateArray(int32_t kind, int32_t attributes) {
    HostState& h = enter("CreateArray", kind, attributes);
    h.arrays.push_back({h.newRef(), kind, {}});
    return h.arrays.back().ref;
}

int32_t VAPI2D5_CALL AddArrayItem(vlRef array, int32_t index, const void* item, int32_t size) {
    // Takes the state through host() because the array's kind must be known before the item can be
    // measured, and enter needs that length to log the bytes.
    HostState& h = host();
    HostArray* a = h.array(array);
    const bool isText = a != nullptr && a->kind == VL_ARRAY_TEXTS;
    // A text is measured by its terminator and its size argument is ignored: "abc" gives 3. Raw
    // items use size, so 32 gives 32 and -1 gives 0. The cap limits what is read for the log when
    // an oversized item is about to be refused.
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
    // Built with an explicit length, so zero bytes inside a raw record survive.
    std::string value(static_cast<const char*>(item), n);
    // An index outside the array appends. With 3 items, index 1 inserts before the second, while 3
    // or -1 adds at the end. The answer is the new item count, so success is never 0.
    if (index < 0 || static_cast<std::size_t>(index) >= a->items.size()) {
        a->items.push_back(std::move(value));
    } else {
        a->items.insert(a->items.begin() + index, std::move(value));
    }
    return static_cast<int32_t>(a->items.size());
}

// Begins the requirements text anew; TextLine then fills it until CloseTechnicalDemand.
vlRef VAPI2D5_CALL OpenTechnicalDemand(vlRef areaArray, int32_t mode) {
    HostState& h = enter("OpenTechnicalDemand", areaArray, mode);
    if (h.current == nullptr) {
        return h.refuse("OpenTechnicalDemand: no current document", 0);
    }
    // One sheet text at a time, because TextLine names no target and goes by these flags.
    if (h.stampOpen || h.requirementsOpen) {
        return h.refuse("OpenTechnicalDemand: a text of the sheet is open already", 0);
    }
    const HostArray* a = h.array(areaArray);
    // Just the first item is used, and its size must match exactly because it is copied over the
    // area record byte for byte.
    if (a == nullptr || a->items.empty() || a->items.front().size() != sizeof(VlAreaItem)) {
        return h.refuse("OpenTechnicalDemand: the area array holds no 32-byte area", 0);
    }
    Document& doc = *h.current;
    // Requirements that exist already keep their reference; their area and lines are replaced
    // below.
    if (!doc.requirements) {
        doc.requirements = Requirements{h.newRef(), {}, {}};
    }
    std::memcpy(&doc.requirements->area, a->items.front().data(), sizeof(VlAreaItem));
    doc.requirements->lines.clear();
    doc.changes.all();
    h.requirementsOpen = true;
    return doc.requirements->ref;
}

// Appends one line to whichever sheet text is open. The flags and options are logged but not
// stored.
int32_t VAPI2D5_CALL TextLine(int32_t flags, int32_t option1, int32_t option2, const char* text) {
    HostState& h = enter("TextLine", flags, option1, option2, text);
    if (text == nullptr || h.current == nullptr) {
        return h.refuse("TextLine: no text", 0);
    }
    if (h.requirementsOpen && h.current->requirements) {
        h.current->requirements->lines.emplace_back(text);
        h.current->changes.all();
        return 1;
    }
    // An open title block is not enough: until ColumnNumber has chosen a column, stampColumn is 0
    // and the line is refused.
    if (h.stampOpen && h.stampColumn > 0 && h.current->titleBlock) {
        h.current->titleBlock->cells[h.stampColumn].emplace_back(text);
        h.current->changes.all();
        return 1;
    }
    return h.refuse("TextLine: no requirements or title-block cell is open", 0);
}

// Clears the flag only; the lines went into the document as they were written.
int32_t VAPI2D5_CALL CloseTechnicalDemand(void) {
    HostState& h = enter("CloseTechnicalDemand");
    if (!h.requirementsOpen) {
        return h.refuse("CloseTechnicalDemand: the requirements are not open", 0);
    }
    h.requirementsOpen = false;
    return 1;
}

// Cells filled earlier are kept on reopening, and a column is emptied only when ColumnNumber
// selects it again.
vlRef VAPI2D5_CALL OpenStamp(void) {
    HostState& h = enter("OpenStamp");
    if (h.current == nullptr) {
        return h.refuse("OpenStamp: no current document", 0);
    }
    if (h.stampOpen || h.requirementsOpen) {
        return h.refuse("OpenStamp: a text of the sheet is open already", 0);
    }
    if (!h.current->titleBlock) {
        h.current->titleBlock = TitleBlock{h.newRef(), {}};
        h.current->changes.all();
    }
    h.stampOpen = true;
    // Forces a ColumnNumber call before the first TextLine, so no text lands in a column left from
    // an earlier session.
    h.stampColumn = 0;
    return h.current->titleBlock->ref;
}

// Selecting a column empties it at once, even if no TextLine follows.
int32_t VAPI2D5_CALL ColumnNumber(int32_t column) {
    HostState& h = enter("ColumnNumber", column);
    if (!h.stampOpen || column <= 0 || h.current == nullptr || !h.current->titleBlock) {
        return h.refuse("ColumnNumber: no title block open or a column below 1", 0);
    }
    h.stampColumn = column;
    h.current->titleBlock->cells[column].clear(); // a column written again is replaced
    h.current->changes.all();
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

// The new object is held in the host state, not in the document, until vlSpcObjectEnd. Its
// reference is valid as an answer right away, but vlEditWindowSpcObject and DeleteObj do not find
// it before then.
vlRef VAPI2D5_CALL vlSpcObjectCreate(const char* layoutLibrary, int32_t section, int32_t kind,
                                     int32_t option1, int32_t option2, int32_t option3, int32_t option4) {
    HostState& h =
        enter("vlSpcObjectCreate", layoutLibrary, section, kind, option1, option2, option3, option4);
    if (h.current == nullptr || layoutLibrary == nullptr || *layoutLibrary == '\0' || kind <= 0) {
        return h.refuse("vlSpcObjectCreate: no document, no layout library or no object kind", 0);
    }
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
    for (SpcValue& v : h.openSpc->values) {
        if (v.column == column && v.line == line) {
            v = {column, line, valueKind, value};
            return 1;
        }
    }
    h.openSpc->values.push_back({column, line, valueKind, value});
    return 1;
}

// The reference must name a live object at the time of the call. Links are appended without a
// check for duplicates.
int32_t VAPI2D5_CALL vlSpcIncludeReference(vlRef ref, int32_t mode) {
    HostState& h = enter("vlSpcIncludeReference", ref, mode);
    if (!h.openSpc || h.current == nullptr || h.current->find(ref) == nullptr) {
        return h.refuse("vlSpcIncludeReference: no specification object open or an unknown reference", 0);
    }
    h.openSpc->links.push_back({ref, mode});
    return 1;
}

// Hands the finished object to the document that is current now and marks the change as undrawn,
// since no picture shows the specification.
vlRef VAPI2D5_CALL vlSpcObjectEnd(void) {
    HostState& h = enter("vlSpcObjectEnd");
    if (!h.openSpc || h.current == nullptr) {
        return h.refuse("vlSpcObjectEnd: no specification object open", 0);
    }
    h.current->specification.push_back(std::move(*h.openSpc));
    h.current->changes.undrawn();
    // Moving from the optional leaves it engaged, so without the reset the next vlSpcObjectCreate
    // would be refused. The answer is therefore read from the stored copy.
    h.openSpc.reset();
    return h.current->specification.back().ref;
}

// Opens no window: it records on a finished specification object that one was asked for, and
// answers the same reference.
vlRef VAPI2D5_CALL vlEditWindowSpcObject(vlRef spcObject) {
    HostState& h = enter("vlEditWindowSpcObject", spcObject);
    if (h.current != nullptr) {
        for (SpcObject& s : h.current->specification) {
            if (s.ref == spcObject) {
                s.editWindowShown = true;
                h.current->changes.undrawn();
                return s.ref;
            }
        }
    }
    return h.refuse("vlEditWindowSpcObject: unknown specification object", 0);
}

} // extern "C"
