// The 3D kernel's one export: a table of the v3DDoc calls. The automation host loads v3DDoc with
// the first call that needs the kernel (v3d_client.cpp), so a host that never builds or opens a 3D
// document never loads OpenCASCADE; inside the library the calls keep their own names hidden.
#pragma once

#include "v3ddoc.h"

#include <cstddef>

namespace spr::v3d {

struct KernelTable {
    std::size_t size = sizeof(KernelTable); // a kernel of another build does not match
    std::vector<Point2> (*closedOutline)(std::span<const Segment> segments) = nullptr;
    Shape (*revolve)(const Frame& frame, std::span<const Point2> outline, const Segment& axis,
                     double angleDegrees) = nullptr;
    Shape (*fuseAll)(std::span<const Shape> shapes) = nullptr;
    Shape (*fuseSolids)(std::span<const Shape> shapes) = nullptr;
    double (*volumeOutside)(const Shape& a, const Shape& b) = nullptr;
    Mesh (*triangulate)(const Shape& shape, double deflection) = nullptr;
    void (*writeStep)(const Shape& shape, const std::string& path, const std::string& productName) = nullptr;
    void (*writeStl)(const Shape& shape, const std::string& path) = nullptr;
    Shape (*readStep)(const std::string& path) = nullptr;
    double (*volume)(const Shape& shape) = nullptr;
    int (*solidCount)(const Shape& shape) = nullptr;
    double (*boundingDiagonal)(const Shape& shape) = nullptr;
};

// The name of the table's export in v3DDoc.
inline constexpr const char* kKernelTableExport = "v3dKernelTable";
using KernelTableExport = const KernelTable* (*)();

} // namespace spr::v3d
