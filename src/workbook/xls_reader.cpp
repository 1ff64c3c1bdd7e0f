// BIFF8 records of a workbook stream: the globals (shared strings, sheets, names), then the cell
// records of the first worksheet, streamed one record at a time without assembling the stream.
#include "workbook/xls_reader.h"

#include "core/file_io.h"
#include "core/paths.h"
#include "workbook/compound_file.h"
#include "workbook/xls_formula.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace spr {
namespace {

using xls::FormatError;

constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kFilePass = 0x002F, kBoundSheet = 0x0085, kSst = 0x00FC,
                        kContinue = 0x003C, kExternSheet = 0x0017, kSupBook = 0x01AE, kName = 0x0018,
                        kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD, kLabelSst = 0x00FD, kLabel = 0x0204,
                        kRString = 0x00D6, kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207,
                        kShrFmla = 0x04BC, kArray = 0x0221, kTable = 0x0236, kDimensions = 0x0200;

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
double leDouble(const std::uint8_t* p) {
    std::uint64_t bits = le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double rkValue(std::uint32_t rk) {
    double v = 0.0;
    if ((rk & 2U) != 0) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCU) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1U) != 0 ? v / 100.0 : v;
}

std::string hex16(std::uint16_t v) {
    static const char* digits = "0123456789ABCDEF";
    std::string s = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) {
        s.push_back(digits[(v >> shift) & 0xF]);
    }
    return s;
}

struct Record {
    std::uint16_t type = 0;
    std::uint64_t offset = 0;
    std::span<const std::uint8_t> body;
};

class RecordStream {
public:
    explicit RecordStream(xls::StreamView stream) : s_(std::move(stream)) {}

    bool next(Record& r) {
        // Most records lie inside the run of file bytes the last one came from.
        const std::uint64_t in = pos_ - runStart_;
        if (pos_ >= runStart_ && in + 4 <= run_.size()) {
            const std::uint8_t* head = run_.data() + in;
            const std::uint16_t length = le16(head + 2);
            if (in + 4 + length <= run_.size()) {
                r.type = le16(head);
                r.offset = pos_;
                r.body = {head + 4, length};
                pos_ += 4U + length;
                return true;
            }
        }
        if (!nextAcrossRuns(r)) {
            return false;
        }
        run_ = s_.runFrom(pos_);
        runStart_ = pos_;
        return true;
    }

    void seek(std::uint64_t pos) {
        if (pos >= s_.size()) {
            throw FormatError("a sheet starts at offset " + std::to_string(pos) +
                              ", past the end of the workbook stream");
        }
        pos_ = pos;
    }

private:
    bool nextAcrossRuns(Record& r) {
        if (pos_ == s_.size()) {
            return false;
        }
        if (s_.size() - pos_ < 4) {
            throw FormatError("the workbook stream ends inside a record header at offset " +
                              std::to_string(pos_));
        }
        const auto head = s_.read(pos_, 4, scratch_);
        r.type = le16(head.data());
        const std::uint16_t length = le16(head.data() + 2);
        r.offset = pos_;
        if (s_.size() - pos_ - 4 < length) {
            throw FormatError("record " + hex16(r.type) + " at offset " + std::to_string(pos_) + " claims " +
                              std::to_string(length) + " bytes, past the end of the workbook stream");
        }
        r.body = s_.read(pos_ + 4, length, scratch_);
        pos_ += 4U + length;
        return true;
    }

    xls::StreamView s_;
    std::uint64_t pos_ = 0;
    std::vector<std::uint8_t> scratch_;
    std::span<const std::uint8_t> run_; // file bytes of the stream from runStart_ on
    std::uint64_t runStart_ = 0;
};

void requireLength(const Record& r, std::size_t n, const char* what) {
    if (r.body.size() < n) {
        throw FormatError(std::string(what) + " record at offset " + std::to_string(r.offset) +
                          " is too short");
    }
}

