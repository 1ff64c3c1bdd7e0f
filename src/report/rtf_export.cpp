// RTF written by hand: code page 1251 declared, every non-ASCII character as \u with its 1251 byte
// as the fallback, so that readers of either kind get the Cyrillic right.
#include "report/rtf_export.h"

#include "core/cp1251.h"
#include "report/prepared_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace spr::report {
namespace {

// RTF measures in twips, 1440 to the inch, so one millimetre is about 56.69 of them: a page width
// of 210 mm becomes 11906.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

long twips(double mm) {
    return std::lround(mm * kTwipsPerMm);
}

// Works on code points, and relies on decodeUtf8 to move `pos` forward. Control characters other
// than newline and tab are dropped. The space after \line and \tab ends the control word and is
// not shown as text.
std::string escaped(std::string_view utf8) {
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = decodeUtf8(utf8, pos);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out.push_back('\\');
            out.push_back(static_cast<char>(cp));
        } else if (cp == '\n') {
            out += "\\line ";
        } else if (cp == '\t') {
            out += "\\tab ";
        } else if (cp >= 0x20 && cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp >= 0x80) {
            std::string one;
            appendUtf8(one, cp);
            const std::string byte = utf8ToCp1251(one);
            char fallback[8];
            std::snprintf(fallback, sizeof fallback, "\\'%02x", static_cast<unsigned char>(byte[0]));
            const long code =
                cp > 0xFFFF ? '?' : (cp > 0x7FFF ? static_cast<long>(cp) - 0x10000 : static_cast<long>(cp));
            out += "\\u" + std::to_string(code) + fallback;
        }
    }
    return out;
}

// Turns the bands of a prepared report into one RTF string. The constructor numbers the font
// families, run() renders each page's bands through block(), table() or figure(), and the header
// is put in front last. Fonts are collected from all bands, so the table may also list a family
// used just in page headers, footers or figures.
class Rtf {
public:
    explicit Rtf(const PreparedReport& report) : report_(report) {
        for (const ReportPage& page : report.pages) {
            for (const PreparedBand& band : page.bands) {
                for (const Item& item : band.items) {
                    if (const auto* t = std::get_if<TextItem>(&item)) {
                        fontIndex(t->font.family);
                    }
                }
            }
        }
        // Keeps the font table from being empty, so that \deff0 has an entry even in a report
        // without texts. Nothing changes if the family is already numbered.
        fontIndex("DejaVu Sans");
    }

    std::string run() {
        std::string body;
        for (std::size_t p = 0; p < report_.pages.size(); ++p) {
            // The break goes before each page but the first, so the document does not end with an
            // empty page.
            if (p > 0) {
                body += "\\page\n";
            }
            for (const PreparedBand& band : report_.pages[p].bands) {
                switch (band.kind) {
                case BandKind::PageHeader:
                case BandKind::PageFooter:
                    // Their page numbers belong to the prepared pages; a word processor numbers its own.
                    break;
                case BandKind::Block:
                    body += block(band);
                    break;
                case BandKind::Table:
                    body += table(band);
                    break;
                case BandKind::Figure:
                    body += figure(band);
                    break;
                }
            }
        }
        std::string out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl";
        // The map runs by family name and not by number, which does no harm because each entry
        // states its own \f index.
        for (const auto& [family, index] : fonts_) {
            out += "{\\f" + std::to_string(index) + "\\fswiss\\fcharset204 " + escaped(family) + ";}";
        }
        out += "}\n{\\info{\\title " + escaped(report_.title) + "}}\n";
        out += pageSetup() + "\n" + body + "}\n";
        return out;
    }

private:
    // Numbers run from 0 in order of first request, and a family keeps its number, so indexes
    // already written into the body stay valid.
    int fontIndex(const std::string& family) {
        const auto it = fonts_.find(family);
        if (it != fonts_.end()) {
            return it->second;
        }
        const int index = static_cast<int>(fonts_.size());
        fonts_.emplace(family, index);
        return index;
    }

