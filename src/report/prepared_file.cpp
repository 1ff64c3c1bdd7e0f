// Writing and reading the prepared-report file. Numbers are written in their shortest exact form,
// so that reopening gives the same doubles, not merely close ones.
#include "report/prepared_file.h"

#include "report/text_format.h"

#include <array>
#include <cmath>

namespace spr::report {
namespace {

// First word of the file, followed by the version; writePreparedReport and Reader::run share it,
// so changing it makes earlier files unreadable.
constexpr std::string_view kMagic = "spr-prepared-report";
// A character's position is its 6-bit value. base64Encode indexes this string and base64Decode
// builds its reverse table from it, so the order must not change.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// These words are part of the file format. A new kind needs a case here and an entry in the list
// in bandKind; without the case it would be written as "block" and come back as one.
std::string_view bandName(BandKind kind) {
    switch (kind) {
    case BandKind::Block:
        return "block";
    case BandKind::Table:
        return "table";
    case BandKind::Figure:
        return "figure";
    case BandKind::PageHeader:
        return "pageheader";
    case BandKind::PageFooter:
        return "pagefooter";
    }
    return "block";
}

// Reverses bandName by trying each kind, so the words are spelled in one place only.
std::optional<BandKind> bandKind(std::string_view name) {
    for (const BandKind k :
         {BandKind::Block, BandKind::Table, BandKind::Figure, BandKind::PageHeader, BandKind::PageFooter}) {
        if (bandName(k) == name) {
            return k;
        }
    }
    return std::nullopt;
}

// Reader::item compares with the same three words, so a change here must be made there too.
std::string_view alignName(Align a) {
    switch (a) {
    case Align::Left:
        return "left";
    case Align::Center:
        return "center";
    case Align::Right:
        return "right";
    }
    return "left";
}

// The first number of the report being written that is not finite: the reader refuses such a
// file, and no page can show one.
thread_local std::optional<double> firstNonFinite;

// Notes the first bad number and still returns its text, so writing runs to its end; refusedReport
// looks at the note afterwards. Every double in the file must pass through here, or that check
// would miss it.
std::string n(double v) {
    if (!std::isfinite(v) && !firstNonFinite) {
        firstNonFinite = v;
    }
    return numberText(v);
}

// Starts with a space so that it can follow the item's word directly.
std::string box(double x, double y, double w, double h) {
    return " x=" + n(x) + " y=" + n(y) + " w=" + n(w) + " h=" + n(h);
}

// One overload of item for each kind of item, chosen by std::visit in writePreparedReport. Each
// writes a single line whose first word selects the matching branch in Reader::item, so the two
// must change together.
struct Writer {
    std::string out;

    // bold and italic are bare words, present only when set; their absence is how the reader
    // learns that they are off.
    void item(const TextItem& t) {
        out += "text" + box(t.x, t.y, t.width, t.height) + " family=" + quoted(t.font.family) +
               " size=" + n(t.font.size) + (t.font.bold ? " bold" : "") + (t.font.italic ? " italic" : "") +
               " align=" + std::string(alignName(t.align)) + " row=" + std::to_string(t.row) +
               " col=" + std::to_string(t.column) + " " + quoted(t.text) + "\n";
    }
    void item(const LineItem& l) {
        out += "line x1=" + n(l.from.x) + " y1=" + n(l.from.y) + " x2=" + n(l.to.x) + " y2=" + n(l.to.y) +
               " width=" + n(l.width) + (l.dashed ? " dashed" : "") + "\n";
    }
    void item(const RectItem& r) {
        out += "rect" + box(r.x, r.y, r.width, r.height) + " width=" + n(r.lineWidth) + "\n";
    }
    void item(const PolylineItem& p) {
        // No fill is written as no attribute at all, and the reader takes a missing one as "none".
        const char* fill = p.fill == Fill::Grey ? " fill=grey" : p.fill == Fill::Black ? " fill=black" : "";
        out += "polyline width=" + n(p.width) + (p.closed ? " closed" : "") + fill + " points=";
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            // Points become one flat list: (1,2) and (3,4) give 1,2,3,4. The reader pairs them up
            // again and refuses an odd count.
            out += (i == 0 ? "" : ",") + n(p.points[i].x) + "," + n(p.points[i].y);
        }
        out += "\n";
    }
    // The bytes go out as base64, which has no spaces, quotes or line breaks, so a picture stays a
    // single attribute on its line.
    void item(const ImageItem& im) {
        out += "image" + box(im.x, im.y, im.width, im.height) + " format=" + im.format +
               " data=" + base64Encode(im.bytes) + "\n";
    }
};

// Rebuilds pages, bands and items from the split lines. A band is open between its 'band' and
// 'end' lines, and what a word may mean depends on that. The caller's error string doubles as the
// stop signal: the loop in run goes on only while it is empty.
class Reader {
public:
    Reader(std::string& error) : error_(error) {}

