// The stand-in host's object model: application, documents, part, entities, definitions and
// settings, each answering its dispatch numbers after the arguments have been checked.
#pragma once

#include "host/vapi5.h"
#include "v3ddoc.h"
#include "vapi5_standin.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace spr::vapi5 {

// A host error: the text goes back to the caller of the call that raised it.
struct HostFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Host;

// A zero-terminated UTF-16 text as UTF-8; null gives an empty text.
std::string utf16ToUtf8(const uint16_t* text);

class HostObject {
public:
    HostObject(Host& host, std::string kind);
    virtual ~HostObject() = default;
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    const std::string& kind() const { return kind_; }
    int id() const { return id_; }
    std::string name() const { return kind_ + "#" + std::to_string(id_); }
    int references = 0; // the callers' references

    // Checks the call against the object's table of dispatch numbers and runs it.
    VeldarValue invoke(int32_t dispid, int32_t call, std::span<const VeldarValue> args);

protected:
    struct Member {
        const char* name;
        int32_t call;
        std::vector<int32_t> params;
    };
    virtual const std::map<int32_t, Member>& members() const = 0;
    virtual VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) = 0;

    Host& host_;

private:
    std::string kind_;
    int id_;
};

class Document;
class Part;
class PlaneEntity;
class SketchEntity;
class RotationEntity;

class Application final : public HostObject {
public:
    explicit Application(Host& host) : HostObject(host, "application") {}

protected:
    const std::map<int32_t, Member>& members() const override;
    VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) override;
};

class Appearance final : public HostObject {
public:
    explicit Appearance(Host& host) : HostObject(host, "appearance") {}
    int32_t colour = 0;
    std::map<int32_t, double> values;

protected:
    const std::map<int32_t, Member>& members() const override;
    VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) override;
};

class Part final : public HostObject {
public:
    explicit Part(Host& host);
    std::string partName;
    Appearance* appearance;
    std::map<int16_t, PlaneEntity*> planes;
    std::vector<RotationEntity*> rotations; // built ones, in the order first built

    void rotationBuilt(RotationEntity* rotation);
    const v3d::Shape& body() const; // the union of the rotations, made when first asked for
    PartInfo info() const;

protected:
    const std::map<int32_t, Member>& members() const override;
    VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) override;

private:
    mutable std::optional<v3d::Shape> body_;
};

class Document final : public HostObject {
public:
    explicit Document(Host& host) : HostObject(host, "document") {}
    bool created = false;
    std::map<int32_t, std::optional<std::string>> texts;
    std::optional<int32_t> setting41;
    bool settingsApplied = false;
    Part* part = nullptr;

protected:
    const std::map<int32_t, Member>& members() const override;
    VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) override;
};

class PlaneDefinition final : public HostObject {
public:
    explicit PlaneDefinition(Host& host) : HostObject(host, "planeDefinition") {}

protected:
    const std::map<int32_t, Member>& members() const override;
    VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) override;
};

class Entity : public HostObject {
public:
    Entity(Host& host, std::string kind, Part& owningPart)
        : HostObject(host, std::move(kind)), part(owningPart) {}
    Part& part;

protected:
    const std::map<int32_t, Member>& members() const override;
    VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) override;
    virtual HostObject* definition() = 0;
    virtual bool build() = 0;
};

class PlaneEntity final : public Entity {
public:
    PlaneEntity(Host& host, Part& owningPart, v3d::Frame planeFrame);
    v3d::Frame frame;

protected:
    HostObject* definition() override { return definition_; }
    bool build() override { return true; }

private:
    PlaneDefinition* definition_;
};

class SketchEditor;

class SketchDefinition final : public HostObject {
public:
    SketchDefinition(Host& host, SketchEntity& entity)
        : HostObject(host, "sketchDefinition"), owner(entity) {}
    SketchEntity& owner;
    PlaneEntity* plane = nullptr;
    SketchEditor* editor = nullptr;
    bool editing = false;
    std::vector<v3d::Segment> mainLines;
    std::vector<v3d::Segment> axisLines;
    int32_t segmentCount = 0;

protected:
    const std::map<int32_t, Member>& members() const override;
    VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) override;
};

class SketchEditor final : public HostObject {
public:
    SketchEditor(Host& host, SketchDefinition& definition)
        : HostObject(host, "sketchEditor"), sketch(definition) {}
    SketchDefinition& sketch;

protected:
    const std::map<int32_t, Member>& members() const override;
    VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) override;
};

class SketchEntity final : public Entity {
public:
    SketchEntity(Host& host, Part& owningPart);
    SketchDefinition* sketch;
    bool built = false;

protected:
    HostObject* definition() override { return sketch; }
    bool build() override;
};

class WallSettings final : public HostObject {
public:
    explicit WallSettings(Host& host) : HostObject(host, "wallSettings") {}
    int32_t thinWall = 0;

protected:
    const std::map<int32_t, Member>& members() const override;
    VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) override;
};

class RotationDefinition final : public HostObject {
public:
    RotationDefinition(Host& host, RotationEntity& owner);
    RotationEntity& owner;
    WallSettings* wall;
    int16_t direction = 0;
    bool sweepFlag = true;
    double angle = 360.0;
    SketchEntity* profile = nullptr;

protected:
    const std::map<int32_t, Member>& members() const override;
    VeldarValue run(int32_t dispid, std::span<const VeldarValue> args) override;
};

class RotationEntity final : public Entity {
public:
    RotationEntity(Host& host, Part& owningPart, bool isAdded);
    bool added;
    RotationDefinition* rotation;
    v3d::Shape solid;
    RotationInfo info;
    // 3D axis direction and the outline's corners in space, for the extent of the whole part.
    v3d::Vec3 axisDirection;
    std::vector<v3d::Vec3> corners;

protected:
    HostObject* definition() override { return rotation; }
    bool build() override;
};

// Every object of a started host; objects live until the host is reset.
class Host {
public:
    template <typename T, typename... Args> T* make(Args&&... args) {
        auto owned = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* raw = owned.get();
        live_.insert(raw);
        objects_.push_back(std::move(owned));
        return raw;
    }
    int nextId() { return ++lastId_; }
    // A result that hands the caller one reference to `object` (none when null).
    VeldarValue give(HostObject* object);
    // The live object behind a caller's pointer, or null.
    HostObject* find(const VeldarObject* raw) const;

    Application* application = nullptr;
    std::vector<Document*> documents;
    Document* current = nullptr;
    std::vector<CallRecord> log;
    CallHook hook;
    int outstanding = 0;
    int misused = 0;

private:
    std::vector<std::unique_ptr<HostObject>> objects_;
    std::unordered_set<const HostObject*> live_;
    int lastId_ = 0;
};

Host& theHost();
// Tells the host program that the document holding `part` was refreshed.
void partRefreshed(const Part& part);
void resetTheHost();

} // namespace spr::vapi5
