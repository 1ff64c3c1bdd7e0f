// The source-data file (.tlv): the labelled two-column text of one calculation, its writer and the
// two readers that load it back into the design state and say what the calculation form must show.
#pragma once

#include "core/file_io.h"
#include "core/spring_design.h"

#include <optional>
#include <string>
#include <string_view>

namespace spr {

// The bytes of the file for the current state: code page 1251, CR LF, 35 lines (GOST) or 40 (NATI).
std::string sourceDataFileText(const SpringDesign& design);

// Why the file of `design` cannot be written to `path`: a member, or a value the file carries scaled
// or multiplied, that is not finite. Every writer of the file asks here first.
std::optional<std::string> refusedSourceDataFile(const SpringDesign& design, const std::string& path);

// Writes the file under `path` (the name the save dialog gave); an empty name writes nothing.
// The design state is never changed.
FileResult saveSourceDataFile(const SpringDesign& design, const std::string& path);

// Selected items of the three deflection-ratio lists of a calculation form.
struct RatioSelection {
    int preliminary = 0;    // Value_preliminary_deform, 0.20 ... 0.40
    int working1 = 0;       // Value_working_deform1, 0.30 ... 0.60
    int working2 = 0;       // Value_working_deform2, 0.60 ... 0.80
    int visibleWorking = 1; // which working list the spring class shows
};

struct OwnVariantInputs {
    double ownMaxForce = 0;     // item 34 holds it times 9.8
    double potentialEnergy = 0; // item 35
    double workingTravel = 0;   // item 36
    double designStress = 0;    // item 38
};

// What a calculation form shows after a load. Boxes without a value here keep their text.
struct SourceDataForm {
    std::string classText;         // Class_of_spr
    std::string executionTypeText; // type_of_performances_of_spr
    std::string accuracyText;      // Me_Ac_fab_spr
    std::string outerDiameterText; // cmb_External_diam
    std::string innerDiameterText; // cmb_Internal_diam
    int schemeIndex = 0;           // Cmb_sxema
    int schemePicture = 0;         // imgSpl picture shown in Image
    std::optional<int> paceValue;  // Pace_spr, parallel scheme only
    // Material: the list selects `materialIndex`, unless a name is to be appended, in which case the
    // appended item is selected.
    int materialIndex = 0;
    std::optional<std::string> materialToAppend;
    std::optional<std::string> preloadForceText;  // Power_p_compressions
    std::optional<std::string> workingForceText;  // Power_r_compressions
    std::optional<std::string> workingTravelText; // Working_move_spr1
    std::optional<std::string> maxTravelText;     // Max_move_spr1
    std::optional<RatioSelection> ratios;
    // A NATI file's own-variant inputs (items 34 to 38), which the design form takes.
    std::optional<OwnVariantInputs> ownVariant;
};

struct SourceDataLoad {
    FileResult result;
    SourceDataForm form; // meaningful only when result.ok()
};

// Read `path` into the design state and bring the design (resp. verification) form in line with it:
// readSourceData, then the form's update below. A file that cannot be opened or read leaves the state
// as it was.
SourceDataLoad loadSourceDataDesign(SpringDesign& design, const std::string& path);
SourceDataLoad loadSourceDataVerify(SpringDesign& design, const std::string& path);

// The reading by row position alone, from bytes as they come from a file; returns what the rows
// themselves put into the form (before the form update after a load).
SourceDataForm readSourceData(SpringDesign& design, std::string_view bytes);
// Why `bytes` cannot be loaded at all, naming `source`, or nothing: zero bytes, a first line that
// is neither heading, or a number that overflows (named by line and member). The loaders ask this
// first, so that a refused file leaves the state as it was.
std::optional<std::string> refusedSourceData(std::string_view bytes, const std::string& source);

// The update of a form after a confirmed load: the deflections as fractions of the maximum travel,
// the material list, the boxes and the ratio lists, adjusting `form` and the state.
void updateDesignFormAfterLoad(SpringDesign& design, SourceDataForm& form);
void updateVerifyFormAfterLoad(SpringDesign& design, SourceDataForm& form);

// The list item nearest to `fraction` within half a step, else the last item.
int ratioListIndex(double fraction, double first, int itemCount);

} // namespace spr
