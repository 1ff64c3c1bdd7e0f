// The stand-in host's 3D kernel on OpenCASCADE: outlines, revolutions, one-step unions, files.
#include "core/file_io.h"
#include "v3d_kernel.h"

#include <BOPAlgo_GlueEnum.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gp_Lin.hxx>
#include <iostream>
#include <mutex>
#include <numbers>
#include <optional>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace spr::v3d {

// A full revolution remembers how it was made, so that a union of coaxial revolutions can be
// computed on their profiles in the plane (cheap) instead of on the solids (costly).
struct Revolution {
    gp_Ax1 axis;
    gp_Dir normal; // of the sketch plane, which holds the axis
    std::vector<gp_Pnt> outline;
};

struct Shape::Impl {
    TopoDS_Shape shape;
    std::optional<Revolution> revolution;
    // Known exactly for revolutions and their unions (Pappus), instead of integrating the faces.
    std::optional<double> volume;
};

namespace {

std::string pointText(const Point2& p) {
    std::ostringstream out;
    out.precision(10);
    out << '(' << p.x << ", " << p.y << ')';
    return out.str();
}

bool meets(const Point2& p, const Point2& q) {
    return std::abs(p.x - q.x) <= kPointTolerance && std::abs(p.y - q.y) <= kPointTolerance;
}

gp_Pnt place(const Frame& f, const Point2& p) {
    return gp_Pnt(f.origin.x + p.x * f.xDir.x + p.y * f.yDir.x, f.origin.y + p.x * f.xDir.y + p.y * f.yDir.y,
                  f.origin.z + p.x * f.xDir.z + p.y * f.yDir.z);
}

Shape wrap(TopoDS_Shape shape) {
    auto impl = std::make_shared<Shape::Impl>();
    impl->shape = std::move(shape);
    return Shape(std::move(impl));
}

std::string failureText(const Standard_Failure& failure) {
    const char* message = failure.GetMessageString();
    return (message != nullptr && *message != '\0') ? std::string(message)
                                                    : std::string(failure.DynamicType()->Name());
}

// Some of the kernel's algorithms print straight to standard output, past its message printers
// ("Division par zero" from the approximations among them). While one runs, standard output goes
// nowhere, so that none of it reaches what a command prints there. Nested uses share one redirect.
class QuietStandardOutput {
public:
    QuietStandardOutput() {
        const std::lock_guard<std::mutex> hold(lock());
        if (depth()++ > 0) {
            return;
        }
        std::cout.flush();
        std::fflush(stdout);
        saved() = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved() >= 0 && null >= 0) {
            ::dup2(null, STDOUT_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~QuietStandardOutput() {
        const std::lock_guard<std::mutex> hold(lock());
        if (--depth() > 0) {
            return;
        }
        std::cout.flush();
        std::fflush(stdout);
        if (saved() >= 0) {
            ::dup2(saved(), STDOUT_FILENO);
            ::close(saved());
            saved() = -1;
        }
    }
    QuietStandardOutput(const QuietStandardOutput&) = delete;
    QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

private:
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static int& depth() {
        static int d = 0;
        return d;
    }
    static int& saved() {
        static int fd = -1;
        return fd;
    }
};

// The kernel reports its file transfers on standard output, where the spring command prints its
// results: keep it quiet.
void silenceKernel() {
    static const bool silenced = [] {
        Message::DefaultMessenger()->ChangePrinters().Clear();
        return true;
    }();
    (void)silenced;
}

// (distance from the axis, position along it) of each point of a profile in a plane through the axis.
std::vector<std::pair<double, double>> halfPlaneCoordinates(const gp_Ax1& axis,
                                                            const std::vector<gp_Pnt>& points) {
    const gp_Lin line(axis);
    std::vector<std::pair<double, double>> rh;
    rh.reserve(points.size());
    for (const auto& p : points) {
        rh.emplace_back(line.Distance(p), gp_Vec(axis.Location(), p).Dot(gp_Vec(axis.Direction())));
    }
    return rh;
}

// Twice the signed area of a closed polygon in (r, h): positive when it runs counter-clockwise.
double signedDoubleArea(const std::vector<std::pair<double, double>>& rh) {
    double area = 0.0;
    for (std::size_t i = 0; i < rh.size(); ++i) {
        const auto& [r1, h1] = rh[i];
        const auto& [r2, h2] = rh[(i + 1) % rh.size()];
        area += r1 * h2 - r2 * h1;
    }
    return area;
}

// Pappus: the volume swept by a full turn of a polygon that does not cross the axis,
// 2π · ∫∫ r dA, with the integral summed edge by edge.
double revolvedVolume(const std::vector<std::pair<double, double>>& rh) {
    double moment = 0.0;
    for (std::size_t i = 0; i < rh.size(); ++i) {
        const auto& [r1, h1] = rh[i];
        const auto& [r2, h2] = rh[(i + 1) % rh.size()];
        moment += (r1 + r2) * (r1 * h2 - r2 * h1);
    }
    return std::abs(2.0 * std::numbers::pi * moment / 6.0);
}

// Runs `write(temporary)` through the module's one writer, so a failed write leaves an old file.
template <typename Write> void writeReplacing(const std::string& path, Write write) {
    silenceKernel();
    const QuietStandardOutput quiet;
    std::optional<std::string> kernelFailure;
    const FileResult result = replaceFileBy(path, [&](const std::string& temporary) -> std::string {
        try {
            errno = 0;
            if (write(temporary)) {
                return std::string();
            }
            // The kernel's writers say only that they failed; the call that failed inside them left
            // its reason (a full disk, a file size limit) behind.
            const int err = errno;
            return err != 0 ? "the kernel's writer failed: " + std::generic_category().message(err)
                            : std::string("the kernel's writer failed");
        } catch (const Standard_Failure& failure) {
            kernelFailure = failureText(failure);
            return *kernelFailure;
        }
    });
    if (kernelFailure) {
        throw GeometryError("file '" + path + "': " + *kernelFailure);
    }
    if (!result.ok()) {
        throw GeometryError(result.error);
    }
}

} // namespace

double Shape::volume() const {
    if (empty()) {
        return 0.0;
    }
    if (impl_->volume) {
        return *impl_->volume;
    }
    const QuietStandardOutput quiet;
    GProp_GProps props;
    BRepGProp::VolumeProperties(impl_->shape, props);
    return props.Mass();
}

int Shape::solidCount() const {
    if (empty()) {
        return 0;
    }
    int count = 0;
    for (TopExp_Explorer it(impl_->shape, TopAbs_SOLID); it.More(); it.Next()) {
        ++count;
    }
    return count;
}

std::vector<Point2> closedOutline(std::span<const Segment> segments) {
    std::vector<Segment> pending;
    for (const auto& s : segments) {
        if (!meets(s.a, s.b)) {
            pending.push_back(s);
        }
    }
    if (pending.size() < 3) {
        throw GeometryError("the profile is not closed: it has " + std::to_string(pending.size()) +
                            " segment(s) of non-zero length, a closed outline needs at least 3");
    }
    // Every corner of a single closed outline is the end of exactly two segments.
    for (const auto& s : pending) {
        for (const Point2& end : {s.a, s.b}) {
            int ends = 0;
            for (const auto& t : pending) {
                ends += (meets(end, t.a) ? 1 : 0) + (meets(end, t.b) ? 1 : 0);
            }
            if (ends == 1) {
                throw GeometryError("the profile is not closed: the end " + pointText(end) +
                                    " meets no other segment");
            }
            if (ends > 2) {
                throw GeometryError("the profile branches at " + pointText(end) + ": " +
                                    std::to_string(ends) + " segment ends meet there");
            }
        }
    }
    std::vector<Point2> outline{pending.front().a};
    Point2 current = pending.front().b;
    pending.erase(pending.begin());
    while (!meets(current, outline.front())) {
        outline.push_back(current);
        auto next = pending.begin();
        for (; next != pending.end(); ++next) {
            if (meets(next->a, current) || meets(next->b, current)) {
                break;
            }
        }
        current = meets(next->a, current) ? next->b : next->a;
        pending.erase(next);
    }
    if (!pending.empty()) {
        throw GeometryError("the profile is not one outline: " + std::to_string(pending.size()) +
                            " segment(s) form a separate loop");
    }
    return outline;
}

Shape revolve(const Frame& frame, std::span<const Point2> outline, const Segment& axis, double angleDegrees) {
    if (!(angleDegrees > 0.0 && angleDegrees <= 360.0)) {
        throw GeometryError("the rotation angle must lie in (0, 360] degrees, got " +
                            std::to_string(angleDegrees));
    }
    const double ax = axis.b.x - axis.a.x;
    const double ay = axis.b.y - axis.a.y;
    const double axisLength = std::hypot(ax, ay);
    // The kernel would take an axis of no direction and search for a long time before giving a
    // body of no volume.
    if (!std::isfinite(axisLength)) {
        throw GeometryError("the axis line of the sketch is not of finite length: " + pointText(axis.a) +
                            " to " + pointText(axis.b));
    }
    if (axisLength <= kPointTolerance) {
        throw GeometryError("the axis line of the sketch has no length");
    }
    for (const Point2& p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            throw GeometryError("the profile has a point that is not a finite number: " + pointText(p));
        }
    }
    double least = 0.0;
    double most = 0.0;
    double area = 0.0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Point2& p = outline[i];
        const Point2& q = outline[(i + 1) % outline.size()];
        const double side = (ax * (p.y - axis.a.y) - ay * (p.x - axis.a.x)) / axisLength;
        least = std::min(least, side);
        most = std::max(most, side);
        area += p.x * q.y - q.x * p.y;
    }
    if (least < -kPointTolerance && most > kPointTolerance) {
        throw GeometryError("the profile crosses the axis of rotation");
    }
    if (std::abs(area) / 2.0 <= kPointTolerance * kPointTolerance) {
        throw GeometryError("the profile encloses no area");
    }
    const QuietStandardOutput quiet;
    try {
        BRepBuilderAPI_MakePolygon polygon;
        for (const auto& p : outline) {
            polygon.Add(place(frame, p));
        }
        polygon.Close();
        if (!polygon.IsDone()) {
            throw GeometryError("the profile outline cannot be made into a wire");
        }
        BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
        if (!face.IsDone()) {
            throw GeometryError("the profile outline does not bound a plane face");
        }
        const gp_Pnt a = place(frame, axis.a);
        const gp_Pnt b = place(frame, axis.b);
        const gp_Ax1 line(a, gp_Dir(gp_Vec(a, b)));
        if (angleDegrees >= 360.0) {
            BRepPrimAPI_MakeRevol revol(face.Face(), line, Standard_True);
            auto impl = std::make_shared<Shape::Impl>();
            impl->shape = revol.Shape();
            const gp_Pnt o = place(frame, {0, 0});
            const gp_Vec normal = gp_Vec(o, place(frame, {1, 0})).Crossed(gp_Vec(o, place(frame, {0, 1})));
            std::vector<gp_Pnt> corners;
            for (const auto& p : outline) {
                corners.push_back(place(frame, p));
            }
            impl->volume = revolvedVolume(halfPlaneCoordinates(line, corners));
            impl->revolution = Revolution{line, gp_Dir(normal), std::move(corners)};
            return Shape(std::move(impl));
        }
        BRepPrimAPI_MakeRevol revol(face.Face(), line, angleDegrees * std::numbers::pi / 180.0,
                                    Standard_True);
        return wrap(revol.Shape());
    } catch (const Standard_Failure& failure) {
        throw GeometryError("the rotation cannot be built: " + failureText(failure));
    }
}