    // Derives the margins from the box around all bands of the first page, header and footer
    // included; the later pages share this setup. Bands from x = 20 to 200 on a 210 mm page give
    // margins of 20 and 10 mm.
    std::string pageSetup() const {
        if (report_.pages.empty()) {
            return {};
        }
        const ReportPage& page = report_.pages.front();
        // The box starts inside out, so the first band sets all four sides. A page without bands
        // leaves right at 0, which the test below catches.
        double left = page.width, top = page.height, right = 0.0, bottom = 0.0;
        for (const PreparedBand& b : page.bands) {
            left = std::min(left, b.x);
            top = std::min(top, b.y);
            right = std::max(right, b.x + b.width);
            bottom = std::max(bottom, b.y + b.height);
        }
        if (right <= left) {
            left = top = 20.0;
            right = page.width - 10.0;
            bottom = page.height - 10.0;
        }
        // \margr and \margb are distances from the paper's edge, hence the subtractions. The
        // bottom margin is at least 5 mm even where a band reaches lower.
        return "\\paperw" + std::to_string(twips(page.width)) + "\\paperh" +
               std::to_string(twips(page.height)) + "\\margl" + std::to_string(twips(left)) + "\\margr" +
               std::to_string(twips(page.width - right)) + "\\margt" + std::to_string(twips(top)) +
               "\\margb" + std::to_string(twips(std::max(5.0, page.height - bottom)));
    }

    // \fs counts half points, so 9.5 points become \fs19. The braces confine font, bold and italic
    // to this text, and the space ends the last control word before the text begins.
    std::string run(const TextItem& t) {
        std::string out = "{\\f" + std::to_string(fontIndex(t.font.family)) + "\\fs" +
                          std::to_string(std::lround(t.font.size * 2));
        out += t.font.bold ? "\\b" : "";
        out += t.font.italic ? "\\i" : "";
        return out + " " + escaped(t.text) + "}";
    }

    static const char* alignWord(Align a) {
        switch (a) {
        case Align::Left:
            return "\\ql";
        case Align::Center:
            return "\\qc";
        case Align::Right:
            return "\\qr";
        }
        return "\\ql";
    }

    // Items placed freely on the page become paragraphs in reading order, top to bottom and then
    // left to right; texts at one height follow each other as separate paragraphs. Lines,
    // rectangles and images are left out.
    std::string block(const PreparedBand& band) {
        std::vector<const TextItem*> texts;
        for (const Item& item : band.items) {
            if (const auto* t = std::get_if<TextItem>(&item); t != nullptr && !t->text.empty()) {
                texts.push_back(t);
            }
        }
        std::stable_sort(texts.begin(), texts.end(), [](const TextItem* a, const TextItem* b) {
            return std::tie(a->y, a->x) < std::tie(b->y, b->x);
        });
        std::string out;
        for (const TextItem* t : texts) {
            // Item positions are page coordinates, so the band's x is taken off: a text at 25 mm
            // in a band at 20 mm gets a 5 mm indent, \li283.
            out += "\\pard\\plain" + std::string(alignWord(t->align)) + "\\li" +
                   std::to_string(twips(t->x - band.x)) + "\\sa60 " + run(*t) + "\\par\n";
        }
        return out;
    }

    // Rebuilds the grid from the drawn items: vertical lines give the column edges, and texts with
    // a row and column give the cells. Edge c + 1 is the right side of column c, so the band must
    // hold one vertical line per boundary, the left border included. Edges at 0, 60 and 100 mm
    // give \cellx3402 and \cellx5669.
    std::string table(const PreparedBand& band) {
        std::vector<double> edges;
        for (const Item& item : band.items) {
            if (const auto* l = std::get_if<LineItem>(&item); l != nullptr && l->from.x == l->to.x) {
                edges.push_back(l->from.x - band.x);
            }
        }
        std::sort(edges.begin(), edges.end());
        // Ordered maps let the items come in any order. If two texts claim the same cell, the
        // later one wins.
        std::map<int, std::map<int, const TextItem*>> rows;
        for (const Item& item : band.items) {
            if (const auto* t = std::get_if<TextItem>(&item); t != nullptr && t->row >= 0 && t->column >= 0) {
                rows[t->row][t->column] = t;
            }
        }
        std::string out;
        for (const auto& [index, cells] : rows) {
            // The highest column present sets the row's length, so gaps before it are still
            // written as empty cells.
            const int columns = cells.empty() ? 0 : cells.rbegin()->first + 1;
            out += "\\trowd\\trgaph85\\trleft0";
            // \trhdr marks row 0 as a heading that a word processor repeats when the table breaks
            // across its pages.
            out += index == 0 ? "\\trhdr" : "";
            for (int c = 0; c < columns; ++c) {
                double right = 0.0;
                if (static_cast<std::size_t>(c + 1) < edges.size()) {
                    right = edges[static_cast<std::size_t>(c + 1)];
                } else if (const auto it = cells.find(c); it != cells.end()) {
                    // With too few vertical lines, the right side of the cell's own text box
                    // serves as the edge.
                    right = it->second->x + it->second->width - band.x;
                }
                out += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr"
                       "\\brdrs\\brdrw10"
                       "\\cellx" +
                       std::to_string(twips(right));
            }
            out += "\n";
            // RTF expects one \cell for each \cellx above, so a missing cell is written empty to
            // keep the counts equal.
            for (int c = 0; c < columns; ++c) {
                const auto it = cells.find(c);
                out += "\\pard\\plain\\intbl";
                out += it != cells.end() ? alignWord(it->second->align) : "\\ql";
                out += " " + (it != cells.end() ? run(*it->second) : std::string()) + "\\cell\n";
            }
            out += "\\row\n";
        }
        // A paragraph outside the table ends it; without one, a table that follows directly could
        // join this one.
        return out + "\\pard\\plain\\sa120\\par\n";
    }