// A BIFF8 string with a 16-bit length inside one record, as LABEL, RSTRING and STRING hold it.
std::string recordString(const Record& r, std::size_t at, const char* what) {
    requireLength(r, at + 3, what);
    const std::size_t cch = le16(r.body.data() + at);
    const bool wide = (r.body[at + 2] & 1U) != 0;
    const std::size_t bytes = wide ? 2 * cch : cch;
    if (r.body.size() - at - 3 < bytes) {
        throw FormatError(std::string(what) + " record at offset " + std::to_string(r.offset) + " holds " +
                          std::to_string(cch) + " characters that do not fit in it");
    }
    std::string out;
    xls::appendChars(out, r.body.data() + at + 3, cch, wide);
    return out;
}

// The shared-string table: its strings may be split across CONTINUE records, and where character
// data is split the continuation starts with a fresh flag byte that may switch the character width.
class SstParser {
public:
    SstParser(const std::vector<std::uint8_t>& data, const std::vector<std::size_t>& ends)
        : d_(data), ends_(ends) {}

    std::vector<std::string> parse() {
        (void)u32();                          // references to the table in the workbook
        const std::uint32_t declared = u32(); // distinct strings
        std::vector<std::string> out;
        // Every string takes at least three bytes; reserving by the declared count alone could
        // ask for gigabytes on a damaged file.
        out.reserve(std::min<std::size_t>(declared, (d_.size() - pos_) / 3));
        while (out.size() < declared && pos_ < d_.size()) {
            out.push_back(string(out.size()));
        }
        return out;
    }

private:
    [[noreturn]] void fail(std::size_t index) const {
        throw FormatError("the shared-string table ends inside string " + std::to_string(index));
    }
    // The end of the record that holds pos_.
    std::size_t segmentEnd() const {
        while (seg_ < ends_.size() && ends_[seg_] <= pos_) {
            ++seg_;
        }
        return seg_ < ends_.size() ? ends_[seg_] : d_.size();
    }
    // pos_ is the first byte of a CONTINUE record.
    bool atContinueStart() const {
        while (seg_ < ends_.size() && ends_[seg_] < pos_) {
            ++seg_;
        }
        return seg_ < ends_.size() && ends_[seg_] == pos_ && pos_ < d_.size();
    }
    std::uint8_t u8(std::size_t index = 0) {
        if (pos_ >= d_.size()) {
            fail(index);
        }
        return d_[pos_++];
    }
    std::uint16_t u16(std::size_t index = 0) {
        const std::uint8_t lo = u8(index);
        return static_cast<std::uint16_t>(lo | (u8(index) << 8));
    }
    std::uint32_t u32(std::size_t index = 0) {
        const std::uint16_t lo = u16(index);
        return lo | (static_cast<std::uint32_t>(u16(index)) << 16);
    }
    void skip(std::uint64_t n, std::size_t index) {
        if (d_.size() - pos_ < n) {
            fail(index);
        }
        pos_ += static_cast<std::size_t>(n);
    }

    std::string string(std::size_t index) {
        std::size_t left = u16(index);
        const std::uint8_t flags = u8(index);
        bool wide = (flags & 0x01U) != 0;
        const std::size_t runs = (flags & 0x08U) != 0 ? u16(index) : 0;
        const std::uint32_t phonetic = (flags & 0x04U) != 0 ? u32(index) : 0;
        std::string out;
        while (left > 0) {
            if (atContinueStart()) {
                wide = (u8(index) & 0x01U) != 0; // the continuation's own flag byte
            }
            const std::size_t end = segmentEnd();
            const std::size_t width = wide ? 2 : 1;
            const std::size_t here = std::min(left, (end - pos_) / width);
            if (here == 0) {
                fail(index); // the data ends, or half a 16-bit character before a record boundary
            }
            xls::appendChars(out, d_.data() + pos_, here, wide);
            pos_ += here * width;
            left -= here;
        }
        skip(4ULL * runs, index);
        skip(phonetic, index);
        return out;
    }