namespace {

// True when no two of the shapes share interior space: for every pair, some coordinate direction
// in which their boxes meet at most within the tolerance. Such shapes only touch, and the union
// can glue them along their common faces instead of intersecting every face with every other.
bool onlyTouching(const std::vector<Bnd_Box>& boxes) {
    constexpr double kTouch = 1e-6;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        double a[6];
        boxes[i].Get(a[0], a[1], a[2], a[3], a[4], a[5]);
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            double b[6];
            boxes[j].Get(b[0], b[1], b[2], b[3], b[4], b[5]);
            bool apart = false;
            for (int k = 0; k < 3 && !apart; ++k) {
                apart = std::min(a[k + 3], b[k + 3]) - std::max(a[k], b[k]) <= kTouch;
            }
            if (!apart) {
                return false;
            }
        }
    }
    return true;
}

// The union of full revolutions about one axis, their profiles in one plane, is the revolution
// of the union of the profiles once each profile is turned to the same side of the axis: a
// boolean in the plane and one revolution per resulting region, instead of intersecting every
// face of every solid with its neighbours. Empty when the shapes are not such revolutions.
std::optional<Shape> fuseCoaxialRevolutions(std::span<const Shape> shapes) {
    std::vector<const Revolution*> revolutions;
    for (const auto& s : shapes) {
        if (s.empty()) {
            continue;
        }
        if (!s.impl()->revolution) {
            return std::nullopt;
        }
        revolutions.push_back(&*s.impl()->revolution);
    }
    if (revolutions.size() < 2) {
        return std::nullopt;
    }
    constexpr double kAngular = 1e-9;
    constexpr double kLinear = 1e-7;
    const gp_Ax1& axis = revolutions.front()->axis;
    const gp_Lin axisLine(axis);
    const gp_Dir& normal = revolutions.front()->normal;
    // Every profile redrawn in one half-plane: (distance from the axis, position along it).
    const gp_Dir radial = normal.Crossed(axis.Direction());
    TopTools_ListOfShape arguments;
    TopTools_ListOfShape tools;
    for (const Revolution* r : revolutions) {
        if (!r->normal.IsParallel(normal, kAngular) ||
            !r->axis.Direction().IsParallel(axis.Direction(), kAngular) ||
            axisLine.Distance(r->axis.Location()) > kLinear) {
            return std::nullopt;
        }
        for (const auto& p : r->outline) {
            if (std::abs(gp_Vec(axis.Location(), p).Dot(gp_Vec(normal))) > kLinear) {
                return std::nullopt; // not in the plane of the axis
            }
        }
        auto rh = halfPlaneCoordinates(axis, r->outline);
        if (signedDoubleArea(rh) < 0.0) {
            std::reverse(rh.begin(), rh.end());
        }
        BRepBuilderAPI_MakePolygon polygon;
        for (const auto& [radius, height] : rh) {
            polygon.Add(
                axis.Location().Translated(gp_Vec(radial) * radius + gp_Vec(axis.Direction()) * height));
        }
        polygon.Close();
        BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
        if (!polygon.IsDone() || !face.IsDone()) {
            return std::nullopt;
        }
        (arguments.IsEmpty() ? arguments : tools).Append(face.Face());
    }
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(arguments);
    fuse.SetTools(tools);
    fuse.SetRunParallel(Standard_False);
    fuse.Build();
    if (!fuse.IsDone() || fuse.HasErrors()) {
        return std::nullopt;
    }
    // Regions that share an edge are one region, as solids that share a face are one solid.
    ShapeUpgrade_UnifySameDomain unify(fuse.Shape(), Standard_True, Standard_True, Standard_False);
    unify.Build();
    TopoDS_Compound united;
    BRep_Builder builder;
    builder.MakeCompound(united);
    double volume = 0.0;
    for (TopExp_Explorer it(unify.Shape(), TopAbs_FACE); it.More(); it.Next()) {
        BRepPrimAPI_MakeRevol revol(it.Current(), axis, Standard_True);
        if (!revol.IsDone()) {
            return std::nullopt;
        }
        builder.Add(united, revol.Shape());
        GProp_GProps region;
        BRepGProp::SurfaceProperties(it.Current(), region);
        volume += 2.0 * std::numbers::pi * region.Mass() * axisLine.Distance(region.CentreOfMass());
    }
    auto impl = std::make_shared<Shape::Impl>();
    impl->shape = united;
    impl->volume = volume;
    return Shape(std::move(impl));
}

} // namespace