    void run(const std::vector<TextLine>& lines, PreparedReport& out) {
        if (headerVersion(lines, kMagic, kPreparedVersion, "not a saved report", error_) == 0) {
            return;
        }
        // Points into the vector of the last page. It stays valid because no page or band is added
        // while it is set; adding one could move the elements.
        PreparedBand* band = nullptr;
        for (std::size_t i = 1; i < lines.size() && error_.empty(); ++i) {
            const TextLine& line = lines[i];
            const Attributes a(line, error_);
            const std::string& word = line.tokens[0].value;
            // The title is accepted only before the first page; a title line without quoted text
            // gives an empty title, not an error.
            if (word == "title" && out.pages.empty() && band == nullptr) {
                out.title = a.quotedText().value_or("");
            } else if (word == "page" && band == nullptr) {
                // Inside an open band this test fails and the word goes on to item(), which
                // refuses it as an unknown item.
                out.pages.push_back(ReportPage{need(a, "width"), need(a, "height"), {}});
            } else if (word == "band" && band == nullptr && !out.pages.empty()) {
                const auto kind = bandKind(a.text("kind"));
                if (!kind) {
                    a.fail("kind=" + a.text("kind") + " is not a kind of band");
                }
                // After an unknown kind, Block only fills the place so that the line can be
                // finished; the recorded error makes readPreparedReport drop the whole report.
                out.pages.back().bands.push_back(PreparedBand{kind.value_or(BandKind::Block),
                                                              need(a, "x"),
                                                              need(a, "y"),
                                                              need(a, "w"),
                                                              need(a, "h"),
                                                              {}});
                band = &out.pages.back().bands.back();
            } else if (word == "end" && band != nullptr) {
                band = nullptr;
            } else if (band != nullptr) {
                item(word, a, *band);
            } else {
                a.fail("'" + word + "' does not belong here");
            }
        }
        // Catches a file that has its closing line but lacks the 'end' of its last band.
        if (error_.empty() && band != nullptr) {
            error_ = "the file ends inside a band (it was cut short)";
        }
    }

private:
    // A missing key is recorded as an error and 0.0 is returned, so callers can build their item
    // without testing each number.
    double need(const Attributes& a, std::string_view key) {
        if (!a.has(key)) {
            a.fail("'" + std::string(key) + "' is missing");
        }
        return a.number(key, 0.0);
    }

    // The comparison is negated so that NaN, for which every comparison is false, is refused as
    // well. 1000 and -1 pass; 1001 and 2.5 do not. The range test also keeps the cast to int
    // defined.
    int whole(const Attributes& a, std::string_view key) {
        const double v = need(a, key);
        // Table rows and columns: small whole numbers. An exporter lays out a table cell for every
        // column up to the largest, so a huge one from a damaged file would exhaust the memory.
        if (!(std::fabs(v) <= 1000.0) || v != std::floor(v)) {
            a.fail(std::string(key) + " is not a whole number");
            return 0;
        }
        return static_cast<int>(v);
    }

