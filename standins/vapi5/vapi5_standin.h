// What the stand-in automation host offers beyond the automation interface: its documents and
// bodies, their files, the record of every call it received, and hooks to make calls fail.
#pragma once

#include "v3ddoc.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace spr::vapi5 {

struct RecordedValue {
    int32_t kind = 0; // VeldarKind
    bool boolean = false;
    int64_t integer = 0; // 16- and 32-bit integers
    double number = 0.0;
    std::string text; // UTF-8; a null text is an empty text with kind VELDAR_TEXT
    std::string objectKind;
    int objectId = 0;
};

struct CallRecord {
    std::string objectKind; // "application", "document", "part", "plane", "sketch", ...; "host" for creation
    int objectId = 0;
    int32_t dispid = 0;
    int32_t call = 0; // VeldarCall
    std::vector<RecordedValue> args;
    RecordedValue result;
    std::string error; // the host error the call raised, if any
};

// "part#3.17(i16:5) -> sketch#4", "appearance#9.2 := f64:0.69", "document#2.9() !! text".
// Without ids objects appear as their kind alone.
std::string describe(const RecordedValue& value, bool withIds = true);
std::string describe(const CallRecord& call, bool withIds = true);

// Every call since the last reset, CreateVeldarObject included (object "host", DISPID 0).
const std::vector<CallRecord>& callLog();

// Forgets every document, object, hook and recorded call: a freshly started host.
void resetHost();

// References handed out (results of calls and CreateVeldarObject, AddRef) and not released yet.
int outstandingReferences();
// Releases of objects that held no reference of the caller, and calls on such objects.
int misusedReferences();

// A hook sees each call before the host runs it and may make it raise a host error or give no
// object instead (the call then does nothing).
struct HookAction {
    enum class Kind { RaiseError, GiveNothing } kind = Kind::RaiseError;
    std::string text;
};
using CallHook = std::function<std::optional<HookAction>(const CallRecord& call)>;
void setCallHook(CallHook hook);

struct RotationInfo {
    bool added = false;
    double volume = 0.0;
    double axialMin = 0.0; // along the axis line of the sketch, from the sketch origin
    double axialMax = 0.0;
    std::vector<v3d::Point2> outline; // the closed profile in sketch coordinates
    v3d::Shape solid;                 // the body of this rotation alone
};

struct PartInfo {
    std::string name;
    int32_t colour = 0;
    std::map<int32_t, double> appearance; // DISPID -> value
    std::vector<RotationInfo> rotations;  // built rotations, in the order they were first built
    int bodyCount = 0;                    // solids of the united body
    double volume = 0.0;
    double axialMin = 0.0; // along the axis of the first rotation
    double axialMax = 0.0;
};

struct DocumentInfo {
    bool created = false;
    std::map<int32_t, std::optional<std::string>> texts; // DISPID -> text, nullopt for a null text
    std::optional<int32_t> setting41;
    bool settingsApplied = false;
    PartInfo part;
};

// The host program's own: told the document's index each time a part of it is refreshed, the
// moment the host shows a finished solid, while the caller may still be running. Not a hook, so
// resetHost leaves it; an empty function stops it.
using PartRefreshObserver = std::function<void(int document)>;
void setPartRefreshObserver(PartRefreshObserver observer);

int documentCount();
// The document currentModelDocument would give, or -1.
int currentDocument();
DocumentInfo documentInfo(int index);
// The united body of the document's part (empty when nothing is built).
v3d::Shape documentBody(int index);
// ".step"/".stp" writes STEP, ".stl" binary STL; v3d::GeometryError names the file and the reason.
void saveDocument(int index, const std::string& path);

} // namespace spr::vapi5
