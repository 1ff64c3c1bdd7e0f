// The DXF export of the Windows build: dxflib is not there, so the export refuses with a reason
// and writes nothing.
#include "vapi2d5/standin.h"

namespace spr::vapi2d5 {

DrawingCounts exportDxf(const Document& /*document*/, const std::string& path) {
    throw HostFileError(path + ": DXF export is not part of the Windows build of the 2D stand-in");
}

} // namespace spr::vapi2d5
