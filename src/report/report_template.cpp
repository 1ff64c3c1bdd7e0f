// Reading the report template: one keyword per line, bands between their keyword and "end".
#include "report/report_template.h"

#include "core/file_io.h"
#include "core/paths.h"
#include "report/text_format.h"

#include <cmath>
#include <filesystem>

namespace spr::report {
namespace {

// Turns the text of a report template into a ReportTemplate, or into one error message. The text
// is split into lines and its header checked, then each further line either sets something for the
// whole report, opens a band, or adds to the band that is open. Every step reports through one
// shared error string, and the line loop stops as soon as that string is filled. Fonts are
// inherited downwards, report to band to item, so a font line affects only the bands opened after
// it.
constexpr std::string_view kMagic = "spr-report-template";

std::optional<Align> alignOf(std::string_view word) {
    if (word == "left" || word == "l") {
        return Align::Left;
    }
    if (word == "center" || word == "c") {
        return Align::Center;
    }
    if (word == "right" || word == "r") {
        return Align::Right;
    }
    return std::nullopt;
}

// Lengths of a template are millimetres of a sheet: one beyond ten metres is a fault, and keeping
// them below that keeps every sum of them finite.
constexpr double kMaxLength = 10000.0;

// Reads a length and bounds its size in both directions. Negative values pass, because what they
// mean depends on the key, so the callers check the sign. Past the limit the fallback is returned
// along with the error, so the rest of the line is still worked out with a usable number.
double length(const Attributes& a, std::string_view key, double fallback) {
    const double v = a.number(key, fallback);
    if (std::fabs(v) > kMaxLength) {
        a.fail(std::string(key) + "=" + a.text(key) + " is beyond " +
               std::to_string(static_cast<int>(kMaxLength)) + " mm");
        return fallback;
    }
    return v;
}

// Keys that are not given keep the base font's value. Bold and italic can only be added: an item
// in a bold band stays bold whatever its own line says.
Font fontOf(const Attributes& a, const Font& base) {
    Font f = base;
    f.family = a.text("family", base.family);
    f.size = a.number("size", base.size);
    if (f.size <= 0.0 || f.size > 200.0) {
        a.fail("size=" + a.text("size") + " is not a font size");
    }
    f.bold = base.bold || a.flag("bold");
    f.italic = base.italic || a.flag("italic");
    return f;
}

// Tells the format by the leading signature bytes, not by the file's extension. Empty means
// neither format, which picture() turns into an error.
std::string pictureFormat(std::string_view bytes) {
    if (bytes.size() > 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        return "png";
    }
    if (bytes.size() > 3 && bytes.substr(0, 3) == std::string_view("\xff\xd8\xff", 3)) {
        return "jpeg";
    }
    return {};
}

class Parser {
public:
    Parser(std::string& error, std::string baseDir) : error_(error), baseDir_(std::move(baseDir)) {}