Shape fuseAll(std::span<const Shape> shapes) {
    const QuietStandardOutput quiet;
    try {
        if (auto united = fuseCoaxialRevolutions(shapes)) {
            return *united;
        }
    } catch (const Standard_Failure&) {
        // fall through to the general union of the solids
    }
    return fuseSolids(shapes);
}

Shape fuseSolids(std::span<const Shape> shapes) {
    const QuietStandardOutput quiet;
    TopTools_ListOfShape arguments;
    TopTools_ListOfShape tools;
    std::vector<Bnd_Box> boxes;
    for (const auto& s : shapes) {
        if (s.empty()) {
            continue;
        }
        (arguments.IsEmpty() ? arguments : tools).Append(s.impl()->shape);
        Bnd_Box box;
        BRepBndLib::AddOptimal(s.impl()->shape, box, Standard_False, Standard_False);
        boxes.push_back(box);
    }
    if (arguments.IsEmpty()) {
        return {};
    }
    if (tools.IsEmpty()) {
        return wrap(arguments.First());
    }
    try {
        BRepAlgoAPI_Fuse fuse;
        fuse.SetArguments(arguments);
        fuse.SetTools(tools);
        fuse.SetRunParallel(Standard_False);
        if (onlyTouching(boxes)) {
            fuse.SetGlue(BOPAlgo_GlueShift);
        }
        fuse.Build();
        if (!fuse.IsDone() || fuse.HasErrors()) {
            throw GeometryError("the bodies of the part cannot be united");
        }
        return wrap(fuse.Shape());
    } catch (const Standard_Failure& failure) {
        throw GeometryError("the bodies of the part cannot be united: " + failureText(failure));
    }
}

