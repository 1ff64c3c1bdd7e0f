// A prepared report: pages of positioned items in millimetres, independent of any device. The
// preview, the printer, the PDF and the RTF are all made from this and from nothing else.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace spr::report {

struct Point {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point&) const = default;
};

enum class Align { Left, Center, Right };

struct Font {
    std::string family = "DejaVu Sans";
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool operator==(const Font&) const = default;
};

// One line of text, placed in its box by `align` and centred vertically. `row` and `column` say
// which cell of a table band it is (-1 outside tables), so that exports can rebuild the table.
struct TextItem {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    std::string text;
    Font font;
    Align align = Align::Left;
    int row = -1;
    int column = -1;
    bool operator==(const TextItem&) const = default;
};

// Line widths are in millimetres; dashed lines are drawn dash-dot, as axes are.
struct LineItem {
    Point from, to;
    double width = 0.25;
    bool dashed = false;
    bool operator==(const LineItem&) const = default;
};

struct RectItem {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    double lineWidth = 0.25;
    bool operator==(const RectItem&) const = default;
};

// How a closed outline is filled: a section light grey, an arrowhead black.
enum class Fill { None, Grey, Black };

// An open or closed run of straight segments.
struct PolylineItem {
    std::vector<Point> points;
    double width = 0.25;
    bool closed = false;
    Fill fill = Fill::None;
    bool operator==(const PolylineItem&) const = default;
};

// A picture as the bytes of its file ("png" or "jpeg"), stretched into its box.
struct ImageItem {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    std::string format;
    std::string bytes;
    bool operator==(const ImageItem&) const = default;
};

using Item = std::variant<TextItem, LineItem, RectItem, PolylineItem, ImageItem>;

// What a band was in the template, which the exports need: a table becomes a real table in RTF, a
// figure becomes a picture, the page header and footer repeat on every page.
enum class BandKind { Block, Table, Figure, PageHeader, PageFooter };

struct PreparedBand {
    BandKind kind = BandKind::Block;
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    std::vector<Item> items;
    bool operator==(const PreparedBand&) const = default;
};

struct ReportPage {
    double width = 210.0; // A4 portrait
    double height = 297.0;
    std::vector<PreparedBand> bands;
    bool operator==(const ReportPage&) const = default;
};

struct PreparedReport {
    std::string title;
    std::vector<ReportPage> pages;
    bool operator==(const PreparedReport&) const = default;
};

} // namespace spr::report