    void item(const std::string& word, const Attributes& a, PreparedBand& band) {
        if (word == "text") {
            TextItem t;
            t.x = need(a, "x");
            t.y = need(a, "y");
            t.width = need(a, "w");
            t.height = need(a, "h");
            t.font.family = a.text("family");
            t.font.size = need(a, "size");
            t.font.bold = a.flag("bold");
            t.font.italic = a.flag("italic");
            const std::string al = a.text("align");
            // An unknown word becomes Left for the moment; the test below records the error that
            // discards the report.
            t.align = al == "center" ? Align::Center : al == "right" ? Align::Right : Align::Left;
            if (al != "left" && al != "center" && al != "right") {
                a.fail("align=" + al + " is not left, center or right");
            }
            t.row = whole(a, "row");
            t.column = whole(a, "col");
            const auto text = a.quotedText();
            if (!text) {
                a.fail("a text item has no text");
            }
            t.text = text.value_or("");
            band.items.emplace_back(std::move(t));
        } else if (word == "line") {
            band.items.emplace_back(LineItem{{need(a, "x1"), need(a, "y1")},
                                             {need(a, "x2"), need(a, "y2")},
                                             need(a, "width"),
                                             a.flag("dashed")});
        } else if (word == "rect") {
            band.items.emplace_back(
                RectItem{need(a, "x"), need(a, "y"), need(a, "w"), need(a, "h"), need(a, "width")});
        } else if (word == "polyline") {
            PolylineItem p;
            p.width = need(a, "width");
            p.closed = a.flag("closed");
            const std::string fill = a.text("fill", "none");
            p.fill = fill == "grey" ? Fill::Grey : fill == "black" ? Fill::Black : Fill::None;
            if (fill != "grey" && fill != "black" && fill != "none") {
                a.fail("fill=" + fill + " is not none, grey or black");
            }
            const std::vector<double> v = a.numbers("points");
            if (v.size() % 2 != 0 || v.empty()) {
                a.fail("points is not a list of x,y pairs");
            }
            // The bound i + 1 keeps the loop inside the list even when the count was odd and the
            // error is already recorded: three numbers give one point.
            for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
                p.points.push_back({v[i], v[i + 1]});
            }
            band.items.emplace_back(std::move(p));
        } else if (word == "image") {
            ImageItem im;
            im.x = need(a, "x");
            im.y = need(a, "y");
            im.width = need(a, "w");
            im.height = need(a, "h");
            im.format = a.text("format");
            // An empty text is valid base64 and gives a picture without bytes; only malformed data
            // is an error here.
            const auto bytes = base64Decode(a.text("data"));
            if (!bytes) {
                a.fail("the picture's data is damaged");
            }
            im.bytes = bytes.value_or("");
            band.items.emplace_back(std::move(im));
        } else {
            a.fail("unknown item '" + word + "'");
        }
    }

    // Belongs to the caller and must outlive the reader; the Attributes of each line report into
    // it too.
    std::string& error_;
};

} // namespace

// The order of lines is the one Reader::run accepts: header, title, then pages with their bands,
// each band closed by 'end'. Numbers that are not finite are written as they come, so a caller
// that saves the text has to ask refusedReport first.
std::string writePreparedReport(const PreparedReport& report) {
    Writer w;
    w.out = std::string(kMagic) + " " + std::to_string(kPreparedVersion) + "\n";
    w.out += "title " + quoted(report.title) + "\n";
    for (const ReportPage& page : report.pages) {
        w.out += "page width=" + n(page.width) + " height=" + n(page.height) + "\n";
        for (const PreparedBand& band : page.bands) {
            w.out += "band kind=" + std::string(bandName(band.kind)) +
                     box(band.x, band.y, band.width, band.height) + "\n";
            for (const Item& item : band.items) {
                std::visit([&](const auto& it) { w.item(it); }, item);
            }
            w.out += "end\n";
        }
    }
    w.out += "end-of-report\n";
    return w.out;
}