double volumeOutside(const Shape& a, const Shape& b) {
    const QuietStandardOutput quiet;
    if (a.empty() || b.empty()) {
        return a.volume();
    }
    try {
        BRepAlgoAPI_Cut cut(a.impl()->shape, b.impl()->shape);
        if (!cut.IsDone() || cut.HasErrors()) {
            throw GeometryError("the difference of two bodies cannot be made");
        }
        GProp_GProps props;
        BRepGProp::VolumeProperties(cut.Shape(), props);
        return props.Mass();
    } catch (const Standard_Failure& failure) {
        throw GeometryError("the difference of two bodies cannot be made: " + failureText(failure));
    }
}

// A body the kernel built from numbers it could not handle comes out with no volume or with
// coordinates that are not finite; such a body is not written.
void checkWritable(const Shape& shape, const std::string& path) {
    if (shape.empty()) {
        throw GeometryError("file '" + path + "': the document holds no body to write");
    }
    const QuietStandardOutput quiet;
    const double volume = shape.volume();
    if (!std::isfinite(volume) || !(volume > 0.0)) {
        throw GeometryError("file '" + path + "': the body is broken (its volume is " +
                            std::to_string(volume) + "); nothing is written");
    }
    Bnd_Box box;
    BRepBndLib::Add(shape.impl()->shape, box);
    double corners[6] = {};
    if (box.IsVoid()) {
        throw GeometryError("file '" + path + "': the body is broken (it has no extent); nothing is written");
    }
    box.Get(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5]);
    for (const double c : corners) {
        if (!std::isfinite(c) || std::fabs(c) > 1e15) {
            throw GeometryError("file '" + path + "': the body is broken (a corner of its box is at " +
                                std::to_string(c) + "); nothing is written");
        }
    }
}

