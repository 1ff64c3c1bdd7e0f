// The stand-in host's objects: argument checks, documents, sketches and rotations on the 3D kernel.
#include "host_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace spr::vapi5 {
namespace {

using host::AppearanceMember;
using host::ApplicationMember;
using host::DocumentMember;
using host::EntityMember;
using host::EntityType;
using host::number;
using host::PartMember;
using host::RotationMember;
using host::SketchEditorMember;
using host::SketchLine;
using host::SketchMember;
using host::WallMember;

// Implements the objects a caller drives by dispatch number: application, documents, parts,
// sketches and rotations. HostObject::invoke checks a call against the class's member table before
// run() sees it, so the run() bodies read the argument unions without checking kinds again. A
// typical path creates a document, takes its part, asks entityByType for a plane, a sketch and a
// rotation, fills in their definitions and calls buildEntity. A built rotation reports to its
// Part, which fuses the solids on demand. Host owns the objects, hands them out through give() and
// recognises returned pointers through find().
const char* kindText(int32_t kind) {
    switch (kind) {
    case VELDAR_EMPTY:
        return "nothing";
    case VELDAR_BOOL:
        return "a boolean";
    case VELDAR_I16:
        return "a 16-bit integer";
    case VELDAR_I32:
        return "a 32-bit integer";
    case VELDAR_F64:
        return "a 64-bit float";
    case VELDAR_TEXT:
        return "a text";
    case VELDAR_OBJECT:
        return "an object";
    default:
        return "a value of unknown kind";
    }
}

VeldarValue none() {
    VeldarValue v{};
    v.kind = VELDAR_EMPTY;
    return v;
}

VeldarValue boolean(bool b) {
    VeldarValue v{};
    v.kind = VELDAR_BOOL;
    v.v.boolean = b ? 1 : 0;
    return v;
}

VeldarValue i32(int32_t i) {
    VeldarValue v{};
    v.kind = VELDAR_I32;
    v.v.i32 = i;
    return v;
}

double dot(const v3d::Vec3& a, const v3d::Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Origin plus x steps along xDir and y steps along yDir. On the XOZ plane the sketch point (2, 3)
// lands at the origin plus (2, 0, 3).
v3d::Vec3 inSpace(const v3d::Frame& f, const v3d::Point2& p) {
    return {f.origin.x + p.x * f.xDir.x + p.y * f.yDir.x, f.origin.y + p.x * f.xDir.y + p.y * f.yDir.y,
            f.origin.z + p.x * f.xDir.z + p.y * f.yDir.z};
}

// The base planes by type code: 1 XOY, 2 XOZ, 3 YOZ.
std::optional<v3d::Frame> basePlane(EntityType type) {
    switch (type) {
    case EntityType::planeXY:
        return v3d::Frame{{}, {1, 0, 0}, {0, 1, 0}};
    case EntityType::planeXZ:
        return v3d::Frame{{}, {1, 0, 0}, {0, 0, 1}};
    case EntityType::planeYZ:
        return v3d::Frame{{}, {0, 1, 0}, {0, 0, 1}};
    case EntityType::sketch:
    case EntityType::baseRotation:
    case EntityType::addedRotation:
        break;
    }
    // Part::run dereferences the result unchecked, so it may ask for the three plane types only.
    return std::nullopt;
}

} // namespace

std::string utf16ToUtf8(const uint16_t* text) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (const uint16_t* p = text; *p != 0; ++p) {
        uint32_t c = *p;
        // Reading p[1] stays inside the text: *p is not zero here, so p[1] is at worst the
        // terminator, which fails the low-surrogate test.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of p
            // skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate
        }
        // The size of the code point picks one to four bytes. U+20AC takes the three-byte branch
        // and becomes E2 82 AC.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The number is drawn before a derived constructor makes its helper objects, so a part has a lower
// number than its own appearance.
HostObject::HostObject(Host& host, std::string kind)
    : host_(host), kind_(std::move(kind)), id_(host.nextId()) {}

// The checks run from the outside in: known number, method or property put, argument count, then
// the arguments one by one. The first mismatch throws, so run() has no effect on a refused call.
VeldarValue HostObject::invoke(int32_t dispid, int32_t call, std::span<const VeldarValue> args) {
    const auto& table = members();
    const auto found = table.find(dispid);
    if (found == table.end()) {
        throw HostFault(kind_ + " has no method or property with DISPID " + std::to_string(dispid));
    }
    const Member& m = found->second;
    const std::string what = kind_ + "." + m.name + " (DISPID " + std::to_string(dispid) + ")";
    if (call != m.call) {
        throw HostFault(what + (m.call == VELDAR_METHOD ? " is a method, not a property to put"
                                                        : " is a property to put, not a method"));
    }
    if (args.size() != m.params.size()) {
        throw HostFault(what + " takes " + std::to_string(m.params.size()) + " argument(s), got " +
                        std::to_string(args.size()));
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Kinds must match exactly, with no conversion: a 16-bit integer is refused where a 32-bit
        // one is declared. A null text passes, so run() has to deal with it.
        if (args[i].kind != m.params[i]) {
            throw HostFault("argument " + std::to_string(i + 1) + " of " + what + " must be " +
                            kindText(m.params[i]) + ", got " + kindText(args[i].kind));
        }
        // The pointer is looked up before anything follows it. This lets run() use the result of
        // find() on an object argument without a null check.
        if (args[i].kind == VELDAR_OBJECT && host_.find(args[i].v.object) == nullptr) {
            throw HostFault("argument " + std::to_string(i + 1) + " of " + what +
                            " is not an object of this host");
        }
        // Keeps NaN and infinities out of the sketches, angles and appearance values that run()
        // stores.
        if (args[i].kind == VELDAR_F64 && !std::isfinite(args[i].v.f64)) {
            throw HostFault("argument " + std::to_string(i + 1) + " of " + what + " is not a finite number");
        }
    }
    return run(dispid, args);
}

// Application ----------------------------------------------------------------------------------

const std::map<int32_t, HostObject::Member>& Application::members() const {
    // One table per class, built on first use and shared by its instances. Each entry gives the
    // name for messages, the call type and the argument kinds; a new member needs an entry here as
    // well as handling in run().
    static const std::map<int32_t, Member> table{
        {number(ApplicationMember::newModelDocument), {"newModelDocument", VELDAR_METHOD, {}}},
        {number(ApplicationMember::currentModelDocument), {"currentModelDocument", VELDAR_METHOD, {}}},
    };
    return table;
}

VeldarValue Application::run(int32_t dispid, std::span<const VeldarValue>) {
    if (dispid == number(ApplicationMember::newModelDocument)) {
        Document* doc = host_.make<Document>();
        // The new document joins the list but does not become current until createModelDocument is
        // called on it.
        host_.documents.push_back(doc);
        return host_.give(doc);
    }
    // currentModelDocument is the only other number in the table. With no current document the
    // caller gets an empty value.
    return host_.give(host_.current);
}

// Document -------------------------------------------------------------------------------------

const std::map<int32_t, HostObject::Member>& Document::members() const {
    static const std::map<int32_t, Member> table{
        {number(DocumentMember::text1), {"text1", VELDAR_PROPERTY_PUT, {VELDAR_TEXT}}},
        {number(DocumentMember::text2), {"text2", VELDAR_PROPERTY_PUT, {VELDAR_TEXT}}},
        {number(DocumentMember::text3), {"text3", VELDAR_PROPERTY_PUT, {VELDAR_TEXT}}},
        {number(DocumentMember::createModelDocument),
         {"createModelDocument", VELDAR_METHOD, {VELDAR_BOOL, VELDAR_BOOL}}},
        {number(DocumentMember::partByIndex), {"partByIndex", VELDAR_METHOD, {VELDAR_I32}}},
        {number(DocumentMember::closeModelDocument), {"closeModelDocument", VELDAR_METHOD, {}}},
        {number(DocumentMember::applyDocumentSettings), {"applyDocumentSettings", VELDAR_METHOD, {}}},
        {number(DocumentMember::setting41), {"setting41", VELDAR_PROPERTY_PUT, {VELDAR_I32}}},
    };
    return table;
}

VeldarValue Document::run(int32_t dispid, std::span<const VeldarValue> args) {
    switch (static_cast<DocumentMember>(dispid)) {
    case DocumentMember::text1:
    case DocumentMember::text2:
    case DocumentMember::text3:
        // A null text is stored as nullopt, which keeps it apart from a text that was set but is
        // empty.
        if (args[0].v.text == nullptr) {
            texts[dispid] = std::nullopt;
        } else {
            texts[dispid] = utf16ToUtf8(args[0].v.text);
        }
        return none();
    case DocumentMember::setting41:
        setting41 = args[0].v.i32;
        return none();
    case DocumentMember::createModelDocument:
        // A second call reports false and leaves the existing part and the current document as
        // they are.
        if (created) {
            return boolean(false);
        }
        created = true;
        part = host_.make<Part>();
        host_.current = this;
        return boolean(true);
    // Succeeds only once createModelDocument has run; before that it reports false and
    // settingsApplied stays false.
    case DocumentMember::applyDocumentSettings:
        settingsApplied = created;
        return boolean(created);
    // Another index, or a document not yet created, gives an empty value and not a fault.
    case DocumentMember::partByIndex:
        // The stand-in's documents hold one part, the one that receives all bodies.
        return host_.give(created && args[0].v.i32 == host::kWholePart ? part : nullptr);
    case DocumentMember::closeModelDocument: {
        // The document leaves the host's list and the last of the others becomes current. Its
        // objects live on for references still held.
        auto& docs = host_.documents;
        const auto it = std::find(docs.begin(), docs.end(), this);
        // A document closed earlier is no longer in the list, so closing it again through a held
        // reference reports false.
        if (it == docs.end()) {
            return boolean(false);
        }
        docs.erase(it);
        // Closing a document that is not current leaves the current one alone. With A, B and C
        // open and C current, closing C makes B current, while closing A changes nothing here.
        if (host_.current == this) {
            host_.current = docs.empty() ? nullptr : docs.back();
        }
        return boolean(true);
    }
    }
    return none();
}

// Part -----------------------------------------------------------------------------------------

Part::Part(Host& host) : HostObject(host, "part"), appearance(host.make<Appearance>()) {}

const std::map<int32_t, HostObject::Member>& Part::members() const {
    static const std::map<int32_t, Member> table{
        {number(PartMember::name), {"name", VELDAR_PROPERTY_PUT, {VELDAR_TEXT}}},
        {number(PartMember::partAppearance), {"partAppearance", VELDAR_METHOD, {}}},
        {number(PartMember::refreshPart), {"refreshPart", VELDAR_METHOD, {}}},
        {number(PartMember::entityByType), {"entityByType", VELDAR_METHOD, {VELDAR_I16}}},
    };
    return table;
}

VeldarValue Part::run(int32_t dispid, std::span<const VeldarValue> args) {
    switch (static_cast<PartMember>(dispid)) {
    case PartMember::name:
        // A null name becomes an empty one, unlike the document texts, which remember the null.
        partName = utf16ToUtf8(args[0].v.text);
        return none();
    case PartMember::partAppearance:
        return host_.give(appearance);
    case PartMember::refreshPart:
        partRefreshed(*this);
        return boolean(true);
    case PartMember::entityByType: {
        const int16_t code = args[0].v.i16;
        const auto type = static_cast<EntityType>(code);
        switch (type) {
        case EntityType::planeXY:
        case EntityType::planeXZ:
        case EntityType::planeYZ: {
            // The lookup inserts a null entry on the first request, which is then filled. Later
            // requests for the same plane return the same object, so its address identifies it.
            auto& plane = planes[code];
            if (plane == nullptr) {
                plane = host_.make<PlaneEntity>(*this, *basePlane(type));
            }
            return host_.give(plane);
        }
        // Unlike planes, sketches and rotations are new objects on each request. A rotation counts
        // towards the part only after it has been built.
        case EntityType::sketch:
            return host_.give(host_.make<SketchEntity>(*this));
        case EntityType::baseRotation:
        case EntityType::addedRotation:
            return host_.give(host_.make<RotationEntity>(*this, type == EntityType::addedRotation));
        }
        // The code comes from the caller, so it may match no enumerator; such a value falls
        // through the switch to this point.
        throw HostFault("part.entityByType: entity type " + std::to_string(code) +
                        " is not known (1-3 base planes, 5 sketch, 27 base rotation, 28 added rotation)");
    }
    }
    return none();
}

void Part::rotationBuilt(RotationEntity* rotation) {
    // Building a rotation again keeps its first place in the order, which matters because info()
    // measures along the axis of the first one.
    if (std::find(rotations.begin(), rotations.end(), rotation) == rotations.end()) {
        rotations.push_back(rotation);
    }
    // Dropped on a rebuild too, since the rotation's solid may have changed. The next body() call
    // fuses afresh, and references it returned earlier are no longer valid.
    body_.reset();
}

const v3d::Shape& Part::body() const {
    // Fusing is put off until the union is wanted, so building several rotations in a row costs
    // one fusion. The cache is mutable because this method is const.
    if (!body_) {
        std::vector<v3d::Shape> solids;
        for (const auto* r : rotations) {
            solids.push_back(r->solid);
        }
        body_ = v3d::fuseAll(solids);
    }
    return *body_;
}

PartInfo Part::info() const {
    PartInfo out;
    out.name = partName;
    out.colour = appearance->colour;
    out.appearance = appearance->values;
    for (const auto* r : rotations) {
        out.rotations.push_back(r->info);
    }
    // With no built rotation there is no axis to measure along, and the body count, volume and
    // extent keep the defaults of PartInfo.
    if (!rotations.empty()) {
        const v3d::Shape& united = body();
        out.bodyCount = united.solidCount();
        out.volume = united.volume();
        // The extent of the whole part is measured along the axis of the rotation built first,
        // whatever the axes of the others.
        const v3d::Vec3 axis = rotations.front()->axisDirection;
        // Starting from the opposite extremes lets the first corner replace both. lowest() is
        // needed because min() is the smallest positive double and would hide negative positions.
        out.axialMin = std::numeric_limits<double>::max();
        out.axialMax = std::numeric_limits<double>::lowest();
        for (const auto* r : rotations) {
            for (const auto& c : r->corners) {
                // Positions count from the space origin, not from the start of the axis. Outline
                // corners are enough for rotations about parallel axes, because turning does not
                // move a point along the axis.
                out.axialMin = std::min(out.axialMin, dot(c, axis));
                out.axialMax = std::max(out.axialMax, dot(c, axis));
            }
        }
    }
    return out;
}

// Appearance -----------------------------------------------------------------------------------

const std::map<int32_t, HostObject::Member>& Appearance::members() const {
    static const std::map<int32_t, Member> table{
        {number(AppearanceMember::colour), {"colour", VELDAR_PROPERTY_PUT, {VELDAR_I32}}},
        {number(AppearanceMember::value2), {"value2", VELDAR_PROPERTY_PUT, {VELDAR_F64}}},
        {number(AppearanceMember::value3), {"value3", VELDAR_PROPERTY_PUT, {VELDAR_F64}}},
        {number(AppearanceMember::value4), {"value4", VELDAR_PROPERTY_PUT, {VELDAR_F64}}},
        {number(AppearanceMember::value5), {"value5", VELDAR_PROPERTY_PUT, {VELDAR_F64}}},
        {number(AppearanceMember::value6), {"value6", VELDAR_PROPERTY_PUT, {VELDAR_F64}}},
        {number(AppearanceMember::value7), {"value7", VELDAR_PROPERTY_PUT, {VELDAR_F64}}},
    };
    return table;
}

VeldarValue Appearance::run(int32_t dispid, std::span<const VeldarValue> args) {
    if (dispid == number(AppearanceMember::colour)) {
        colour = args[0].v.i32;
    } else {
        // Stored under the dispatch number, so values that were not set have no entry.
        values[dispid] = args[0].v.f64;
    }
    return none();
}

// Entities -------------------------------------------------------------------------------------

const std::map<int32_t, HostObject::Member>& Entity::members() const {
    static const std::map<int32_t, Member> table{
        {number(EntityMember::entityDefinition), {"entityDefinition", VELDAR_METHOD, {}}},
        {number(EntityMember::buildEntity), {"buildEntity", VELDAR_METHOD, {}}},
    };
    return table;
}

VeldarValue Entity::run(int32_t dispid, std::span<const VeldarValue>) {
    if (dispid == number(EntityMember::entityDefinition)) {
        // Derived classes supply definition() and build(). The definition is the same object on
        // each call, but each call hands out one more reference to it.
        return host_.give(definition());
    }
    return boolean(build());
}

const std::map<int32_t, HostObject::Member>& PlaneDefinition::members() const {
    // The empty table makes invoke() refuse any number on a plane definition before run() is
    // reached.
    static const std::map<int32_t, Member> table;
    return table;
}

VeldarValue PlaneDefinition::run(int32_t, std::span<const VeldarValue>) {
    return none();
}

PlaneEntity::PlaneEntity(Host& host, Part& owningPart, v3d::Frame planeFrame)
    : Entity(host, "plane", owningPart), frame(planeFrame), definition_(host.make<PlaneDefinition>()) {}

SketchEntity::SketchEntity(Host& host, Part& owningPart)
    : Entity(host, "sketch", owningPart), sketch(host.make<SketchDefinition>(*this)) {}

// A sketch needs just a plane to count as built. Its lines are not examined here;
// RotationEntity::build does that when the sketch serves as a profile.
bool SketchEntity::build() {
    built = sketch->plane != nullptr;
    return built;
}

// Sketches -------------------------------------------------------------------------------------

const std::map<int32_t, HostObject::Member>& SketchDefinition::members() const {
    static const std::map<int32_t, Member> table{
        {number(SketchMember::closeSketchEditor), {"closeSketchEditor", VELDAR_METHOD, {}}},
        {number(SketchMember::setSketchPlane), {"setSketchPlane", VELDAR_METHOD, {VELDAR_OBJECT}}},
        {number(SketchMember::openSketchEditor), {"openSketchEditor", VELDAR_METHOD, {}}},
    };
    return table;
}

VeldarValue SketchDefinition::run(int32_t dispid, std::span<const VeldarValue> args) {
    switch (static_cast<SketchMember>(dispid)) {
    case SketchMember::setSketchPlane: {
        // invoke() has already found this object alive, so a null here means the wrong type, and
        // the message can ask the object for its name.
        auto* entity = dynamic_cast<PlaneEntity*>(host_.find(args[0].v.object));
        if (entity == nullptr) {
            throw HostFault(
                "argument 1 of sketchDefinition.setSketchPlane (DISPID 3) must be a plane entity, got " +
                host_.find(args[0].v.object)->name());
        }
        // Parts are compared by address. Coordinates alone would not tell two parts apart, as
        // their base planes have equal frames.
        if (&entity->part != &owner.part) {
            throw HostFault("sketchDefinition.setSketchPlane (DISPID 3): the plane belongs to another part");
        }
        plane = entity;
        return boolean(true);
    }
    case SketchMember::openSketchEditor:
        // The editor is made once and reused, and reopening clears nothing, so new segments add to
        // those drawn before.
        if (editor == nullptr) {
            editor = host_.make<SketchEditor>(*this);
        }
        editing = true;
        return host_.give(editor);
    // Reports whether the editor was open: the first close gives true, a second one false.
    case SketchMember::closeSketchEditor: {
        const bool wasEditing = editing;
        editing = false;
        return boolean(wasEditing);
    }
    }
    return none();
}

const std::map<int32_t, HostObject::Member>& SketchEditor::members() const {
    static const std::map<int32_t, Member> table{
        {number(SketchEditorMember::sketchSegment),
         {"sketchSegment", VELDAR_METHOD, {VELDAR_F64, VELDAR_F64, VELDAR_F64, VELDAR_F64, VELDAR_I32}}},
    };
    return table;
}

VeldarValue SketchEditor::run(int32_t, std::span<const VeldarValue> args) {
    // The editor object outlives the session, so a caller may still hold a reference after
    // closing. Without this test the profile could change while it counts as finished.
    if (!sketch.editing) {
        throw HostFault("sketchEditor.sketchSegment (DISPID 2): the sketch editor is closed");
    }
    const v3d::Segment segment{{args[0].v.f64, args[1].v.f64}, {args[2].v.f64, args[3].v.f64}};
    // Other line styles are drawing aids and take no part in the profile.
    if (args[4].v.i32 == number(SketchLine::main)) {
        sketch.mainLines.push_back(segment);
    } else if (args[4].v.i32 == number(SketchLine::axis)) {
        sketch.axisLines.push_back(segment);
    }
    // Ignored styles are counted too, so the number is not an index into either list. A main line,
    // a drawing aid and an axis return 1, 2 and 3, with one line stored in each list.
    return i32(++sketch.segmentCount);
}

// Rotations ------------------------------------------------------------------------------------

const std::map<int32_t, HostObject::Member>& WallSettings::members() const {
    static const std::map<int32_t, Member> table{
        {number(WallMember::thinWall), {"thinWall", VELDAR_PROPERTY_PUT, {VELDAR_I32}}},
    };
    return table;
}

VeldarValue WallSettings::run(int32_t, std::span<const VeldarValue> args) {
    // Any value is accepted at this point; a non-zero one is refused later, when the base rotation
    // is built.
    thinWall = args[0].v.i32;
    return none();
}

RotationDefinition::RotationDefinition(Host& host, RotationEntity& o)
    : HostObject(host, "rotationDefinition"), owner(o), wall(host.make<WallSettings>()) {}

const std::map<int32_t, HostObject::Member>& RotationDefinition::members() const {
    static const std::map<int32_t, Member> table{
        {number(RotationMember::direction), {"direction", VELDAR_PROPERTY_PUT, {VELDAR_I16}}},
        {number(RotationMember::setProfileSketch), {"setProfileSketch", VELDAR_METHOD, {VELDAR_OBJECT}}},
        {number(RotationMember::sweepSettings), {"sweepSettings", VELDAR_METHOD, {VELDAR_BOOL, VELDAR_F64}}},
        {number(RotationMember::wallSettings), {"wallSettings", VELDAR_METHOD, {}}},
    };
    return table;
}

VeldarValue RotationDefinition::run(int32_t dispid, std::span<const VeldarValue> args) {
    switch (static_cast<RotationMember>(dispid)) {
    case RotationMember::direction:
        // RotationEntity::build tests for 1 alone, so another value let through here would
        // silently act as forward.
        if (args[0].v.i16 != 0 && args[0].v.i16 != 1) {
            throw HostFault(
                "rotationDefinition.direction (DISPID 1): 0 (forward) or 1 (reverse) expected, got " +
                std::to_string(args[0].v.i16));
        }
        direction = args[0].v.i16;
        return none();
    case RotationMember::setProfileSketch: {
        auto* sketch = dynamic_cast<SketchEntity*>(host_.find(args[0].v.object));
        if (sketch == nullptr) {
            throw HostFault(
                "argument 1 of rotationDefinition.setProfileSketch (DISPID 3) must be a sketch entity, got " +
                host_.find(args[0].v.object)->name());
        }
        if (&sketch->part != &owner.part) {
            throw HostFault(
                "rotationDefinition.setProfileSketch (DISPID 3): the sketch belongs to another part");
        }
        // Keeps a pointer, not a copy: lines added to the sketch later are picked up by the next
        // build.
        profile = sketch;
        return boolean(true);
    }
    case RotationMember::sweepSettings:
        // Zero is refused and a full turn of 360 is accepted.
        if (!(args[1].v.f64 > 0.0 && args[1].v.f64 <= 360.0)) {
            throw HostFault(
                "rotationDefinition.sweepSettings (DISPID 6): the angle must lie in (0, 360] degrees");
        }
        sweepFlag = args[0].v.boolean != 0;
        angle = args[1].v.f64;
        return boolean(true);
    case RotationMember::wallSettings:
        // An added rotation gets an empty value in place of wall settings, and build() skips the
        // wall check for it accordingly.
        return host_.give(owner.added ? nullptr : wall);
    }
    return none();
}

RotationEntity::RotationEntity(Host& host, Part& owningPart, bool isAdded)
    : Entity(host, "rotation", owningPart), added(isAdded), rotation(host.make<RotationDefinition>(*this)) {}

// Reads the sketch as it stands at the moment of the call, so it can be run again after changes. A
// missing profile gives false; a profile that cannot be used raises a HostFault naming the
// rotation and the sketch.
bool RotationEntity::build() {
    SketchEntity* sketch = rotation->profile;
    if (sketch == nullptr) {
        return false; // nothing to turn yet
    }
    const std::string where = name() + ": profile " + sketch->name() + ": ";
    const SketchDefinition& s = *sketch->sketch;
    if (s.plane == nullptr) {
        throw HostFault(where + "the sketch has no plane");
    }
    if (s.editing) {
        throw HostFault(where + "the sketch editor is still open");
    }
    // With no axis there is nothing to turn about, and with two the choice would be arbitrary. The
    // later front() also relies on this test.
    if (s.axisLines.size() != 1) {
        throw HostFault(where + "the sketch must hold exactly one axis line, it holds " +
                        std::to_string(s.axisLines.size()));
    }
    if (!added && rotation->wall->thinWall != 0) {
        throw HostFault(name() + ": thin-wall rotations are not supported");
    }
    try {
        std::vector<v3d::Point2> outline = v3d::closedOutline(s.mainLines);
        v3d::Segment axis = s.axisLines.front();
        // Swapping the ends turns the axis round, which reverses the sense of rotation and the
        // sign of axial positions: an outline from 0 to 50 along the axis is then reported as -50
        // to 0.
        if (rotation->direction == 1) {
            std::swap(axis.a, axis.b);
        }
        // A GeometryError from the outline or the revolve leaves the members untouched, so results
        // of an earlier successful build survive the failed attempt.
        solid = v3d::revolve(s.plane->frame, outline, axis, rotation->angle);
        const double ux = axis.b.x - axis.a.x;
        const double uy = axis.b.y - axis.a.y;
        const double length = std::hypot(ux, uy);
        const v3d::Frame& f = s.plane->frame;
        const v3d::Vec3 a = inSpace(f, axis.a);
        const v3d::Vec3 b = inSpace(f, axis.b);
        // The length taken in the sketch also serves in space, because the base frames have unit,
        // perpendicular directions. The result is a unit vector, as the projections in Part::info
        // require.
        axisDirection = {(b.x - a.x) / length, (b.y - a.y) / length, (b.z - a.z) / length};
        // Starts from a fresh record, as corners does below, so that a rebuild carries nothing
        // over from the previous outline.
        info = RotationInfo{};
        info.added = added;
        info.volume = solid.volume();
        info.solid = solid;
        info.outline = outline;
        info.axialMin = std::numeric_limits<double>::max();
        info.axialMax = std::numeric_limits<double>::lowest();
        corners.clear();
        for (const auto& p : outline) {
            // Projects the point onto the axis direction, counted from the sketch origin and not
            // from the axis start. For an axis from (0, 0) to (0, 10), the point (3, 4) gives (3 *
            // 0 + 4 * 10) / 10 = 4.
            const double along = (p.x * ux + p.y * uy) / length;
            info.axialMin = std::min(info.axialMin, along);
            info.axialMax = std::max(info.axialMax, along);
            corners.push_back(inSpace(f, p));
        }
    } catch (const v3d::GeometryError& e) {
        // Geometry errors become host faults, with the rotation and the profile put in front of
        // the kernel's text.
        throw HostFault(where + e.what());
    }
    // Comes last, so the part takes in a rotation and drops its cached union only when the solid
    // and the info are complete.
    part.rotationBuilt(this);
    return true;
}

// Host -----------------------------------------------------------------------------------------

VeldarValue Host::give(HostObject* object) {
    VeldarValue v{};
    // Null becomes an empty value and no reference is counted.
    if (object == nullptr) {
        v.kind = VELDAR_EMPTY;
        return v;
    }
    // The object's own count and the host's total rise together, so the two stay comparable only
    // if references are handed out through here.
    ++object->references;
    ++outstanding;
    v.kind = VELDAR_OBJECT;
    // The caller's handle is the address of the HostObject base, the same form in which make()
    // records it and find() looks it up.
    v.v.object = reinterpret_cast<VeldarObject*>(object);
    return v;
}

// Compares the address with the set of live objects without following it, so a foreign pointer
// yields null. The set holds const pointers, hence the const_cast.
HostObject* Host::find(const VeldarObject* raw) const {
    const auto* object = reinterpret_cast<const HostObject*>(raw);
    return live_.contains(object) ? const_cast<HostObject*>(object) : nullptr;
}

} // namespace spr::vapi5