    // Keeps one piece of state, the open band: null means the line is read at the top level,
    // otherwise it belongs to that band. Bands therefore do not nest, and an "end" with no band
    // open falls through to topLevel, which rejects it as an unknown keyword.
    void run(const std::vector<TextLine>& lines, ReportTemplate& out) {
        const int version =
            headerVersion(lines, kMagic, kTemplateVersion,
                          "not a report template (the first line must be '" + std::string(kMagic) + " " +
                              std::to_string(kTemplateVersion) + "')",
                          error_);
        if (version == 0) {
            return;
        }
        out.version = version;
        TemplateBand* band = nullptr;
        for (std::size_t i = 1; i < lines.size() && error_.empty(); ++i) {
            const TextLine& line = lines[i];
            const Attributes a(line, error_);
            const std::string& word = line.tokens[0].value;
            // The first token must be a bare word; a quoted text or a key=value pair in that place
            // is rejected before it could be taken for a keyword.
            if (line.tokens[0].quoted || !line.tokens[0].key.empty()) {
                a.fail("a line starts with a keyword");
            } else if (band == nullptr) {
                band = topLevel(word, a, out);
            } else if (word == "end") {
                finish(*band, a, out);
                band = nullptr;
            } else if (band->kind == TemplateBandKind::Table) {
                tableLine(word, a, *band);
            } else {
                band->items.push_back(item(word, a, band->font));
            }
        }
        // Only when nothing failed earlier: a fault inside a band also leaves it open, and its
        // message must not be replaced by this one.
        if (error_.empty() && band != nullptr) {
            error_ = "the last band has no 'end'";
        }
    }

private:
    // Returns the band that the following lines fill, or null for a keyword complete in one line.
    // The pointer leads into out.bands and would dangle if the vector grew; that holds because
    // bands are added only here, and run() calls this only while no band is open.
    TemplateBand* topLevel(const std::string& word, const Attributes& a, ReportTemplate& out) {
        if (word == "title") {
            out.title = a.quotedText().value_or("");
        } else if (word == "page") {
            // The present values serve as fallbacks, so a page line changes only the keys it
            // names.
            out.pageWidth = length(a, "width", out.pageWidth);
            out.pageHeight = length(a, "height", out.pageHeight);
            out.marginLeft = length(a, "left", out.marginLeft);
            out.marginTop = length(a, "top", out.marginTop);
            out.marginRight = length(a, "right", out.marginRight);
            out.marginBottom = length(a, "bottom", out.marginBottom);
            if (out.pageWidth - out.marginLeft - out.marginRight < 20.0 ||
                out.pageHeight - out.marginTop - out.marginBottom < 20.0 || out.marginLeft < 0 ||
                out.marginTop < 0 || out.marginRight < 0 || out.marginBottom < 0) {
                a.fail("the page leaves no room between its margins");
            }
        } else if (word == "font") {
            out.font = fontOf(a, out.font);
        } else if (word == "pagebreak") {
            TemplateBand pageBreak;
            pageBreak.kind = TemplateBandKind::PageBreak;
            out.bands.push_back(std::move(pageBreak));
        } else if (word == "band" || word == "pageheader" || word == "pagefooter" || word == "table") {
            TemplateBand band;
            band.kind = word == "band"         ? TemplateBandKind::Block
                        : word == "pageheader" ? TemplateBandKind::PageHeader
                        : word == "pagefooter" ? TemplateBandKind::PageFooter
                                               : TemplateBandKind::Table;
            band.font = fontOf(a, out.font);
            band.spaceAfter = length(a, "space", band.kind == TemplateBandKind::Table ? 4.0 : 0.0);
            if (band.kind == TemplateBandKind::Table) {
                band.columns = a.numbers("columns");
                band.rowHeight = length(a, "rowheight", band.rowHeight);
                // These widths come from numbers(), not length(), so they need their own upper
                // bound.
                for (const double w : band.columns) {
                    if (w <= 0.0 || w > kMaxLength) {
                        a.fail("a column width is not above 0 and at most 10000 mm");
                    }
                }
                if (band.columns.empty()) {
                    a.fail("a table names its column widths (columns=...)");
                }
                if (band.rowHeight <= 0.0) {
                    a.fail("rowheight is not above 0");
                }
                const std::string aligns = a.text("align");
                std::size_t start = 0;
                // Cuts the list at its commas. For "l,r" (size 3) start goes 0, 2, 4 and the loop
                // ends after two words. Using <= lets a trailing comma yield an empty last word,
                // which alignOf refuses, as it does the gap in "l,,r".
                while (!aligns.empty() && start <= aligns.size()) {
                    const std::size_t comma = std::min(aligns.find(',', start), aligns.size());
                    const auto al = alignOf(std::string_view(aligns).substr(start, comma - start));
                    if (!al) {
                        a.fail("align=" + aligns + " is not a list of left, center, right");
                    }
                    band.columnAlign.push_back(al.value_or(Align::Left));
                    start = comma + 1;
                }
                // One alignment per column from here on: missing ones become left, surplus ones
                // are dropped.
                band.columnAlign.resize(band.columns.size(), Align::Left);
            } else {
                // The fallback of -1 makes a missing height fail the same test as a zero or
                // negative one.
                band.height = length(a, "height", -1.0);
                if (band.height <= 0.0) {
                    a.fail(word + " has no height above 0");
                }
            }
            out.bands.push_back(std::move(band));
            return &out.bands.back();
        } else {
            a.fail("unknown keyword '" + word + "'");
        }
        return nullptr;
    }

    // Checks the closed band against the page as set so far. With a width of 210 and side margins
    // of 20 and 10, 180 mm remain: columns of 60, 60 and 60 fit, while 60, 60 and 61 fail. The
    // 1e-9 absorbs rounding in the sums. A table has no items, so the second loop does nothing for
    // it.
    void finish(TemplateBand& band, const Attributes& a, const ReportTemplate& out) {
        const double width = out.pageWidth - out.marginLeft - out.marginRight;
        if (band.kind == TemplateBandKind::Table) {
            double sum = 0.0;
            for (const double w : band.columns) {
                sum += w;
            }
            if (sum > width + 1e-9) {
                a.fail("the table's columns are wider than the page");
            }
        }
        for (const TemplateItem& it : band.items) {
            const bool line = it.kind == TemplateItemKind::Line;
            const double right = line ? std::max(it.x, it.x2) : it.x + it.width;
            const double bottom = line ? std::max(it.y, it.y2) : it.y + it.height;
            if (right > width + 1e-9 || bottom > band.height + 1e-9) {
                a.fail("an item of the band ending here lies outside it");
            }
        }
    }

