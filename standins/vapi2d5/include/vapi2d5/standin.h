// Control of the stand-in host's drawing document for tests, tools and the host program: what the
// document holds, the placement answers, the edit mode, the recorded calls, files and exports.
#pragma once

#include "host/vapi2d5.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#define VAPI2D5_CONTROL VAPI2D5_API

namespace spr::vapi2d5 {

// A file the stand-in could not read or write; the text names the file and the reason.
class VAPI2D5_CONTROL HostFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Segment {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    std::int32_t style = VL_STYLE_MAIN;
};

// Where a macro's own coordinates lie in its view: turned by `angle` degrees about the macro's
// origin, then moved by (x, y).
struct Frame {
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
};

enum class ObjectKind : std::uint8_t { Segment, Hatch, Macro, Dimension, Group, PlacedSet };

// One object of a document. Coordinates are those of the object's view; children of a macro are
// in the macro's own coordinates (see Frame).
struct Object {
    vlRef ref = 0;
    ObjectKind kind = ObjectKind::Segment;
    vlRef view = 0;   // 0: the sheet itself
    vlRef parent = 0; // the macro holding it, 0 at the top
    bool deleted = false;
    bool temporary = false; // in a temporary group not stored yet
    bool kept = false;      // KeepReference was called

    Segment segment; // Segment

    // Hatch: the parameters of Hatch and the closed boundary drawn after it.
    std::int32_t hatchStyle = 0;
    double hatchAngle = 0.0;
    double hatchStep = 0.0;
    double hatchWidth = 0.0;
    double hatchX0 = 0.0;
    double hatchY0 = 0.0;
    std::vector<Segment> boundary;

    // Macro: its objects, where it lies, and the record stored with it (SetMacroParam).
    std::vector<vlRef> children;
    Frame frame;
    std::vector<std::uint8_t> record;

    // Dimension: the record as it now lies (points moved with the object), its turn in degrees,
    // and the texts of its array.
    VlDimensionRecord dimension{};
    double dimensionAngle = 0.0;
    std::vector<std::string> texts;

    // Group and PlacedSet: the top-level objects they hold.
    std::vector<vlRef> members;
};

struct View {
    vlRef ref = 0;
    std::int32_t number = 0; // written to the caller's view number
    VlViewRecord record{};
    std::string name;
    std::optional<std::int32_t> kindParam; // parameter kind 123
};

struct Requirements {
    vlRef ref = 0;
    VlAreaItem area{};
    std::vector<std::string> lines; // code page 1251
};

struct TitleBlock {
    vlRef ref = 0;
    std::map<std::int32_t, std::vector<std::string>> cells; // column -> lines, code page 1251
};

struct Roughness {
    vlRef ref = 0;
    std::int32_t kind = 0;
    std::int32_t flag = 0;
    std::string text;
};

struct SpcValue {
    std::int32_t column = 0;
    std::int32_t line = 0;
    std::int32_t valueKind = 0;
    std::string text; // code page 1251
};

struct SpcLink {
    vlRef ref = 0;
    std::int32_t mode = 0;
};

struct VAPI2D5_CONTROL SpcObject {
    vlRef ref = 0;
    std::string layout;
    std::int32_t section = 0;
    std::int32_t kind = 0;
    std::array<std::int32_t, 4> options{};
    std::vector<SpcValue> values; // one per column and line, the last value set
    std::vector<SpcLink> links;
    bool editWindowShown = false;

    const SpcValue* value(std::int32_t column, std::int32_t line = 1) const;
};

// What a reader that keeps what it drew of a document needs to know of the edits since it looked.
// Every edit raises the revision; no two states of any documents of the process share one, and a
// copy assigned over a document counts as a change of everything.
class VAPI2D5_CONTROL DocumentChanges {
public:
    DocumentChanges();
    DocumentChanges(const DocumentChanges&);
    DocumentChanges& operator=(const DocumentChanges&);
    ~DocumentChanges() = default;