    const std::vector<std::uint8_t>& d_;
    const std::vector<std::size_t>& ends_;
    std::size_t pos_ = 0;
    mutable std::size_t seg_ = 0;
};

struct SheetInfo {
    std::uint32_t offset = 0;
    std::uint8_t type = 0;
    std::string name;
};

std::string builtinName(std::uint8_t code) {
    static const char* const kNames[] = {
        "Consolidate_Area", "Auto_Open",       "Auto_Close",   "Extract",        "Database",
        "Criteria",         "Print_Area",      "Print_Titles", "Recorder",       "Data_Form",
        "Auto_Activate",    "Auto_Deactivate", "Sheet_Title",  "_FilterDatabase"};
    return code < std::size(kNames) ? kNames[code] : "_Builtin" + std::to_string(code);
}

class WorkbookReader {
public:
    WorkbookReader(xls::StreamView stream, XlsCellEvents& events)
        : records_(std::move(stream)), events_(events) {}

    void run() {
        readGlobals();
        const SheetInfo* sheet = nullptr;
        for (const auto& s : sheets_) {
            if (s.type == 0) {
                sheet = &s;
                break;
            }
        }
        if (sheet == nullptr) {
            throw FormatError("the workbook holds no worksheet");
        }
        readSheet(*sheet);
    }

private:
    void readGlobals() {
        Record r;
        if (!records_.next(r) || r.type != kBof || r.body.size() < 4) {
            throw FormatError("the workbook stream does not start with a BOF record");
        }
        const std::uint16_t version = le16(r.body.data());
        if (version != 0x0600) {
            throw FormatError(version == 0x0500
                                  ? "Excel 5.0/95 workbooks are not read; save it as Excel 97-2003"
                                  : "unknown BIFF version " + hex16(version));
        }
        std::vector<std::uint8_t> sst;
        std::vector<std::size_t> sstEnds;
        bool inSst = false;
        std::vector<bool> supBookInternal;
        std::vector<std::array<std::uint16_t, 3>> xti;
        while (true) {
            if (!records_.next(r)) {
                throw FormatError("the workbook globals end without an EOF record");
            }
            if (inSst && r.type == kContinue) {
                sst.insert(sst.end(), r.body.begin(), r.body.end());
                sstEnds.push_back(sst.size());
                continue;
            }
            inSst = false;
            switch (r.type) {
            case kFilePass:
                throw FormatError("the workbook is protected with a password");
            case kSst:
                if (!sst.empty()) {
                    throw FormatError("the workbook holds two shared-string tables");
                }
                sst.assign(r.body.begin(), r.body.end());
                sstEnds.push_back(sst.size());
                inSst = true;
                break;
            case kBoundSheet: {
                requireLength(r, 8, "BOUNDSHEET");
                SheetInfo s;
                s.offset = le32(r.body.data());
                s.type = r.body[5];
                const std::size_t cch = r.body[6];
                const bool wide = (r.body[7] & 1U) != 0;
                if (r.body.size() - 8 < (wide ? 2 * cch : cch)) {
                    throw FormatError("BOUNDSHEET record at offset " + std::to_string(r.offset) +
                                      " holds a sheet name that does not fit in it");
                }
                xls::appendChars(s.name, r.body.data() + 8, cch, wide);
                names_.sheetNames.push_back(s.name);
                sheets_.push_back(std::move(s));
                break;
            }
            case kSupBook:
                requireLength(r, 4, "SUPBOOK");
                supBookInternal.push_back(le16(r.body.data() + 2) == 0x0401);
                break;
            case kExternSheet: {
                requireLength(r, 2, "EXTERNSHEET");
                const std::size_t count = le16(r.body.data());
                requireLength(r, 2 + 6 * count, "EXTERNSHEET");
                for (std::size_t i = 0; i < count; ++i) {
                    const std::uint8_t* p = r.body.data() + 2 + 6 * i;
                    xti.push_back({le16(p), le16(p + 2), le16(p + 4)});
                }
                break;
            }
            case kName:
                readName(r);
                break;
            case kEof: {
                if (!sst.empty()) {
                    strings_ = SstParser(sst, sstEnds).parse();
                }
                for (const auto& x : xti) {
                    xls::FormulaNames::SheetRange range;
                    range.internal = x[0] < supBookInternal.size() && supBookInternal[x[0]];
                    range.first = x[1] >= 0xFFFE ? -1 : x[1];
                    range.last = x[2] >= 0xFFFE ? -1 : x[2];
                    names_.externSheets.push_back(range);
                }
                return;
            }
            default:
                break;
            }
        }
    }