    // A second caption or header replaces the first, while rows add up in the order they are
    // written.
    void tableLine(const std::string& word, const Attributes& a, TemplateBand& band) {
        std::vector<std::string> cells = a.quotedTexts();
        if (word == "caption") {
            band.caption = cells.empty() ? std::string() : cells[0];
            return;
        }
        if (word != "header" && word != "row") {
            a.fail("a table holds caption, header and row lines, not '" + word + "'");
            return;
        }
        if (cells.size() > band.columns.size()) {
            a.fail("the " + word + " has more cells than the table has columns");
        }
        // Short lines are padded with empty cells, so header and rows have exactly one cell per
        // column.
        cells.resize(band.columns.size());
        if (word == "header") {
            band.header = std::move(cells);
        } else {
            band.rows.push_back(std::move(cells));
        }
    }

    // Reads the common keys first, then those of the kind. Note that "w" is the width of the
    // item's box, while "width" is the thickness of its stroke.
    TemplateItem item(const std::string& word, const Attributes& a, const Font& font) {
        TemplateItem it;
        it.x = length(a, "x", 0.0);
        it.y = length(a, "y", 0.0);
        it.width = length(a, "w", 0.0);
        it.height = length(a, "h", 0.0);
        it.lineWidth = length(a, "width", 0.25);
        it.font = fontOf(a, font);
        it.dashed = a.flag("dashed");
        if (word == "text") {
            it.kind = TemplateItemKind::Text;
            it.text = a.quotedText().value_or("");
            const auto al = alignOf(a.text("align", "left"));
            if (!al) {
                a.fail("align=" + a.text("align") + " is not left, center or right");
            }
            it.align = al.value_or(Align::Left);
        } else if (word == "line") {
            it.kind = TemplateItemKind::Line;
            // A line is given by its two ends, so x1 and y1 replace whatever x and y were read
            // above.
            it.x = length(a, "x1", 0.0);
            it.y = length(a, "y1", 0.0);
            it.x2 = length(a, "x2", 0.0);
            it.y2 = length(a, "y2", 0.0);
        } else if (word == "rect") {
            it.kind = TemplateItemKind::Rect;
        } else if (word == "sketch") {
            it.kind = TemplateItemKind::Sketch;
        } else if (word == "diagram") {
            it.kind = TemplateItemKind::Diagram;
            it.figure = a.text("of", "spring");
            if (it.figure != "spring" && it.figure != "package" && it.figure != "characteristic" &&
                it.figure != "stresses" && it.figure != "life") {
                a.fail("of=" + it.figure + " is not spring, package, characteristic, stresses or life");
            }
        } else if (word == "image") {
            it.kind = TemplateItemKind::Image;
            picture(a, it);
        } else {
            a.fail("unknown item '" + word + "'");
        }
        // Lines are left out of both checks, having ends instead of a box. A text is held only to
        // the first, so it may omit w and h and keep them at 0.
        if (it.kind != TemplateItemKind::Line &&
            (it.width < 0.0 || it.height < 0.0 || it.x < 0 || it.y < 0)) {
            a.fail(word + " has a negative place or size");
        }
        if (it.kind != TemplateItemKind::Line && it.kind != TemplateItemKind::Text &&
            (it.width <= 0.0 || it.height <= 0.0)) {
            a.fail(word + " needs a width and a height above 0");
        }
        return it;
    }

    void picture(const Attributes& a, TemplateItem& it) {
        const std::string file = a.text("file");
        if (file.empty()) {
            a.fail("an image names its file (file=...)");
            return;
        }
        std::string relative = file;
        // Lets a template written with backslashes find its pictures where only the forward slash
        // separates folders.
        for (char& c : relative) {
            if (c == '\\') {
                c = '/';
            }
        }
        const std::string path = pathText(filePath(baseDir_) / filePath(relative));
        const FileResult read = readWholeFile(path, it.imageBytes);
        if (!read.ok()) {
            a.fail(read.error);
            return;
        }
        it.imageFormat = pictureFormat(it.imageBytes);
        if (it.imageFormat.empty()) {
            a.fail("file '" + path + "': not a PNG or JPEG picture");
        }
    }

    // Refers to the string owned by parseReportTemplate, the same one handed to each Attributes,
    // so a failure on any line is seen by the loop in run().
    std::string& error_;
    std::string baseDir_;
};

} // namespace

TemplateLoad parseReportTemplate(std::string_view text, const std::string& source,
                                 const std::string& baseDir) {
    TemplateLoad load;
    std::string error;
    const std::vector<TextLine> lines = splitLines(text, error);
    if (error.empty()) {
        Parser(error, baseDir).run(lines, load.report);
    }
    if (!error.empty()) {
        // Drops whatever was read before the fault, so a caller gets either a complete template or
        // an empty one with a message, never half of one.
        load.report = ReportTemplate{};
        load.error = "template '" + source + "': " + error;
    }
    return load;
}

TemplateLoad loadReportTemplate(const std::string& path) {
    std::string bytes;
    const FileResult read = readWholeFile(path, bytes);
    if (!read.ok()) {
        return TemplateLoad{{}, read.error};
    }
    // The template's own folder becomes the base directory, so its pictures are found beside it
    // whatever the current directory is.
    return parseReportTemplate(bytes, path, pathText(filePath(path).parent_path()));
}

} // namespace spr::report