    // \picw and \pich give the picture's own size in hundredths of a millimetre, the goal values
    // its size on paper in twips: a width of 100 mm gives 10000 and 5669.
    std::string figure(const PreparedBand& band) {
        const std::string wmf = figureMetafile(band);
        std::string out =
            "\\pard\\plain\\qc{\\pict\\wmetafile8\\picw" + std::to_string(std::lround(band.width * 100)) +
            "\\pich" + std::to_string(std::lround(band.height * 100)) + "\\picwgoal" +
            std::to_string(twips(band.width)) + "\\pichgoal" + std::to_string(twips(band.height)) + "\n";
        static const char* kHex = "0123456789abcdef";
        for (std::size_t i = 0; i < wmf.size(); ++i) {
            // The unsigned cast matters: a negative char would index outside the digit table. Line
            // breaks between the digits are ignored by readers and keep lines at 128 digits.
            const auto b = static_cast<unsigned char>(wmf[i]);
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
            if (i % 64 == 63) {
                out.push_back('\n');
            }
        }
        return out + "}\\par\n";
    }

    // Held by reference, so the report must outlive this object.
    const PreparedReport& report_;
    std::map<std::string, int> fonts_;
};

// --- the metafile ---

class Metafile {
public:
    // Draws one band as a Windows metafile in tenths of a millimetre. Use an object for one run()
    // call, since records collect in `words_` and a second call would append them again.
    explicit Metafile(const PreparedBand& band) : band_(band) {}