    void readName(const Record& r) {
        requireLength(r, 15, "NAME");
        const bool builtin = (le16(r.body.data()) & 0x0020U) != 0;
        const std::size_t cch = r.body[3];
        const bool wide = (r.body[14] & 1U) != 0;
        if (r.body.size() - 15 < (wide ? 2 * cch : cch)) {
            throw FormatError("NAME record at offset " + std::to_string(r.offset) +
                              " holds a name that does not fit in it");
        }
        std::string name;
        if (builtin && cch >= 1) {
            name = builtinName(r.body[15]);
        } else {
            xls::appendChars(name, r.body.data() + 15, cch, wide);
        }
        names_.definedNames.push_back(std::move(name));
    }

    struct Shared {
        std::vector<std::uint8_t> tokens;
        bool array = false;
    };

    // A formula cell waits for what follows it: the shared formula it points at, and the STRING
    // record with its cached text.
    struct Pending {
        int row = 0, col = 0;
        std::uint32_t anchor = 0;
        std::optional<std::string> text;
        enum class Result { none, number, text, awaitingString } result = Result::none;
        double number = 0.0;
        std::string resultText;
    };

    static std::uint32_t key(int row, int col) {
        return (static_cast<std::uint32_t>(row) << 16) | (col & 0xFFFF);
    }

    void emitPending() {
        Pending& p = *pending_;
        events_.onFormulaCell(p.col, p.row, *p.text);
        if (p.result == Pending::Result::number) {
            events_.onNumberCell(p.col, p.row, p.number, true);
        } else if (p.result == Pending::Result::text) {
            events_.onTextCell(p.col, p.row, p.resultText, true);
        }
        pending_.reset();
    }

    void flushPending() {
        if (!pending_) {
            return;
        }
        if (!pending_->text) {
            pending_->text = xls::unreadableFormula("its shared formula is missing");
        }
        if (pending_->result == Pending::Result::awaitingString) {
            pending_->result = Pending::Result::none;
        }
        emitPending();
    }

    void tryEmitPending() {
        if (pending_ && pending_->text && pending_->result != Pending::Result::awaitingString) {
            emitPending();
        }
    }

    std::string sharedText(const Shared& s, int row, int col) {
        std::string text = xls::renderFormula(s.tokens, row, col, names_);
        return s.array && text.starts_with("=") ? "{" + text + "}" : text;
    }

    void formula(const Record& r) {
        requireLength(r, 22, "FORMULA");
        const std::uint8_t* b = r.body.data();
        Pending p;
        p.row = le16(b);
        p.col = le16(b + 2);
        if (b[12] == 0xFF && b[13] == 0xFF) {
            switch (b[6]) {
            case 0:
                p.result = Pending::Result::awaitingString;
                break;
            case 1:
                p.result = Pending::Result::text;
                p.resultText = b[8] != 0 ? "TRUE" : "FALSE";
                break;
            case 2:
                p.result = Pending::Result::text;
                p.resultText = xls::errorText(b[8]);
                break;
            case 3:
                p.result = Pending::Result::text;
                break;
            default:
                break;
            }
        } else {
            p.result = Pending::Result::number;
            p.number = leDouble(b + 6);
        }
        const std::size_t cce = le16(b + 20);
        if (r.body.size() - 22 < cce) {
            throw FormatError("FORMULA record at offset " + std::to_string(r.offset) +
                              " holds formula tokens that do not fit in it");
        }
        const auto tokens = r.body.subspan(22, cce);
        if (cce >= 5 && tokens[0] == 0x01) {
            p.anchor = key(le16(tokens.data() + 1), le16(tokens.data() + 3));
            const auto it = shared_.find(p.anchor);
            if (it != shared_.end()) {
                p.text = sharedText(it->second, p.row, p.col);
            }
        } else {
            p.text = xls::renderFormula(tokens, p.row, p.col, names_);
        }
        pending_ = std::move(p);
        tryEmitPending();
    }

