// The stand-in host's 3D kernel (the library v3DDoc): closed sketch outlines, solids of
// revolution, their union, and STEP and STL files, on OpenCASCADE.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace spr::v3d {

// A fault of the geometry handed in (an open outline, a profile across the axis, ...) or of a file.
// Thrown inside the kernel library and caught by its callers, so its type is visible across it.
struct __attribute__((visibility("default"))) GeometryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A sketch plane: sketch point (u, v) lies at origin + u·xDir + v·yDir.
struct Frame {
    Vec3 origin;
    Vec3 xDir{1.0, 0.0, 0.0};
    Vec3 yDir{0.0, 1.0, 0.0};
};

struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

struct Segment {
    Point2 a;
    Point2 b;
};

// A solid or a union of solids; empty when default-constructed.
class Shape {
public:
    struct Impl;
    Shape() = default;
    explicit Shape(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

    bool empty() const { return impl_ == nullptr; }
    double volume() const;
    int solidCount() const;
    const Impl* impl() const { return impl_.get(); }

private:
    std::shared_ptr<const Impl> impl_;
};

// Segments shorter than this (in sketch units) are points and take no part in an outline; ends
// closer than this meet.
inline constexpr double kPointTolerance = 1e-7;

// Orders the segments (each in either direction) into one closed outline, the first segment's
// start first. Throws GeometryError when they leave an end open, branch, or make several loops.
std::vector<Point2> closedOutline(std::span<const Segment> segments);

// The solid swept by the closed outline of `frame` turned `angleDegrees` (0 < angle <= 360) about
// the line through `axis`. Throws GeometryError when the outline crosses the axis or is flat.
Shape revolve(const Frame& frame, std::span<const Point2> outline, const Segment& axis, double angleDegrees);

// The union of all shapes. Full revolutions about one axis with their profiles in one plane are
// united through their profiles in that plane, one revolution per resulting region; any other
// shapes go through fuseSolids.
Shape fuseAll(std::span<const Shape> shapes);

// The same union by intersecting the solids themselves, whatever they are, in one boolean
// operation so that its cost grows with the number of shapes rather than with the square of it;
// also the measure the union through the profiles is held to.
Shape fuseSolids(std::span<const Shape> shapes);

// The volume of the part of `a` that lies outside `b`: zero, within the kernel's accuracy, when
// `b` covers `a`.
double volumeOutside(const Shape& a, const Shape& b);

// A shape's surface as triangles, within `deflection` of the true surface (model units); each
// triangle's corners run counter-clockwise seen from outside the solid.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<std::array<int, 3>> triangles;
};
Mesh triangulate(const Shape& shape, double deflection);
// The diagonal of the shape's bounding box (model units), 0 for an empty shape: the size a
// tolerance of display is taken relative to.
double boundingDiagonal(const Shape& shape);

// Files: written beside the target and renamed over it; GeometryError names the file and the reason.
void writeStep(const Shape& shape, const std::string& path, const std::string& productName);
void writeStl(const Shape& shape, const std::string& path);
Shape readStep(const std::string& path);

} // namespace spr::v3d