void writeStep(const Shape& shape, const std::string& path, const std::string& productName) {
    checkWritable(shape, path);
    writeReplacing(path, [&](const std::string& temporary) {
        STEPControl_Writer writer;
        Interface_Static::SetCVal("write.step.product.name",
                                  productName.empty() ? "part" : productName.c_str());
        if (writer.Transfer(shape.impl()->shape, STEPControl_AsIs) != IFSelect_RetDone) {
            return false;
        }
        return writer.Write(temporary.c_str()) == IFSelect_RetDone;
    });
}

void writeStl(const Shape& shape, const std::string& path) {
    checkWritable(shape, path);
    writeReplacing(path, [&](const std::string& temporary) {
        Bnd_Box box;
        BRepBndLib::Add(shape.impl()->shape, box);
        const double size = std::sqrt(box.SquareExtent());
        // Fine enough for a drawing-office check of the model, coarse enough to stay small.
        BRepMesh_IncrementalMesh mesh(shape.impl()->shape, std::max(size * 1e-4, 1e-4), Standard_False, 0.2,
                                      Standard_False);
        StlAPI_Writer writer;
        writer.ASCIIMode() = Standard_False;
        return static_cast<bool>(writer.Write(shape.impl()->shape, temporary.c_str()));
    });
}

double boundingDiagonal(const Shape& shape) {
    if (shape.empty()) {
        return 0.0;
    }
    Bnd_Box box;
    BRepBndLib::Add(shape.impl()->shape, box);
    return box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
}