    std::uint64_t revision() const { return revision_; }
    // How many leading objects are as they were at `revision`, and with them everything else that
    // is drawn (views, sheet, title block): objects after them may have changed or been added.
    // SIZE_MAX when nothing changed since; none when something besides the objects changed or
    // nothing is known to have stayed. (0 is an answer of its own: every object may have changed,
    // the sheet did not.)
    std::optional<std::size_t> keptSince(std::uint64_t revision) const;

    // The edits themselves: objects from `index` on changed or were added (index = the count of
    // objects when only some were added), or something else of the document changed (`all`).
    void objectsFrom(std::size_t index);
    void all();
    // Something that no picture shows changed (the specification, parameters of objects).
    void undrawn();

private:
    // Where a mark says the change begins: 0 for the whole document, object index i at i + 1,
    // kUndrawn for nothing drawn.
    static constexpr std::size_t kUndrawn = SIZE_MAX;
    void mark(std::size_t position);

    // Rising revisions with rising positions: the first mark after a revision bounds what stayed
    // since. Old marks are merged, which only answers less for readers that old.
    struct Mark {
        std::uint64_t revision;
        std::size_t position;
    };
    std::uint64_t revision_;
    std::vector<Mark> marks_;
};

struct VAPI2D5_CONTROL Document {
    vlRef ref = 0;
    VlDocumentRecord record{};
    std::vector<View> views;
    vlRef currentView = 0;
    std::vector<Object> objects; // in reference order; deleted ones stay marked
    std::optional<Requirements> requirements;
    std::optional<TitleBlock> titleBlock;
    std::optional<Roughness> roughness;
    std::vector<SpcObject> specification;
    std::map<std::pair<vlRef, std::int32_t>, std::vector<std::uint8_t>> params; // SetObjParam
    // Raised by every edit of the above through the host's calls and control functions, which is
    // the only way they are edited.
    DocumentChanges changes;