    // collect() has to come first because it fixes the object numbers that the drawing records
    // refer to. The file header is built last, when the total size and the largest record are
    // known.
    std::string run() {
        collect();
        // The mapping mode precedes the window extent, which fixed mapping modes ignore. The
        // extent then ties the band's size to whatever area the picture is given.
        record(0x0103, {8});                                       // SETMAPMODE anisotropic
        record(0x020B, {0, 0});                                    // SETWINDOWORG
        record(0x020C, {coord(band_.height), coord(band_.width)}); // SETWINDOWEXT y, x
        record(0x0102, {1});                                       // SETBKMODE transparent
        // A metafile object's number comes from its order of creation, so pens, brushes and fonts
        // must be created here in exactly the order collect() numbers them.
        for (const auto& [key, index] : pens_) {
            const auto& [width, dashed] = key;
            record(0x02FA,
                   {static_cast<std::uint16_t>(dashed ? 3 : 0), static_cast<std::uint16_t>(width), 0, 0, 0});
        }
        record(0x02FC, {0, 0xC8C8, 0x00C8, 0}); // grey solid brush
        record(0x02FC, {1, 0, 0, 0});           // hollow brush
        record(0x02FC, {0, 0, 0, 0});           // black solid brush
        for (const auto& [key, index] : fonts_) {
            const auto& [height, bold, italic] = key;
            // The negative height asks for the character height without internal leading, matching
            // a point size; a positive one would mean the whole cell.
            std::vector<std::uint16_t> f = {
                static_cast<std::uint16_t>(-height),
                0,
                0,
                0,
                static_cast<std::uint16_t>(bold ? 700 : 400),
                static_cast<std::uint16_t>(italic ? 1 : 0), // italic, underline
                static_cast<std::uint16_t>(204 << 8),       // strikeout, charset
                0,
                static_cast<std::uint16_t>(0x22 << 8)}; // precision, quality, pitch
            // All figure texts use this face, whatever family the item names. The record needs a
            // name field of 32 bytes, zero-filled, which packs into 16 words.
            const char face[] = "DejaVu Sans";
            std::string name(face);
            name.resize(32, '\0');
            for (std::size_t i = 0; i < name.size(); i += 2) {
                f.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(name[i]) |
                                                       static_cast<unsigned char>(name[i + 1]) << 8));
            }
            record(0x02FB, f);
        }
        // Picks the draw() overload by item type. A new item type will not compile without an
        // overload, but collect() must learn of it too, or looking up its pen or font with at()
        // throws.
        for (const Item& item : band_.items) {
            std::visit([&](const auto& it) { draw(it); }, item);
        }
        record(0x0000, {});
        std::string out;
        // Sizes are counted in 16-bit words: 9 for the header plus all records, the closing one
        // included.
        const std::uint32_t size = 9 + static_cast<std::uint32_t>(words_.size());
        const std::uint16_t objects = static_cast<std::uint16_t>(pens_.size() + 3 + fonts_.size());
        for (const std::uint16_t w :
             std::initializer_list<std::uint16_t>{1, 9, 0x0300, static_cast<std::uint16_t>(size & 0xFFFF),
                                                  static_cast<std::uint16_t>(size >> 16), objects,
                                                  static_cast<std::uint16_t>(maxRecord_ & 0xFFFF),
                                                  static_cast<std::uint16_t>(maxRecord_ >> 16), 0}) {
            put(out, w);
        }
        for (const std::uint16_t w : words_) {
            put(out, w);
        }
        return out;
    }