Mesh triangulate(const Shape& shape, double deflection) {
    Mesh out;
    if (shape.empty() || !(deflection > 0.0)) {
        return out;
    }
    const QuietStandardOutput quiet;
    // A copy, so that the triangulation left on the faces never changes the shape others hold.
    const TopoDS_Shape copy = BRepBuilderAPI_Copy(shape.impl()->shape).Shape();
    BRepMesh_IncrementalMesh mesh(copy, deflection, Standard_False, 0.3, Standard_False);
    for (TopExp_Explorer faces(copy, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) triangles = BRep_Tool::Triangulation(face, location);
        if (triangles.IsNull()) {
            continue;
        }
        const gp_Trsf placement = location.Transformation();
        const int first = static_cast<int>(out.vertices.size());
        for (int i = 1; i <= triangles->NbNodes(); ++i) {
            const gp_Pnt p = triangles->Node(i).Transformed(placement);
            out.vertices.push_back({p.X(), p.Y(), p.Z()});
        }
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= triangles->NbTriangles(); ++i) {
            int a = 0;
            int b = 0;
            int c = 0;
            triangles->Triangle(i).Get(a, b, c);
            if (reversed) {
                std::swap(b, c);
            }
            out.triangles.push_back({first + a - 1, first + b - 1, first + c - 1});
        }
    }
    return out;
}

Shape readStep(const std::string& path) {
    const QuietStandardOutput quiet;
    silenceKernel();
    try {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
            throw GeometryError("file '" + path + "': not a readable STEP file");
        }
        if (reader.TransferRoots() == 0) {
            throw GeometryError("file '" + path + "': holds no shape");
        }
        return wrap(reader.OneShape());
    } catch (const Standard_Failure& failure) {
        throw GeometryError("file '" + path + "': " + failureText(failure));
    }
}

namespace {

const KernelTable kTable = [] {
    KernelTable table;
    table.closedOutline = closedOutline;
    table.revolve = revolve;
    table.fuseAll = fuseAll;
    table.fuseSolids = fuseSolids;
    table.volumeOutside = volumeOutside;
    table.triangulate = triangulate;
    table.writeStep = writeStep;
    table.writeStl = writeStl;
    table.readStep = readStep;
    table.volume = [](const Shape& shape) { return shape.volume(); };
    table.solidCount = [](const Shape& shape) { return shape.solidCount(); };
    table.boundingDiagonal = boundingDiagonal;
    return table;
}();

} // namespace

} // namespace spr::v3d

extern "C" __attribute__((visibility("default"))) const spr::v3d::KernelTable* v3dKernelTable() {
    return &spr::v3d::kTable;
}