    void sharedFormula(const Record& r, bool array) {
        const std::size_t at = array ? 14 : 10;
        requireLength(r, at, array ? "ARRAY" : "SHRFMLA");
        const std::uint8_t* b = r.body.data();
        const std::size_t cce = le16(b + at - 2);
        if (r.body.size() - at < cce) {
            throw FormatError(std::string(array ? "ARRAY" : "SHRFMLA") + " record at offset " +
                              std::to_string(r.offset) + " holds formula tokens that do not fit in it");
        }
        Shared s;
        s.tokens.assign(b + at, b + at + cce);
        s.array = array;
        const std::uint32_t anchor = key(le16(b), b[4]);
        if (pending_ && !pending_->text && pending_->anchor == anchor) {
            pending_->text = sharedText(s, pending_->row, pending_->col);
        }
        shared_[anchor] = std::move(s);
        tryEmitPending();
    }

    void readSheet(const SheetInfo& sheet) {
        records_.seek(sheet.offset);
        Record r;
        if (!records_.next(r) || r.type != kBof || r.body.size() < 4 || le16(r.body.data() + 2) != 0x0010) {
            throw FormatError("sheet '" + sheet.name + "' does not start with a worksheet BOF record");
        }
        int depth = 0; // charts embedded in the sheet bring their own BOF ... EOF
        while (true) {
            if (!records_.next(r)) {
                throw FormatError("sheet '" + sheet.name + "' ends without an EOF record");
            }
            if (pending_) {
                if (r.type == kShrFmla || r.type == kArray) {
                    sharedFormula(r, r.type == kArray);
                    continue;
                }
                if (r.type == kTable) {
                    if (!pending_->text) {
                        pending_->text = xls::unreadableFormula("data table");
                    }
                    tryEmitPending();
                    continue;
                }
                if (r.type == kString && pending_->result == Pending::Result::awaitingString) {
                    pending_->resultText = recordString(r, 0, "STRING");
                    pending_->result = Pending::Result::text;
                    tryEmitPending();
                    continue;
                }
                flushPending();
            }
            if (r.type == kBof) {
                ++depth;
                continue;
            }
            if (r.type == kEof) {
                if (depth == 0) {
                    return;
                }
                --depth;
                continue;
            }
            if (depth == 0) {
                cell(r);
            }
        }
    }

    // An RK number that is an integer, or an integer in hundredths, says so: its text needs no
    // search for the decimal it stands for.
    void rkCell(int column, int row, std::uint32_t rk) {
        if ((rk & 2U) != 0) {
            events_.onScaledIntegerCell(column, row, static_cast<std::int32_t>(rk) >> 2,
                                        (rk & 1U) != 0 ? 2 : 0);
        } else {
            events_.onNumberCell(column, row, rkValue(rk), false);
        }
    }

    static XlsNumber rkNumber(std::uint32_t rk) {
        if ((rk & 2U) != 0) {
            return {0.0, static_cast<std::int32_t>(rk) >> 2, (rk & 1U) != 0 ? 2 : 0};
        }
        return {rkValue(rk), 0, -1};
    }