private:
    // Writes the low byte first, as the format requires, whatever the byte order of the machine.
    static void put(std::string& out, std::uint16_t w) {
        out.push_back(static_cast<char>(w & 0xFF));
        out.push_back(static_cast<char>(w >> 8));
    }

    // Tenths of a millimetre as a signed 16-bit value: 12.34 mm becomes 123. The clamp keeps
    // far-off points from wrapping round to the opposite side.
    static std::uint16_t coord(double mm) {
        return static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::clamp(std::lround(mm * 10.0), -32000L, 32000L)));
    }
    std::uint16_t cx(double x) const { return coord(x - band_.x); }
    std::uint16_t cy(double y) const { return coord(y - band_.y); }

    // A record's size counts its own two size words and the function word, so one parameter makes
    // a record of 4 words.
    void record(std::uint16_t function, const std::vector<std::uint16_t>& params) {
        const std::uint32_t size = 3 + static_cast<std::uint32_t>(params.size());
        maxRecord_ = std::max(maxRecord_, size);
        words_.push_back(static_cast<std::uint16_t>(size & 0xFFFF));
        words_.push_back(static_cast<std::uint16_t>(size >> 16));
        words_.push_back(function);
        words_.insert(words_.end(), params.begin(), params.end());
    }

    using PenKey = std::pair<int, bool>;
    using FontKey = std::tuple<int, bool, bool>;

    // collect() and the draw() methods must both build keys here, or the lookup fails. Widths that
    // round to the same tenth share a pen: 0.25 mm becomes 3, and the minimum of 1 keeps very thin
    // lines from becoming 0.
    static PenKey penOf(double width, bool dashed) {
        return {std::max(1, static_cast<int>(std::lround(width * 10))), dashed};
    }
    // Points become tenths of a millimetre, so 9.5 points give 34. The family is not part of the
    // key.
    static FontKey fontOf(const Font& f) {
        return {static_cast<int>(std::lround(f.size * 25.4 / 72.0 * 10.0)), f.bold, f.italic};
    }

    // Gathers the distinct pens and fonts, with emplace ignoring repeats, and then numbers them.
    // The zeros are placeholders until the numbering below.
    void collect() {
        for (const Item& item : band_.items) {
            if (const auto* l = std::get_if<LineItem>(&item)) {
                pens_.emplace(penOf(l->width, l->dashed), 0);
            } else if (const auto* p = std::get_if<PolylineItem>(&item)) {
                pens_.emplace(penOf(p->width, false), 0);
            } else if (const auto* r = std::get_if<RectItem>(&item)) {
                pens_.emplace(penOf(r->lineWidth, false), 0);
            } else if (const auto* t = std::get_if<TextItem>(&item)) {
                fonts_.emplace(fontOf(t->font), 0);
            }
        }
        // A metafile numbers its objects in the order they are made: pens, the three brushes, fonts.
        std::uint16_t next = 0;
        for (auto& entry : pens_) {
            entry.second = next++;
        }
        grey_ = next++;
        hollow_ = next++;
        black_ = next++;
        for (auto& entry : fonts_) {
            entry.second = next++;
        }
    }

    void select(std::uint16_t index) { record(0x012D, {index}); }

    void draw(const LineItem& l) {
        select(pens_.at(penOf(l.width, l.dashed)));
        // Metafile records take most parameters in reverse, so y comes before x.
        record(0x0214, {cy(l.from.y), cx(l.from.x)});
        record(0x0213, {cy(l.to.y), cx(l.to.x)});
    }
    void draw(const RectItem& r) {
        select(pens_.at(penOf(r.lineWidth, false)));
        // RECTANGLE fills with the current brush, so without this the frame would be painted with
        // whichever brush was selected last.
        select(hollow_);
        record(0x041B, {cy(r.y + r.height), cx(r.x + r.width), cy(r.y), cx(r.x)}); // RECTANGLE
    }
    void draw(const PolylineItem& p) {
        select(pens_.at(penOf(p.width, false)));
        // Unlike the other records, point lists start with their count and hold x before y. The
        // fill applies just to closed shapes.
        std::vector<std::uint16_t> params = {static_cast<std::uint16_t>(p.points.size())};
        for (const Point& pt : p.points) {
            params.push_back(cx(pt.x));
            params.push_back(cy(pt.y));
        }
        if (p.closed) {
            select(p.fill == Fill::Grey ? grey_ : p.fill == Fill::Black ? black_ : hollow_);
            record(0x0324, params); // POLYGON
        } else {
            record(0x0325, params); // POLYLINE
        }
    }
    void draw(const TextItem& t) {
        if (t.text.empty()) {
            return;
        }
        const FontKey key = fontOf(t.font);
        select(fonts_.at(key));
        const std::uint16_t align = t.align == Align::Center ? 6 : t.align == Align::Right ? 2 : 0;
        record(0x012E, {align}); // SETTEXTALIGN, top
        // The alignment makes x the left end, centre or right end of the text, so the reference
        // point moves within the box to match.
        const double x = t.align == Align::Center  ? t.x + t.width / 2
                         : t.align == Align::Right ? t.x + t.width
                                                   : t.x;
        // Centres the text vertically by its font height: 9.5 points are 3.4 mm, so a box 6 mm
        // high starts the text 1.3 mm down.
        const double y = t.y + (t.height - std::get<0>(key) / 10.0) / 2.0;
        std::string bytes = utf8ToCp1251(t.text);
        // The count is taken before padding, so the zero byte that fills the last word is not
        // drawn.
        const auto count = static_cast<std::uint16_t>(bytes.size());
        if (bytes.size() % 2 != 0) {
            bytes.push_back('\0');
        }
        std::vector<std::uint16_t> params = {count};
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            params.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                                        static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        params.push_back(cy(y));
        params.push_back(cx(x));
        record(0x0521, params); // TEXTOUT
    }
    void draw(const ImageItem&) {
        // Figures are the module's own vector drawings; they hold no pictures.
    }

    const PreparedBand& band_;
    std::map<PenKey, std::uint16_t> pens_;
    std::map<FontKey, std::uint16_t> fonts_;
    std::uint16_t grey_ = 0, hollow_ = 0, black_ = 0;
    std::vector<std::uint16_t> words_;
    std::uint32_t maxRecord_ = 0;
};

} // namespace

std::string figureMetafile(const PreparedBand& band) {
    return Metafile(band).run();
}

std::string exportRtf(const PreparedReport& report) {
    return Rtf(report).run();
}

// The refusal check runs first, so a refused report is neither rendered nor passed to replaceFile.
FileResult saveRtf(const PreparedReport& report, const std::string& path) {
    if (auto refused = refusedReport(report, path)) {
        return FileResult{std::move(*refused)};
    }
    return replaceFile(path, exportRtf(report));
}

} // namespace spr::report
