// The layout of a template onto pages. Layout never depends on the filled texts, so the same walk
// runs twice: once to count the pages for [PAGES], once to make them.
#include "report/report_engine.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace spr::report {
namespace {

// Taken off both sides of a table cell, so its text is narrower than the column by twice this.
constexpr double kCellPadding = 1.5;
constexpr double kGridWidth = 0.2;
constexpr double kFrameWidth = 0.35;

// Plain ASCII tests, independent of the locale. Brackets around anything else are ordinary text to
// fillFields.
bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// One walk over the template's bands, used for a single run. y_ is the next free height on page
// page_. The emit flag may decide only whether something is output, never how y_ or page_ move;
// otherwise the counted pages would differ from the made ones.
class Layout {
public:
    Layout(const ReportTemplate& t, const ReportData& data, std::string date, int pageCount, bool emit)
        : t_(t), data_(data), date_(std::move(date)), pageCount_(pageCount), emit_(emit) {
        width_ = t.pageWidth - t.marginLeft - t.marginRight;
        // Header and footer are picked out first because their heights limit the body of every
        // page. If a template has several of a kind, the last one is used.
        for (const TemplateBand& b : t.bands) {
            if (b.kind == TemplateBandKind::PageHeader) {
                header_ = &b;
            } else if (b.kind == TemplateBandKind::PageFooter) {
                footer_ = &b;
            }
        }
        bodyTop_ = t.marginTop + (header_ != nullptr ? header_->height : 0.0);
        bodyBottom_ = t.pageHeight - t.marginBottom - (footer_ != nullptr ? footer_->height : 0.0);
    }

    PreparedReport run() {
        PreparedReport out;
        out.title = t_.title;
        // `out` is local, so report_ is of use only until run returns.
        report_ = &out;
        // Opened before any band is looked at, so even a template without bands gives one page.
        startPage();
        for (const TemplateBand& b : t_.bands) {
            switch (b.kind) {
            case TemplateBandKind::PageHeader:
            case TemplateBandKind::PageFooter:
                break;
            case TemplateBandKind::PageBreak:
                // A break at the top of a page is ignored, so it does not leave an empty page
                // behind.
                if (y_ > bodyTop_) {
                    startPage();
                }
                break;
            case TemplateBandKind::Block:
                // The small allowance keeps a block that fits exactly from being moved by rounding
                // in the summed heights. The second test lets a block taller than the body start
                // at the top of a page, instead of leaving an empty page before it.
                if (y_ + b.height > bodyBottom_ + 1e-9 && y_ > bodyTop_) {
                    startPage();
                }
                block(b, BandKind::Block, t_.marginLeft, y_);
                // spaceAfter was not part of the fit test, so a block may end exactly at the
                // bottom; the space then pushes the next band to a new page.
                y_ += b.height + b.spaceAfter;
                break;
            case TemplateBandKind::Table:
                table(b);
                break;
            }
        }
        // startPage finishes only the page before the one it opens, so the last page gets its
        // header and footer here.
        finishPage();
        return out;
    }

    int pages() const { return page_; }

private:
    // The counting pass asks `data` for nothing.
    std::string fill(std::string_view text) const {
        return emit_ ? fillFields(text, data_, page_, pageCount_, date_) : std::string();
    }

    void startPage() {
        // The old page is finished before page_ goes up, so [PAGE] in its header and footer shows
        // its own number.
        if (page_ > 0) {
            finishPage();
        }
        ++page_;
        y_ = bodyTop_;
        if (emit_) {
            report_->pages.push_back(ReportPage{t_.pageWidth, t_.pageHeight, {}});
        }
    }

    void finishPage() {
        if (header_ != nullptr) {
            block(*header_, BandKind::PageHeader, t_.marginLeft, t_.marginTop);
        }
        if (footer_ != nullptr) {
            block(*footer_, BandKind::PageFooter, t_.marginLeft, bodyBottom_);
        }
    }

    // Only for the emitting pass; while counting, no page exists and back() would have nothing to
    // return.
    ReportPage& page() { return report_->pages.back(); }

