// The stand-in host's automation interface: the C entry points, the call record and what tests
// and tools may ask of the host. No exception leaves an entry point.
#include "host_model.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace spr::vapi5 {
namespace {

// Destroyed at exit, so that the bodies of the last documents go with the process's end.
std::unique_ptr<Host>& hostInstance() {
    // Starts out null. theHost fills the pointer on demand and resetTheHost empties it, so the
    // Host can be replaced while this holder stays put.
    static std::unique_ptr<Host> host;
    return host;
}

// Copies a value into a form that owns its text, so the log stays readable after the caller clears
// the original. Objects are reduced to kind and id through the host's own lookup, and a kind not
// listed here keeps just its number.
RecordedValue recordValue(const Host& host, const VeldarValue& v) {
    RecordedValue r;
    r.kind = v.kind;
    switch (v.kind) {
    case VELDAR_BOOL:
        r.boolean = v.v.boolean != 0;
        break;
    case VELDAR_I16:
        r.integer = v.v.i16;
        break;
    case VELDAR_I32:
        r.integer = v.v.i32;
        break;
    case VELDAR_F64:
        r.number = v.v.f64;
        break;
    case VELDAR_TEXT:
        r.text = utf16ToUtf8(v.v.text);
        break;
    case VELDAR_OBJECT:
        // A pointer the lookup does not know is never dereferenced; it is logged as "foreign" with
        // id 0.
        if (const HostObject* o = host.find(v.v.object)) {
            r.objectKind = o->kind();
            r.objectId = o->id();
        } else {
            r.objectKind = "foreign";
        }
        break;
    default:
        break;
    }
    return r;
}

// Allocates with malloc because the caller gives the text back through VeldarFreeText, which calls
// free. The result is null when memory runs out.
char* copyText(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out != nullptr) {
        std::memcpy(out, text.c_str(), text.size() + 1);
    }
    return out;
}

// Ten significant digits hide binary rounding, so 0.69 prints as "0.69". The longest result, with
// sign, point and exponent, stays well below the 40 characters.
std::string numberText(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}

} // namespace

// Builds the host on first use and again after a reset. References obtained from it dangle once
// resetTheHost has run, so fetch it anew instead of keeping one.
Host& theHost() {
    if (hostInstance() == nullptr) {
        hostInstance() = std::make_unique<Host>();
    }
    return *hostInstance();
}

void resetTheHost() {
    hostInstance().reset();
}

// Renders a value with its kind as prefix, so that the integer 5 and the number 5 differ: "i16:5"
// against "f64:5". Null and empty texts both print as null, since the record holds an empty string
// for either.
std::string describe(const RecordedValue& value, bool withIds) {
    switch (value.kind) {
    case VELDAR_EMPTY:
        return "none";
    case VELDAR_BOOL:
        return value.boolean ? "b:true" : "b:false";
    case VELDAR_I16:
        return "i16:" + std::to_string(value.integer);
    case VELDAR_I32:
        return "i32:" + std::to_string(value.integer);
    case VELDAR_F64:
        return "f64:" + numberText(value.number);
    case VELDAR_TEXT:
        return value.text.empty() ? "null" : "\"" + value.text + "\"";
    case VELDAR_OBJECT:
        return withIds ? value.objectKind + "#" + std::to_string(value.objectId) : value.objectKind;
    default:
        return "kind" + std::to_string(value.kind);
    }
}

std::string describe(const CallRecord& call, bool withIds) {
    std::string out = withIds ? call.objectKind + "#" + std::to_string(call.objectId) : call.objectKind;
    out += "." + std::to_string(call.dispid);
    // A put with exactly one argument reads as an assignment and shows no result. With another
    // argument count it falls back to the bracketed form, so that no argument is dropped from the
    // text.
    if (call.call == VELDAR_PROPERTY_PUT && call.args.size() == 1) {
        out += " := " + describe(call.args.front(), withIds);
    } else {
        out += "(";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            out += (i == 0 ? "" : ", ") + describe(call.args[i], withIds);
        }
        out += ")";
        // A failed call has no result worth showing; the error after "!!" takes its place.
        if (call.error.empty()) {
            out += " -> " + describe(call.result, withIds);
        }
    }
    if (!call.error.empty()) {
        out += " !! " + call.error;
    }
    return out;
}

// The reference points into the live host: later calls extend it, and resetHost invalidates it.
const std::vector<CallRecord>& callLog() {
    return theHost().log;
}

void resetHost() {
    resetTheHost();
}

int outstandingReferences() {
    return theHost().outstanding;
}

// Counts references added to or released from unknown objects, releases beyond the last reference,
// and calls on an object without references. A call on a foreign object is logged but not counted
// here.
int misusedReferences() {
    return theHost().misused;
}

