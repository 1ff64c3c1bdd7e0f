// The stand-in host's 3D kernel on OpenCASCADE: outlines, revolutions, one-step unions, files.
#include "v3ddoc.h"

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>

namespace spr::v3d {

struct Shape::Impl {
    TopoDS_Shape shape;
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

// The kernel reports its file transfers on standard output, where the spring command prints its
// results: keep it quiet.
void silenceKernel() {
    static const bool silenced = [] {
        Message::DefaultMessenger()->ChangePrinters().Clear();
        return true;
    }();
    (void)silenced;
}

// Runs `write(temporary)` and renames the temporary over `path`, so a failed write leaves an old file.
template <typename Write> void writeReplacing(const std::string& path, Write write) {
    silenceKernel();
    const std::string temporary = path + ".part~";
    bool written = false;
    try {
        written = write(temporary);
    } catch (const Standard_Failure& failure) {
        std::filesystem::remove(temporary);
        throw GeometryError("file '" + path + "': " + failureText(failure));
    }
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw GeometryError("file '" + path + "': cannot be written");
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw GeometryError("file '" + path + "': " + ec.message());
    }
}

} // namespace

double Shape::volume() const {
    if (empty()) {
        return 0.0;
    }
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
    if (axisLength <= kPointTolerance) {
        throw GeometryError("the axis line of the sketch has no length");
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
            return wrap(revol.Shape());
        }
        BRepPrimAPI_MakeRevol revol(face.Face(), line, angleDegrees * std::numbers::pi / 180.0,
                                    Standard_True);
        return wrap(revol.Shape());
    } catch (const Standard_Failure& failure) {
        throw GeometryError("the rotation cannot be built: " + failureText(failure));
    }
}

Shape fuseAll(std::span<const Shape> shapes) {
    TopTools_ListOfShape arguments;
    TopTools_ListOfShape tools;
    for (const auto& s : shapes) {
        if (s.empty()) {
            continue;
        }
        (arguments.IsEmpty() ? arguments : tools).Append(s.impl()->shape);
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
        fuse.Build();
        if (!fuse.IsDone() || fuse.HasErrors()) {
            throw GeometryError("the bodies of the part cannot be united");
        }
        return wrap(fuse.Shape());
    } catch (const Standard_Failure& failure) {
        throw GeometryError("the bodies of the part cannot be united: " + failureText(failure));
    }
}

void writeStep(const Shape& shape, const std::string& path, const std::string& productName) {
    if (shape.empty()) {
        throw GeometryError("file '" + path + "': the document holds no body to write");
    }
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
    if (shape.empty()) {
        throw GeometryError("file '" + path + "': the document holds no body to write");
    }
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

Shape readStep(const std::string& path) {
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

} // namespace spr::v3d