    // Turns positions relative to the band into positions on the page. It does not move y_, which
    // is why headers and footers can be placed with it as well.
    void block(const TemplateBand& b, BandKind kind, double left, double top) {
        if (!emit_) {
            return;
        }
        PreparedBand band{kind, left, top, width_, b.height, {}};
        // Drawings become bands of their own, added after the block that holds them.
        std::vector<PreparedBand> figures;
        for (const TemplateItem& it : b.items) {
            const double x = left + it.x;
            const double y = top + it.y;
            switch (it.kind) {
            case TemplateItemKind::Text:
                band.items.push_back(TextItem{x, y, it.width, it.height, fill(it.text), it.font, it.align});
                break;
            case TemplateItemKind::Line:
                // Both ends are measured from the band's corner; x2 and y2 are not offsets from x
                // and y.
                band.items.push_back(LineItem{{x, y}, {left + it.x2, top + it.y2}, it.lineWidth, it.dashed});
                break;
            case TemplateItemKind::Rect:
                band.items.push_back(RectItem{x, y, it.width, it.height, it.lineWidth});
                break;
            case TemplateItemKind::Image:
                band.items.push_back(ImageItem{x, y, it.width, it.height, it.imageFormat, it.imageBytes});
                break;
            case TemplateItemKind::Sketch:
            case TemplateItemKind::Diagram: {
                const Box box{x, y, it.width, it.height};
                figures.push_back(PreparedBand{BandKind::Figure, x, y, it.width, it.height,
                                               data_.figure(it.kind, it.figure, box)});
                break;
            }
            }
        }
        page().bands.push_back(std::move(band));
        for (PreparedBand& f : figures) {
            page().bands.push_back(std::move(f));
        }
    }

    // Places the caption once, then as many rows as fit on each page. chunk draws the header again
    // for each part.
    void table(const TemplateBand& b) {
        const double rowH = b.rowHeight;
        const double captionH = b.caption.empty() ? 0.0 : rowH;
        const double headerH = b.header.empty() ? 0.0 : rowH;
        // The least that must fit together: caption, header and first row. With a row height of 6
        // and all three present, that is 18.
        const double first = captionH + headerH + (b.rows.empty() ? 0.0 : rowH);
        if (y_ + first > bodyBottom_ + 1e-9 && y_ > bodyTop_) {
            startPage();
        }
        if (!b.caption.empty()) {
            if (emit_) {
                // A copy, so that the rows keep the table's own font.
                Font f = b.font;
                f.bold = true;
                page().bands.push_back(
                    PreparedBand{BandKind::Block,
                                 t_.marginLeft,
                                 y_,
                                 width_,
                                 captionH,
                                 {TextItem{t_.marginLeft, y_, width_, captionH, fill(b.caption), f}}});
            }
            y_ += captionH;
        }
        std::size_t next = 0;
        do {
            // Counted as a double and bounded by the rows left before it becomes a count.
            const double room = std::floor((bodyBottom_ - y_ - headerH + 1e-9) / rowH);
            // With the body ending at 280, y_ at 250, and header and rows 6 high, (280 - 250 - 6)
            // / 6 leaves room for 4 rows. Of 9 rows the other 5 go on to the next page.
            std::size_t fit = room <= 0.0 ? 0
                              : room >= static_cast<double>(b.rows.size() - next)
                                  ? b.rows.size() - next
                                  : static_cast<std::size_t>(room);
            if (fit == 0 && y_ > bodyTop_ && next < b.rows.size()) {
                startPage();
                // In a do-while loop this jumps to the condition, which holds because rows are
                // left, so the room is worked out afresh on the new page.
                continue;
            }
            // A row taller than a whole page still goes somewhere rather than loop for ever.
            fit = std::clamp<std::size_t>(fit, 1, std::max<std::size_t>(1, b.rows.size() - next));
            // fit is at least 1 even for a table without rows; the minimum brings `end` back to 0
            // there, and only the header is drawn.
            const std::size_t end = std::min(b.rows.size(), next + fit);
            chunk(b, next, end);
            // Must equal the height chunk draws. It is repeated here because chunk does nothing in
            // the counting pass.
            y_ += headerH + static_cast<double>(end - next) * rowH;
            next = end;
            if (next < b.rows.size()) {
                startPage();
            }
        } while (next < b.rows.size());
        y_ += b.spaceAfter;
    }

