// The report template of our own, read from the ".frf" files beside the module: a text file of
// versioned lines that a person can read and change (see data/Forms/Report/ for the four sheets).
//
//   spr-report-template 1                      first line: the format and its version
//   title "..."                                the report's title (PDF and RTF document title)
//   page width=210 height=297 left= top= right= bottom=     millimetres
//   font family="DejaVu Sans" size=9.5 [bold] [italic]      the default font, points
//   pageheader height=H ... end                repeated at the top of every page
//   pagefooter height=H ... end                repeated at the bottom of every page
//   band height=H [space=S] ... end            a block of items, kept on one page
//     text x= y= w= h= [size=] [bold] [italic] [align=left|center|right] "text with [NAME]"
//     line x1= y1= x2= y2= [width=] [dashed]   rect x= y= w= h= [width=]
//     image x= y= w= h= file="picture.png"     (PNG or JPEG, beside the template)
//     sketch x= y= w= h=                       the section sketch of the spring
//     diagram x= y= w= h= of=spring|package    the force-deflection diagram
//     diagram ... of=characteristic|stresses|life  the diagrams of the DIN EN 16984 check
//   table columns=w1,w2,... [align=l,c,r,...] [rowheight=] [size=] ... end
//     caption "..."   header "..." "..."   row "..." "[NAME]" ...   (runs over pages by rows)
//   pagebreak
// Lines starting with "#" are comments; quoted texts take \" \\ and \n.
#pragma once

#include "report/report_layout.h"

#include <string>
#include <vector>

namespace spr::report {

inline constexpr int kTemplateVersion = 1;

enum class TemplateItemKind { Text, Line, Rect, Image, Sketch, Diagram };

// One item of a band, in millimetres from the band's top left corner. Texts may name report
// variables in square brackets ("[HDP]"); [PAGE], [PAGES] and [DATE] are the engine's own.
struct TemplateItem {
    TemplateItemKind kind = TemplateItemKind::Text;
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0; // a line runs from (x, y) to (x2, y2)
    double x2 = 0.0, y2 = 0.0;
    std::string text;
    Font font;
    Align align = Align::Left;
    double lineWidth = 0.25;
    bool dashed = false;
    std::string figure;      // the diagram: "spring" or "package"
    std::string imageFormat; // "png" or "jpeg", read when the template is read
    std::string imageBytes;
};

enum class TemplateBandKind { Block, Table, PageHeader, PageFooter, PageBreak };

struct TemplateBand {
    TemplateBandKind kind = TemplateBandKind::Block;
    double height = 0.0; // blocks, header and footer
    double spaceAfter = 0.0;
    std::vector<TemplateItem> items;

    // Tables: a bold caption above, a header row repeated on every page the table runs onto, and
    // rows of cells; each column has a width and an alignment.
    std::string caption;
    std::vector<double> columns;
    std::vector<Align> columnAlign;
    double rowHeight = 6.0;
    Font font;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

struct ReportTemplate {
    int version = kTemplateVersion;
    std::string title;
    double pageWidth = 210.0, pageHeight = 297.0;
    double marginLeft = 20.0, marginTop = 10.0, marginRight = 10.0, marginBottom = 10.0;
    Font font;
    std::vector<TemplateBand> bands;
};

struct TemplateLoad {
    ReportTemplate report;
    std::string error; // names the file and the reason; empty when the template was read
    bool ok() const { return error.empty(); }
};

// Reads a template file; pictures it names are read relative to the template's directory.
TemplateLoad loadReportTemplate(const std::string& path);

// Reads a template from its text; `source` names it in messages, `baseDir` is where pictures lie.
TemplateLoad parseReportTemplate(std::string_view text, const std::string& source,
                                 const std::string& baseDir);

} // namespace spr::report