PreparedLoad readPreparedReport(std::string_view text, const std::string& source) {
    PreparedLoad load;
    std::string error;
    std::vector<TextLine> lines = splitLines(text, error);
    // The closing line proves the file was written to its end; a cut file is refused whole.
    if (error.empty() && (lines.empty() || lines.back().tokens.size() != 1 ||
                          lines.back().tokens[0].value != "end-of-report")) {
        error = lines.empty() ? "not a saved report" : "the file is cut short (no 'end-of-report' line)";
    }
    if (error.empty()) {
        // Reader::run has no branch for the closing line and would refuse it as out of place.
        lines.pop_back();
        Reader(error).run(lines, load.report);
    }
    if (!error.empty()) {
        // What was read before the error is thrown away, so a caller never receives part of a
        // report.
        load.report = PreparedReport{};
        load.error = "report '" + source + "': " + error;
    }
    return load;
}

// Writes the whole report in memory and drops the text, only for the note that n() leaves. The
// check thus covers exactly the numbers the writer puts out, at the price of one extra pass.
std::optional<std::string> refusedReport(const PreparedReport& report, const std::string& path) {
    // An earlier writePreparedReport on this thread may have left a note about another report.
    firstNonFinite.reset();
    writePreparedReport(report);
    const std::optional<double> value = firstNonFinite;
    firstNonFinite.reset();
    if (!value) {
        return std::nullopt;
    }
    // NaN is tested first: it is not below zero and would otherwise be shown as "inf".
    const char* shown = std::isnan(*value) ? "nan" : (*value < 0 ? "-inf" : "inf");
    return "file '" + path + "': a position or size on the report's pages is not a finite number (" +
           std::string(shown) + "): the state holds a value too large to draw; nothing is written";
}

FileResult savePreparedReport(const PreparedReport& report, const std::string& path) {
    // The refusal comes before replaceFile, so an existing file at `path` is left alone.
    if (auto refused = refusedReport(report, path)) {
        return FileResult{std::move(*refused)};
    }
    return replaceFile(path, writePreparedReport(report));
}

PreparedLoad openPreparedReport(const std::string& path) {
    std::string bytes;
    const FileResult read = readWholeFile(path, bytes);
    if (!read.ok()) {
        return PreparedLoad{{}, read.error};
    }
    return readPreparedReport(bytes, path);
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups of three bytes: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size and not i < size - 2, which would wrap round for fewer than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts keep a byte above 127 from turning negative and flooding the upper bits. "Man"
        // is 77, 97, 110, which splits into 19, 22, 5, 46 and gives "TWFu".
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over. "M" gives "TQ==" and "Ma" gives "TWE=": the absent bytes
    // count as zero bits and '=' fills the group to four.
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // Encoded text comes in whole groups of four; the empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::array<int, 256> value{};
    // -1 marks characters outside the alphabet. '=' is one of them, so padding in a wrong place is
    // refused by the d < 0 test below.
    value.fill(-1);
    for (std::size_t k = 0; k < kAlphabet.size(); ++k) {
        value[static_cast<unsigned char>(kAlphabet[k])] = static_cast<int>(k);
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int pad = 0;
        unsigned v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding is allowed only as the third or fourth character of the last group. The
            // shift still happens, so the bits before it stay where the byte extraction expects
            // them.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            const int d = value[static_cast<unsigned char>(c)];
            // The pad test refuses a letter after padding, as in "TQ=E".
            if (d < 0 || pad > 0) {
                return std::nullopt;
            }
            v = v << 6 | static_cast<unsigned>(d);
        }
        out += static_cast<char>(v >> 16 & 255);
        // Each '=' takes away one byte: "TWE=" has one and yields the two bytes of "Ma", "TQ=="
        // has two and yields "M".
        if (pad < 2) {
            out += static_cast<char>(v >> 8 & 255);
        }
        if (pad < 1) {
            out += static_cast<char>(v & 255);
        }
    }
    return out;
}

} // namespace spr::report