namespace {
// Held in a static of its own rather than in Host, which is what lets it survive a reset.
PartRefreshObserver& refreshObserver() {
    static PartRefreshObserver observer;
    return observer;
}
} // namespace

void setPartRefreshObserver(PartRefreshObserver observer) {
    refreshObserver() = std::move(observer);
}

// Turns the part into a document index by comparing addresses, then calls the observer
// synchronously. A part that no listed document owns is passed over without notice.
void partRefreshed(const Part& part) {
    const PartRefreshObserver& observer = refreshObserver();
    if (!observer) {
        return;
    }
    const auto& docs = theHost().documents;
    for (std::size_t i = 0; i < docs.size(); ++i) {
        if (docs[i]->part == &part) {
            observer(static_cast<int>(i));
            return;
        }
    }
}

// The hook is stored in the host and goes with it, so set it after resetHost, not before. An empty
// function switches it off.
void setCallHook(CallHook hook) {
    theHost().hook = std::move(hook);
}

int documentCount() {
    return static_cast<int>(theHost().documents.size());
}

// Searches for the current document by pointer, so the index follows the order of the documents
// list; -1 covers both no current document and one not listed.
int currentDocument() {
    const Host& host = theHost();
    for (std::size_t i = 0; i < host.documents.size(); ++i) {
        if (host.documents[i] == host.current) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {
// The bounds check shared by the functions below. These belong to the C++ side, so a bad index may
// leave as an exception, unlike a fault in the C entry points.
const Document& documentAt(int index) {
    const Host& host = theHost();
    if (index < 0 || index >= static_cast<int>(host.documents.size())) {
        throw v3d::GeometryError("there is no document " + std::to_string(index));
    }
    return *host.documents[static_cast<std::size_t>(index)];
}
} // namespace

// Returns a copy, so later calls to the host do not alter it. Without a part, the part fields keep
// their defaults.
DocumentInfo documentInfo(int index) {
    const Document& doc = documentAt(index);
    DocumentInfo out;
    out.created = doc.created;
    out.texts = doc.texts;
    out.setting41 = doc.setting41;
    out.settingsApplied = doc.settingsApplied;
    if (doc.part != nullptr) {
        out.part = doc.part->info();
    }
    return out;
}

v3d::Shape documentBody(int index) {
    const Document& doc = documentAt(index);
    return doc.part != nullptr ? doc.part->body() : v3d::Shape{};
}

void saveDocument(int index, const std::string& path) {
    const Document& doc = documentAt(index);
    std::string ext = std::filesystem::path(path).extension().string();
    for (auto& c : ext) {
        // The cast matters for path bytes above 127: tolower is undefined for negative values
        // other than EOF, and char may be signed. Lowercasing lets "A.STEP" count as STEP.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const v3d::Shape body = doc.part != nullptr ? doc.part->body() : v3d::Shape{};
    if (ext == ".step" || ext == ".stp") {
        v3d::writeStep(body, path, doc.part != nullptr ? doc.part->partName : std::string());
    } else if (ext == ".stl") {
        v3d::writeStl(body, path);
    } else {
        throw v3d::GeometryError("file '" + path + "': the extension must be .step, .stp or .stl");
    }
}

} // namespace spr::vapi5

using spr::vapi5::CallRecord;
using spr::vapi5::HookAction;
using spr::vapi5::Host;
using spr::vapi5::HostObject;

namespace {

// Asks the hook about a call; true when the hook decided what the call gives.
bool hooked(Host& host, CallRecord& record, char** errorText, int32_t& rc) {
    if (!host.hook) {
        return false;
    }
    // The hook sees the arguments but no result yet; an empty answer lets the call go ahead.
    const auto action = host.hook(record);
    if (!action) {
        return false;
    }
    if (action->kind == HookAction::Kind::RaiseError) {
        // An empty error string means success in the log, so a hook that gives no text gets a
        // default one.
        record.error = action->text.empty() ? std::string("host error") : action->text;
        if (errorText != nullptr) {
            *errorText = spr::vapi5::copyText(record.error);
        }
        rc = 1;
    } else {
        // The call succeeds with nothing: VeldarInvoke has already set the result to VELDAR_EMPTY.
        rc = 0;
    }
    // Logged here because the callers return at once when the hook decides, without reaching their
    // own logging.
    host.log.push_back(record);
    return true;
}

} // namespace

extern "C" {

// The application object is made once and shared; repeated calls hand out the same object again
// through give. Any exception becomes a null return.
VeldarObject* CreateVeldarObject(void) {
    try {
        Host& host = spr::vapi5::theHost();
        CallRecord record;
        record.objectKind = "host";
        record.call = VELDAR_METHOD;
        int32_t rc = 0;
        // There is no error channel here, so both hook actions end in null and rc is ignored.
        if (hooked(host, record, nullptr, rc)) {
            return nullptr;
        }
        if (host.application == nullptr) {
            host.application = host.make<spr::vapi5::Application>();
        }
        const VeldarValue v = host.give(host.application);
        record.result = spr::vapi5::recordValue(host, v);
        host.log.push_back(record);
        return v.v.object;
    } catch (...) {
        return nullptr;
    }
}

void VeldarAddRef(VeldarObject* object) {
    if (object == nullptr) {
        return;
    }
    Host& host = spr::vapi5::theHost();
    if (HostObject* o = host.find(object)) {
        ++o->references;
        ++host.outstanding;
    } else {
        ++host.misused;
    }
}

// Only lowers the counts and destroys nothing, which lets VeldarInvoke still recognise an object
// whose last reference is gone. The test for a positive count keeps both counters from falling too
// far on a surplus release.
void VeldarRelease(VeldarObject* object) {
    if (object == nullptr) {
        return;
    }
    Host& host = spr::vapi5::theHost();
    HostObject* o = host.find(object);
    if (o != nullptr && o->references > 0) {
        --o->references;
        --host.outstanding;
    } else {
        ++host.misused;
    }
}

int32_t VeldarInvoke(VeldarObject* object, int32_t dispid, int32_t call, const VeldarValue* args,
                     int32_t argCount, VeldarValue* result, char** errorText) {
    // Outputs are reset before anything can fail, so the caller may clear them on every path. An
    // old value in result is overwritten, not released; clear it beforehand.
    if (result != nullptr) {
        result->kind = VELDAR_EMPTY;
    }
    if (errorText != nullptr) {
        *errorText = nullptr;
    }
    CallRecord record;
    record.dispid = dispid;
    record.call = call;
    int32_t rc = 0;
    try {
        Host& host = spr::vapi5::theHost();
        HostObject* target = host.find(object);
        if (target == nullptr || target->references <= 0 || result == nullptr ||
            (argCount > 0 && args == nullptr) || argCount < 0) {
            record.objectKind = target != nullptr ? target->kind() : "foreign";
            record.objectId = target != nullptr ? target->id() : 0;
            // Names the first failing condition in this order, so a foreign object with no result
            // place is reported as foreign.
            record.error = target == nullptr   ? "the call is not made on an object of this host"
                           : result == nullptr ? "the call gives no place for its result"
                           : argCount < 0 || (argCount > 0 && args == nullptr)
                               ? "the call's argument list is missing"
                               : target->name() + " is called after its last reference was released";
            if (target != nullptr && target->references <= 0) {
                ++host.misused;
            }
            // Rejected calls are logged as well, but without arguments, since the list may be
            // missing or its count negative.
            host.log.push_back(record);
            if (errorText != nullptr) {
                *errorText = spr::vapi5::copyText(record.error);
            }
            return 1;
        }
        record.objectKind = target->kind();
        record.objectId = target->id();
        const std::span<const VeldarValue> list(args, static_cast<std::size_t>(argCount));
        for (const auto& a : list) {
            record.args.push_back(spr::vapi5::recordValue(host, a));
        }
        // Runs after the arguments are recorded, so a hook can choose by them, and before the
        // target is touched.
        if (hooked(host, record, errorText, rc)) {
            return rc;
        }
        // The entry is logged before the call runs, keeping the log in order of arrival. It is
        // found again by index because a reference would dangle if the log grew meanwhile.
        const std::size_t slot = host.log.size();
        host.log.push_back(record);
        try {
            *result = target->invoke(dispid, call, list);
            host.log[slot].result = spr::vapi5::recordValue(host, *result);
            return 0;
        } catch (const std::exception& e) {
            // The same message goes to the log and to the caller. When invoke throws, the result
            // has not been assigned and is still empty.
            host.log[slot].error = e.what();
            if (errorText != nullptr) {
                *errorText = spr::vapi5::copyText(e.what());
            }
            return 1;
        }
    } catch (...) {
        // Reached by exceptions not derived from std::exception and by failures outside the inner
        // try; the C caller still gets a code and a text.
        if (errorText != nullptr) {
            *errorText = spr::vapi5::copyText("the host failed inside the call");
        }
        return 1;
    }
}

// Gives back what the value owns according to its kind. Marking it empty afterwards makes a second
// clear harmless.
void VeldarClearValue(VeldarValue* value) {
    if (value == nullptr) {
        return;
    }
    if (value->kind == VELDAR_OBJECT) {
        VeldarRelease(value->v.object);
    } else if (value->kind == VELDAR_TEXT) {
        // Value texts are allocated with new[], error texts with malloc; the two must not be
        // swapped.
        delete[] value->v.text;
    }
    value->kind = VELDAR_EMPTY;
}

void VeldarFreeText(char* text) {
    std::free(text);
}

} // extern "C"