    void cell(const Record& r) {
        const std::uint8_t* b = r.body.data();
        switch (r.type) {
        case kNumber:
            requireLength(r, 14, "NUMBER");
            events_.onNumberCell(le16(b + 2), le16(b), leDouble(b + 6), false);
            break;
        case kRk:
            requireLength(r, 10, "RK");
            rkCell(le16(b + 2), le16(b), le32(b + 6));
            break;
        case kMulRk: {
            requireLength(r, 6, "MULRK");
            if ((r.body.size() - 6) % 6 != 0) {
                throw FormatError("MULRK record at offset " + std::to_string(r.offset) +
                                  " has a broken length");
            }
            const int row = le16(b);
            const int first = le16(b + 2);
            const std::size_t count = (r.body.size() - 6) / 6;
            // A row's numbers go out together, in pieces of a size that fits on the stack.
            std::array<XlsNumber, 32> piece;
            for (std::size_t done = 0; done < count;) {
                const std::size_t n = std::min(piece.size(), count - done);
                for (std::size_t i = 0; i < n; ++i) {
                    piece[i] = rkNumber(le32(b + 4 + 6 * (done + i) + 2));
                }
                events_.onNumberRun(first + static_cast<int>(done), row, std::span(piece.data(), n));
                done += n;
            }
            break;
        }
        case kLabelSst: {
            requireLength(r, 10, "LABELSST");
            const std::uint32_t index = le32(b + 6);
            if (index >= strings_.size()) {
                throw FormatError("LABELSST record at offset " + std::to_string(r.offset) + " names string " +
                                  std::to_string(index) + " of a shared-string table of " +
                                  std::to_string(strings_.size()));
            }
            events_.onTextCell(le16(b + 2), le16(b), strings_[index], false);
            break;
        }
        case kLabel:
        case kRString: {
            const std::string text = recordString(r, 6, r.type == kLabel ? "LABEL" : "RSTRING");
            events_.onTextCell(le16(b + 2), le16(b), text, false);
            break;
        }
        case kBoolErr:
            requireLength(r, 8, "BOOLERR");
            events_.onTextCell(le16(b + 2), le16(b),
                               b[7] != 0 ? xls::errorText(b[6]) : (b[6] != 0 ? "TRUE" : "FALSE"), false);
            break;
        case kFormula:
            formula(r);
            break;
        case kDimensions:
            if (r.body.size() >= 12) {
                const std::uint32_t rows = le32(b + 4);
                events_.onDimensions(static_cast<int>(std::min<std::uint32_t>(rows, 1U << 16)), le16(b + 10));
            }
            break;
        default:
            break;
        }
    }

    RecordStream records_;
    XlsCellEvents& events_;
    std::vector<SheetInfo> sheets_;
    std::vector<std::string> strings_;
    xls::FormulaNames names_;
    std::map<std::uint32_t, Shared> shared_;
    std::optional<Pending> pending_;
};

std::string fileError(std::string_view name, std::string_view what) {
    return "file '" + std::string(name) + "': " + std::string(what);
}

} // namespace

std::optional<std::string> readXlsBytes(std::span<const std::uint8_t> bytes, std::string_view name,
                                        XlsCellEvents& events) {
    try {
        const xls::CompoundFile file(bytes);
        auto stream = file.openStream("Workbook");
        if (!stream) {
            if (file.openStream("Book")) {
                return fileError(name, "Excel 5.0/95 workbooks are not read; save it as Excel 97-2003");
            }
            return fileError(name, "the compound document holds no workbook stream");
        }
        WorkbookReader(std::move(*stream), events).run();
        return std::nullopt;
    } catch (const FormatError& e) {
        return fileError(name, e.what());
    }
}

std::optional<std::string> readXlsFile(const std::string& path, XlsCellEvents& events) {
    std::error_code ec;
    if (std::filesystem::is_directory(filePath(path), ec)) {
        return fileError(path, "is a directory, not a workbook");
    }
    // The module's one bounded reader: a regular file only (a named pipe would block the open),
    // and no larger than any file of the module may be.
    std::string bytes;
    if (const FileResult read = readWholeFile(path, bytes); !read.ok()) {
        return read.error;
    }
    return readXlsBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, path, events);
}

} // namespace spr
