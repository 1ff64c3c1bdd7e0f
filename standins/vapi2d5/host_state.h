// The stand-in host's one process-wide state: documents, arrays, open objects, the call log.
#pragma once

#include "vapi2d5/standin.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string_view>

namespace spr::vapi2d5 {

// The call log keeps raw values in flat buffers, so that recording costs no allocation per call.
class CallLog {
public:
    void begin(const char* name) { calls_.push_back({name, static_cast<std::uint32_t>(args_.size()), 0}); }
    void integer(std::int64_t v) { push({CallArg::Type::Int, v, 0.0, 0, 0}); }
    void real(double v) { push({CallArg::Type::Real, 0, v, 0, 0}); }
    void text(const char* s) {
        if (s == nullptr) {
            push({CallArg::Type::Null, 0, 0.0, 0, 0});
            return;
        }
        blob(CallArg::Type::Text, s, std::strlen(s));
    }
    void bytes(const void* p, std::size_t n) {
        if (p == nullptr) {
            push({CallArg::Type::Null, 0, 0.0, 0, 0});
            return;
        }
        blob(CallArg::Type::Bytes, p, n);
    }
    void clear() {
        calls_.clear();
        args_.clear();
        pool_.clear();
    }
    std::vector<Call> calls() const;

private:
    struct RawCall {
        const char* name;
        std::uint32_t first;
        std::uint32_t count;
    };
    struct RawArg {
        CallArg::Type type;
        std::int64_t i;
        double d;
        std::uint32_t offset;
        std::uint32_t length;
    };
    void push(const RawArg& a) {
        args_.push_back(a);
        ++calls_.back().count;
    }
    void blob(CallArg::Type type, const void* p, std::size_t n) {
        const auto offset = static_cast<std::uint32_t>(pool_.size());
        pool_.append(static_cast<const char*>(p), n);
        push({type, 0, 0.0, offset, static_cast<std::uint32_t>(n)});
    }
    std::vector<RawCall> calls_;
    std::vector<RawArg> args_;
    std::string pool_;
};

struct HostArray {
    vlRef ref = 0;
    std::int32_t kind = 0;
    std::vector<std::string> items; // texts for kind 1, raw bytes otherwise
};

struct OpenSpc {
    SpcObject object;
};

struct HostState {
    std::vector<std::unique_ptr<Document>> documents;
    Document* current = nullptr;
    vlRef nextRef = 1;

    std::vector<HostArray> arrays;
    std::vector<vlRef> openObjects; // hatch and macro being drawn, innermost last
    std::vector<vlRef> openGroups;  // temporary groups collecting, innermost last
    bool requirementsOpen = false;
    bool stampOpen = false;
    std::int32_t stampColumn = 0;
    std::optional<SpcObject> openSpc;
    bool taskAccess = false;

    std::deque<std::optional<PlacementAnswer>> placementQueue;
    PlacementProvider placementProvider;
    std::vector<PlacementQuery> queries;

    bool editing = false;
    vlRef editMacro = 0;
    std::vector<std::uint8_t> editRecord;
    // The edit run on a placed macro: where it began, and the objects of the edited placed set as
    // they were, so that a run that places nothing leaves them standing (finishEditRun).
    Document* editDocument = nullptr;
    vlRef editFirstRef = 0;
    std::vector<Object> editSaved;
    std::uintptr_t hostWindow = 0;

    std::vector<AttrType> attrTypes;
    std::string refusal;
    CallLog log;

    vlRef newRef() { return nextRef++; }
    Object* find(vlRef ref);
    HostArray* array(vlRef ref);
    // Refuses a call: keeps the reason for lastRefusal() and answers `result`.
    template <typename T> T refuse(std::string reason, T result) {
        refusal = std::move(reason);
        return result;
    }
};

HostState& host();

// Every edit of a document is marked in doc.changes (a picture kept of it depends on that): the
// mutable find marks the object it answers, appendObject the object added; an edit of anything else
// calls doc.changes.all(), or undrawn() when nothing drawn shows it.
Object* findObject(Document& doc, vlRef ref);
void objectChanged(Document& doc, const Object& o);
Object& appendObject(Document& doc, Object o);
// Adds an object where the next object goes: into the open macro, else into the current view and,
// while a temporary group collects, into that group.
Object& addObject(HostState& h, Object o);
// The innermost open hatch or macro, none when nothing is open.
Object* openTop(HostState& h);
Document* documentByRef(HostState& h, vlRef ref);
View* viewByRef(Document& doc, vlRef ref);
// Moves / turns an object with everything it holds (editing.cpp).
void moveObject(Document& doc, vlRef ref, double dx, double dy);
void rotateObject(Document& doc, vlRef ref, Point centre, double degrees);
// Deletes an object with what it holds; the lists that named it forget it.
void deleteObject(Document& doc, vlRef ref);
// The placed set that holds an object, 0 when none.
vlRef placedSetOf(const Document& doc, vlRef ref);
// Frame arithmetic shared by the document, the exporters and the editing calls.
Point applyFrame(const Frame& f, Point p);
Frame composeFrames(const Frame& outer, const Frame& inner);
Point rotateAbout(Point p, Point centre, double degrees);

// The geometry of a linear dimension as it is drawn: measured points, feet on the dimension line,
// the value and the direction of the line.
struct DimensionGeometry {
    Point p1, p2, f1, f2;
    Point along; // unit vector from f1 towards f2
    double value = 0.0;
};
DimensionGeometry dimensionGeometry(const Object& dim);
// The text a dimension shows: its value, then the texts of its array (code page 1251).
std::string dimensionText(const Object& dim);
std::string formatValue(double v);

std::string toHex(const void* data, std::size_t n);
std::string toHex(std::string_view s);
bool fromHex(std::string_view hex, std::string& out);
// The host's files go through the module's one writer and one bounded reader; failures are thrown
// as HostFileError with the file and the reason.
void writeFileAtomically(const std::string& path, const std::string& content);
// "P: a coordinate is not a finite number (inf); nothing is written", for a writer that met one:
// the file would carry what no reader takes.
std::string nonFiniteRefusal(const std::string& path, double value);
std::string readFileWhole(const std::string& path);
// Cells of the title block, by column: lower-left corner and size, in mm from the block's corner.
struct CellBox {
    double x, y, w, h;
};
CellBox titleCell(std::int32_t column);
// Top-left of the title block and of the frame on the sheet.
inline constexpr double kTitleWidth = 185.0;
inline constexpr double kTitleHeight = 55.0;

} // namespace spr::vapi2d5