    void chunk(const TemplateBand& b, std::size_t from, std::size_t to) {
        if (!emit_) {
            return;
        }
        const double rowH = b.rowHeight;
        const double left = t_.marginLeft;
        double tableW = 0.0;
        // The table is as wide as its columns together, which need not be the width of the page
        // body.
        for (const double w : b.columns) {
            tableW += w;
        }
        PreparedBand band{BandKind::Table, left, y_, tableW, 0.0, {}};
        double y = y_;
        // Adds one row of cells and moves y down. `cells` and columnAlign are indexed by column,
        // so each needs an entry for every column.
        auto row = [&](const std::vector<std::string>& cells, int index, bool head) {
            double x = left;
            for (std::size_t c = 0; c < b.columns.size(); ++c) {
                Font f = b.font;
                f.bold = f.bold || head;
                const Align al = head ? Align::Center : b.columnAlign[c];
                band.items.push_back(TextItem{x + kCellPadding, y, b.columns[c] - 2 * kCellPadding, rowH,
                                              fill(cells[c]), f, al, index, static_cast<int>(c)});
                x += b.columns[c];
            }
            y += rowH;
        };
        if (!b.header.empty()) {
            row(b.header, 0, true);
        }
        // Row numbers run on across pages, with 0 for the header: a part that starts at the fifth
        // row numbers it 5, not 1.
        for (std::size_t r = from; r < to; ++r) {
            row(b.rows[r], static_cast<int>(r) + 1, false);
        }
        band.height = y - y_;
        // The grid: every row and column boundary, the outside a little heavier.
        const std::size_t rows = (b.header.empty() ? 0 : 1) + (to - from);
        // One line more than there are rows: a header and 4 rows take 6 lines.
        for (std::size_t k = 0; k <= rows; ++k) {
            const double ly = y_ + static_cast<double>(k) * rowH;
            const bool outer = k == 0 || k == rows;
            band.items.push_back(LineItem{{left, ly}, {left + tableW, ly}, outer ? kFrameWidth : kGridWidth});
        }
        double x = left;
        for (std::size_t c = 0; c <= b.columns.size(); ++c) {
            const bool outer = c == 0 || c == b.columns.size();
            // From y_, the top of this part, to y, which the rows have moved to its bottom edge.
            band.items.push_back(LineItem{{x, y_}, {x, y}, outer ? kFrameWidth : kGridWidth});
            if (c < b.columns.size()) {
                x += b.columns[c];
            }
        }
        page().bands.push_back(std::move(band));
    }

    // Held by reference, and header_ and footer_ point into its bands, so the template must
    // outlive the layout.
    const ReportTemplate& t_;
    const ReportData& data_;
    std::string date_;
    int pageCount_;
    bool emit_;
    PreparedReport* report_ = nullptr;
    const TemplateBand* header_ = nullptr;
    const TemplateBand* footer_ = nullptr;
    double width_ = 0.0, bodyTop_ = 0.0, bodyBottom_ = 0.0, y_ = 0.0;
    int page_ = 0;
};

} // namespace

// Copies the text and replaces each [NAME]. Inserted values are not searched again, so brackets
// inside a value stay as they are.
std::string fillFields(std::string_view text, const ReportData& data, int page, int pages,
                       std::string_view date) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('[', i);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = text.find(']', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const bool isName = !name.empty() && std::all_of(name.begin(), name.end(), isNameChar);
        out.append(text.substr(i, open - i));
        // Only the bracket itself is copied and the search goes on right behind it, so a later
        // field is still found: "[a [PAGE]" on page 3 becomes "[a 3".
        if (!isName) {
            out.push_back('[');
            i = open + 1;
            continue;
        }
        // The three built-in names are tested before `data`, which therefore cannot answer them
        // differently.
        if (name == "PAGE") {
            out += std::to_string(page);
        } else if (name == "PAGES") {
            out += std::to_string(pages);
        } else if (name == "DATE") {
            out.append(date);
        } else {
            // Empty for each field, so a name that `data` does not answer disappears from the
            // text.
            std::string value;
            data.getValue(name, value);
            out += value;
        }
        i = close + 1;
    }
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

std::string todayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The Windows function takes its two arguments in the opposite order to localtime_r.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // A date such as 31.12.2025 takes ten characters and the closing zero.
    char buf[16];
    std::strftime(buf, sizeof buf, "%d.%m.%Y", &local);
    return buf;
}

PreparedReport prepareReport(const ReportTemplate& report, const ReportData& data,
                             const PrepareOptions& options) {
    // Fixed once for the whole report, so its pages cannot show different days when midnight
    // passes.
    const std::string date = options.date.empty() ? todayText() : options.date;
    // The page total is not known yet; 0 can stand for it because this pass fills no text.
    Layout counting(report, data, date, 0, false);
    (void)counting.run();
    const int pages = counting.pages();
    return Layout(report, data, date, pages, true).run();
}

} // namespace spr::report
