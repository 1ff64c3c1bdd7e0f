// spring draw: the 2D build of a spring against the stand-in host, written as SVG, DXF or a drawing.
// The options are checked here; the build and its export run in the draw part (part_draw.cpp).
#include "cli_support.h"
#include "core/drawing_range.h"
#include "parts.h"
#include "rules/scale_window_rules.h"

#include <map>

namespace spr::cli {
namespace {

// Turns the text options into one DrawRequest and hands it to the draw part. The output format is
// settled first, then the state is loaded, the placement clicks are parsed, the scale is applied
// and the finished design is tested against the drawing limits. All of this comes before the part
// is started, so a refused option leaves nothing half built. Option errors are UsageError and
// quote the value as typed; a state that cannot be drawn is a CommandError. The request points at
// locals of the function that fills it, so they have to outlive the call to the part.
double parseNumber(std::string_view text, const std::string& option, const std::string& value) {
    const std::optional<double> number = finiteNumberOption(text);
    if (!number) {
        // Both the whole value and the failing piece are quoted: for "10,x" the message shows
        // '10,x' and then 'x'.
        throw UsageError("option " + option + " '" + value + "': '" + std::string(text) +
                         "' is not a finite number");
    }
    return *number;
}

// Empty pieces are kept, so the count is always one more than the number of separators: "10,,5"
// gives three pieces and an empty text gives one. The pieces are views into the text, which must
// outlive them.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

// The count of pieces decides the form: "10,20" leaves the angle unset, "10,20,90" sets it to 90.
// The pieces are parsed first and tested for range afterwards.
PlacementClick parsePlace(const std::string& value) {
    const auto parts = splitAt(value, ',');
    if (parts.size() != 2 && parts.size() != 3) {
        throw UsageError("option --place '" + value + "': expected X,Y or X,Y,ANGLE");
    }
    PlacementClick answer{parseNumber(parts[0], "--place", value), parseNumber(parts[1], "--place", value),
                          std::nullopt};
    if (parts.size() == 3) {
        answer.angle = parseNumber(parts[2], "--place", value);
    }
    // The range functions return a reason when a value is out of range and nothing when it fits,
    // so this throws only if there is a reason. The first bad part, in the order X, Y, ANGLE, is
    // the one reported.
    const auto refuse = [&](const char* what, const std::optional<std::string>& why) {
        if (why) {
            throw UsageError("option --place '" + value + "': " + what + " " + *why);
        }
    };
    refuse("X", lengthOutOfRange(answer.x));
    refuse("Y", lengthOutOfRange(answer.y));
    if (answer.angle) {
        refuse("ANGLE", angleOutOfRange(*answer.angle));
    }
    return answer;
}

// Only refuses; it returns no numbers, and the caller passes the original text on to
// applyScaleChoice.
void checkScale(const std::string& value) {
    const auto parts = splitAt(value, ':');
    // The count is tested first, which keeps parts[1] from being read when there is no colon.
    // Refusing zero and negative numbers here also keeps the division below from dividing by zero.
    if (parts.size() != 2 || parseNumber(parts[0], "--scale", value) <= 0 ||
        parseNumber(parts[1], "--scale", value) <= 0) {
        throw UsageError("option --scale '" + value + "': expected N:D with two positive numbers");
    }
    const double n = parseNumber(parts[0], "--scale", value);
    const double d = parseNumber(parts[1], "--scale", value);
    // The quotient is tested as well as its two terms, because a large N over a small D can leave
    // the range although each fits it. For "1:2" the three values are 1, 2 and 0.5.
    for (const auto& [what, why] : {std::pair{"N", scaleOutOfRange(n)}, std::pair{"D", scaleOutOfRange(d)},
                                    std::pair{"N:D", scaleOutOfRange(n / d)}}) {
        if (why) {
            throw UsageError("option --scale '" + value + "': " + what + " " + *why);
        }
    }
}

bool endsWith(const std::string& text, std::string_view suffix) {
    // The length is compared first because the subtraction is unsigned and would wrap round for a
    // text shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A file's format follows its name (.svg, .dxf, anything else the drawing document); standard
// output has no name, so there --format says it.
std::string drawingFormat(const std::string& out, const std::string& format) {
    if (out == "-") {
        if (format.empty()) {
            throw UsageError("option --out '-': give --format svg, dxf or document");
        }
        return format;
    }
    // The suffix is compared exactly, case included, so "disc.svg" gives svg while "disc.SVG"
    // falls to document.
    const std::string named = endsWith(out, ".svg") ? "svg" : endsWith(out, ".dxf") ? "dxf" : "document";
    // Beside a named file --format may only repeat what the name says: "disc.svg" with dxf is
    // refused, with svg it is accepted.
    if (!format.empty() && format != named) {
        throw UsageError("option --format '" + format + "': the file '" + out + "' is named as " + named);
    }
    return named;
}

// The drawing, image and format words are limited to fixed lists by the parser, and the code below
// relies on that. An empty scale or format means the option was not given.
struct Options {
    std::string state;
    std::string drawing;
    std::string image;
    bool dimensions = false;
    bool axis = false;
    bool specification = false;
    bool requirements = false;
    bool titleBlock = false;
    std::string scale;
    std::vector<std::string> places;
    bool cancelScale = false;
    std::string out;
    std::string format;
    std::string calls;
    std::string dict;
};

void run(const Options& o) {
    const std::string format = drawingFormat(o.out, o.format);
    // Both texts would run into each other on one stream, and neither could be read back.
    if (o.out == "-" && o.calls == "-") {
        throw UsageError("options --out and --calls: only one of them can be standard output");
    }
    SpringDesign design;
    loadStateArgument(design, o.state);
    LoadedData data = commandData();
    loadDictionary(data, o.dict);
    DrawRequest request;
    for (const auto& place : o.places) {
        request.places.push_back(parsePlace(place)); // every answer checked before anything is built
    }
    // The parser refuses --scale together with --cancel, so the order of these branches decides
    // nothing. With neither, the scale in the state goes on to ensureScaleChosen.
    if (!o.scale.empty()) {
        checkScale(o.scale);
        applyScaleChoice(design, o.scale);
    } else if (o.cancelScale) {
        resetScale(design);
    }
    ensureScaleChosen(design);
    // Written as a negated comparison so that a NaN is refused too; a plain test for <= 0 would
    // let it through.
    if (!(design.paramBlock.viewScale > 0)) {
        throw CommandError("state '" + o.state + "': viewScale must be above 0 (give --scale)");
    }
    // Tested after the scale is settled, so the limits are applied to the design that will really
    // be drawn.
    if (const auto why = drawingOutOfRange(design)) {
        throw CommandError("state '" + o.state + "': " + *why);
    }

    // A reference into the request, so what is set below travels with it.
    BuildChoices& choices = request.choices;
    choices.drawingKind = o.drawing == "detail" ? DrawingKind::Detail : DrawingKind::Assembly;
    static const std::map<std::string, ImageKind> images = {{"view", ImageKind::View},
                                                            {"section", ImageKind::Section},
                                                            {"cross-section", ImageKind::CrossSection}};
    // The keys must match the list allowed for --image; a word allowed there but absent here would
    // make at() throw.
    choices.imageKind = images.at(o.image);
    // Follows from the drawing kind and has no option of its own, so the two cannot disagree.
    choices.detailPageActive = choices.drawingKind == DrawingKind::Detail;
    choices.dimensions = o.dimensions;
    choices.axialLine = o.axis;
    choices.specification = o.specification;
    choices.requirements = o.requirements;
    choices.titleBlock = o.titleBlock;
    // Only the addresses are stored; design and data stay owned by this function until runPart has
    // returned.
    request.design = &design;
    request.data = &data;
    request.format = format;
    request.out = o.out;
    request.calls = o.calls;
    runPart(kDrawPart, "spring_part_draw", request);
}

const Registrar registrar([](CLI::App& app) {
    // Outlives this function because the parser writes into it later, and the callback reads it
    // when the command runs.
    static Options o;
    auto* cmd = app.add_subcommand("draw", "Build the 2D drawing of the spring in the stand-in host");
    cmd->add_option("--state", o.state, "state JSON ('-' for standard input)")->required();
    cmd->add_option("--drawing", o.drawing, "detail or assembly")
        ->required()
        ->check(CLI::IsMember({"detail", "assembly"}));
    cmd->add_option("--image", o.image,
                    "view, section or cross-section (a detail drawing always shows the section)")
        ->required()
        ->check(CLI::IsMember({"view", "section", "cross-section"}));
    cmd->add_flag("--dimensions", o.dimensions, "dimensions on an assembly drawing");
    cmd->add_flag("--axis", o.axis, "draw the axis");
    cmd->add_flag("--specification", o.specification, "make the specification object of an assembly");
    cmd->add_flag("--requirements", o.requirements, "technical requirements of a detail drawing");
    cmd->add_flag("--title-block", o.titleBlock, "fill the title block of a detail drawing");
    auto* scale = cmd->add_option("--scale", o.scale, "view scale N:D, as chosen in the scale window");
    // Giving both is refused while the options are parsed, before the callback runs.
    cmd->add_flag("--cancel", o.cancelScale, "cancel the scale window: every scale value back to 1")
        ->excludes(scale);
    cmd->add_option("--place", o.places, "a placement click X,Y[,ANGLE] in sheet mm; repeatable, then Esc");
    addOutOption(*cmd, o.out, "drawing to write: .svg, .dxf, else the drawing document file");
    cmd->add_option("--format", o.format, "svg, dxf or document; needed when --out is '-'")
        ->check(CLI::IsMember({"svg", "dxf", "document"}));
    cmd->add_option("--calls", o.calls, "also write the host calls as JSON ('-' for standard output)");
    addDictOption(*cmd, o.dict);
    cmd->callback([] { run(o); });
});

} // namespace
} // namespace spr::cli
