// The v3d calls of the automation host, answered by the kernel library v3DDoc beside this library,
// loaded with the first call that needs it and kept until the process ends.
#include "core/paths.h"
#include "core/shared_library.h"
#include "v3d_kernel.h"

namespace spr::v3d {
namespace {

const KernelTable& kernel() {
    static const KernelTable* const table = [] {
        const std::string path = moduleDirectory() + V3D_KERNEL_FILE;
        // Never released: shapes made by the kernel hold its code for their destruction.
        static SharedLibrary* const library = new SharedLibrary(path);
        if (!library->loaded()) {
            throw GeometryError("file '" + path + "': the 3D kernel cannot be loaded: " + library->error());
        }
        const auto get = library->function<KernelTableExport>(kKernelTableExport);
        const KernelTable* found = get != nullptr ? get() : nullptr;
        if (found == nullptr || found->size != sizeof(KernelTable)) {
            throw GeometryError("file '" + path + "': not the 3D kernel of this host");
        }
        return found;
    }();
    return *table;
}

} // namespace

double Shape::volume() const {
    return kernel().volume(*this);
}

int Shape::solidCount() const {
    return kernel().solidCount(*this);
}

std::vector<Point2> closedOutline(std::span<const Segment> segments) {
    return kernel().closedOutline(segments);
}

Shape revolve(const Frame& frame, std::span<const Point2> outline, const Segment& axis, double angleDegrees) {
    return kernel().revolve(frame, outline, axis, angleDegrees);
}

Shape fuseAll(std::span<const Shape> shapes) {
    return kernel().fuseAll(shapes);
}

Shape fuseSolids(std::span<const Shape> shapes) {
    return kernel().fuseSolids(shapes);
}

double volumeOutside(const Shape& a, const Shape& b) {
    return kernel().volumeOutside(a, b);
}

Mesh triangulate(const Shape& shape, double deflection) {
    return kernel().triangulate(shape, deflection);
}

void writeStep(const Shape& shape, const std::string& path, const std::string& productName) {
    kernel().writeStep(shape, path, productName);
}

void writeStl(const Shape& shape, const std::string& path) {
    kernel().writeStl(shape, path);
}

double boundingDiagonal(const Shape& shape) {
    return kernel().boundingDiagonal(shape);
}

Shape readStep(const std::string& path) {
    return kernel().readStep(path);
}

} // namespace spr::v3d