    const Object* find(vlRef ref) const; // live objects only
    const View* view(vlRef ref) const;
    // Live objects of a kind, those of a temporary group not stored included (see Object::temporary);
    // `topOnly` leaves out the children of macros.
    std::vector<const Object*> objectsOf(ObjectKind kind, bool topOnly = false) const;
    // Segments of an object in its view's coordinates (macro frames applied, children included,
    // hatch boundaries left out).
    std::vector<Segment> segmentsOf(vlRef ref) const;
    // Boundary of a hatch in its view's coordinates.
    std::vector<Segment> boundaryOf(vlRef ref) const;
    // Sheet coordinates of a point in a view.
    Point toSheet(vlRef view, Point p) const;
    // Width and height of the sheet in mm, from the format and orientation of the record.
    Point sheetSize() const;
};

// A placement answer: a point on the sheet; without an angle the phantom keeps the angle it shows.
struct PlacementAnswer {
    double x = 0.0;
    double y = 0.0;
    std::optional<double> angle;
};

// What Placement showed: the prompt, the phantom's angle and group.
struct PlacementQuery {
    std::string prompt;
    double angle = 0.0;
    vlRef group = 0;
};
using PlacementProvider = std::function<std::optional<PlacementAnswer>(const PlacementQuery&)>;

struct CallArg {
    enum class Type : std::uint8_t { Int, Real, Text, Bytes, Null };
    Type type = Type::Null;
    std::int64_t i = 0;
    double d = 0.0;
    std::string bytes; // Text: code page 1251; Bytes: the record's bytes
};
struct Call {
    std::string name;
    std::vector<CallArg> args;
};

struct AttrType {
    std::int32_t number = 0;
    VlAttrTypeRecord record{};
    std::vector<VlAttrColumnItem> columns;
};

// What a drawing shows, as the exporters write it.
struct DrawingCounts {
    int lines = 0; // segments, in macros too
    int hatches = 0;
    int dimensions = 0;
    int texts = 0; // requirement lines and title-block lines
    int macros = 0;
};

// Forgets documents, arrays, recorded calls, placement answers and the edit mode.
VAPI2D5_CONTROL void resetHost();
// The current document; throws std::logic_error when there is none.
VAPI2D5_CONTROL const Document& currentDocument();
VAPI2D5_CONTROL bool hasCurrentDocument();
VAPI2D5_CONTROL int documentCount();

VAPI2D5_CONTROL void queuePlacement(const PlacementAnswer& answer);
VAPI2D5_CONTROL void queuePlacementCancel();
VAPI2D5_CONTROL void clearPlacementQueue();
// Replaces the queue by an interactive provider; an empty function goes back to the queue.
VAPI2D5_CONTROL void setPlacementProvider(PlacementProvider provider);
VAPI2D5_CONTROL const std::vector<PlacementQuery>& placementQueries();

// The host runs the module on a macro of the current document / on a macro holding `record`.
VAPI2D5_CONTROL void setEditMacro(vlRef macro);
VAPI2D5_CONTROL void setEditRecord(std::span<const std::uint8_t> record);
VAPI2D5_CONTROL void clearEditMode();
// Ends the run begun with setEditMacro and leaves the edit mode. When the run stored no new macro,
// the edited macro and the set it was placed with stand as they were before the run (the module
// deletes them before it places the new spring); when it stored one, the edited macro is gone.
// Returns the macros the run stored.
VAPI2D5_CONTROL std::vector<vlRef> finishEditRun();
// Deletes a stored macro of the current document with the set it was placed with (its dimensions);
// false when it is no such macro.
VAPI2D5_CONTROL bool deletePlacedMacro(vlRef macro);
// Puts a copy of the current document taken earlier back in its place (undo, a failed command);
// objects and groups still open are forgotten.
VAPI2D5_CONTROL void restoreCurrentDocument(const Document& copy);
VAPI2D5_CONTROL void setHostWindow(std::uintptr_t handle);

VAPI2D5_CONTROL std::vector<Call> recordedCalls();
VAPI2D5_CONTROL void clearRecordedCalls();
// One JSON object per call: {"name": ..., "args": [...]}; texts as UTF-8, records as hex.
VAPI2D5_CONTROL std::string recordedCallsJson();
// Why the host last refused a call (empty when none).
VAPI2D5_CONTROL const std::string& lastRefusal();

// The document file; opening adds the document and makes it current, a damaged file throws and
// changes nothing.
VAPI2D5_CONTROL void saveDocument(const Document& document, const std::string& path);
VAPI2D5_CONTROL void openDocument(const std::string& path);
// The file the current document is kept in, as the host tells a module (the record's fileName,
// which GetObjParam of kind -3 answers): set when a file is opened, and by the program when it
// saves; a path too long for the field leaves it empty.
VAPI2D5_CONTROL void setCurrentDocumentFileName(const std::string& path);
// The text the document file of `document` holds; two documents with the same text are the same.
VAPI2D5_CONTROL std::string documentText(const Document& document);
VAPI2D5_CONTROL DrawingCounts exportDxf(const Document& document, const std::string& path);
VAPI2D5_CONTROL DrawingCounts exportSvg(const Document& document, const std::string& path);
// The bytes saveDocument, exportDxf and exportSvg write, for a caller that writes them itself;
// refused as those are, with `name` as the file in the message.
VAPI2D5_CONTROL std::string documentFileBytes(const Document& document, const std::string& name);
VAPI2D5_CONTROL std::string dxfBytes(const Document& document, const std::string& name);
VAPI2D5_CONTROL std::string svgBytes(const Document& document, const std::string& name);
VAPI2D5_CONTROL DrawingCounts countDrawing(const Document& document);
// What a dimension shows: its value as measured in its view, then the texts of its array (code page 1251).
VAPI2D5_CONTROL std::string dimensionValueText(const Object& dimension);

// Attribute types created in this session, and those of an attribute library file.
VAPI2D5_CONTROL const std::vector<AttrType>& attributeTypes();
VAPI2D5_CONTROL std::vector<AttrType> readAttributeLibrary(const std::string& path);

// The module's per-user data directory (vlGetFullPathFromSystemPath kind 3): $SPR_TLV_DATA_DIR,
// else $XDG_DATA_HOME/spr_tlv, else ~/.local/share/spr_tlv; with a trailing separator.
VAPI2D5_CONTROL std::string moduleDataDirectory();

} // namespace spr::vapi2d5
