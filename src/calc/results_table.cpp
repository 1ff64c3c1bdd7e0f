// Listing, copying, accepting and detailing rows of the results window, on the design state.
#include "calc/results_table.h"

#include "calc/spring_methods.h"
#include "core/number_text.h"
#include "core/record_kinds.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace spr {
namespace {

constexpr std::string_view kNothingQualifies =
    "Невозможно произвести расчет\r\n    с заданными параметрами.\r\nИзмените исходные данные.";
constexpr std::string_view kNothingChosen = "Не выбрана пружина из списка!";

// Stress limits of a listed spring, MPa: the compressive edge by magnitude, the others signed.
constexpr float kCompressiveLimit = 2940.0F;
constexpr float kTensileLimit = 1760.0F;

// The first 20 characters of a cell as a field holds them; a UTF-8 sequence is never cut.
std::string fieldCut(std::string_view cell) {
    std::size_t end = cell.size() <= kResultsFieldCapacity ? cell.size() : 0;
    std::size_t characters = 0;
    while (end < cell.size() && characters < kResultsFieldCapacity) {
        ++end;
        while (end < cell.size() && (static_cast<unsigned char>(cell[end]) & 0xC0U) == 0x80U) {
            ++end;
        }
        ++characters;
    }
    return std::string(cell.substr(0, end));
}

// A value field: the cut cell with its decimal commas turned into points.
std::string fieldText(std::string_view cell) {
    std::string field = fieldCut(cell);
    std::replace(field.begin(), field.end(), ',', '.');
    return field;
}

std::int32_t rowNumber(std::string_view text) {
    const std::int64_t wide = readInteger(text);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(wide, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Data rows run from row 1 to the first row whose number cell is empty; the listing finds that row
// as it goes, and makes room for every row the table holds.
std::size_t listedRowsAtMost(const ReferenceTable& table) {
    return static_cast<std::size_t>(std::max(0, table.rowsHeld() - 1));
}

// The first 20 characters of a cell, where they end; a UTF-8 sequence is never cut.
std::size_t fieldLength(std::string_view cell) {
    if (cell.size() <= kResultsFieldCapacity) {
        return cell.size();
    }
    return fieldCut(cell).size();
}

// Every comma of the first `n` (at most 8) bytes of the word becomes a point: the commas found
// exactly, then flipped to points (',' ^ '.' is 2).
std::uint64_t pointsForCommasInWord(std::uint64_t w, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = w ^ (kOnes * ',');
    const std::uint64_t commas = ~(((x & kLow7) + kLow7) | x | kLow7); // high bit of each zero byte
    const std::uint64_t inField = n == 8 ? ~0ULL : (1ULL << (8 * n)) - 1;
    return w ^ (((commas & inField) >> 7) * static_cast<std::uint64_t>(',' ^ '.'));
}

// Every comma of the `n` bytes at `p` becomes a point; the 8 bytes from `p` are writable.
void pointsForCommas(char* p, std::size_t n) {
    if (n > 8) {
        std::replace(p, p + n, ',', '.');
        return;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, 8);
    w = pointsForCommasInWord(w, n);
    std::memcpy(p, &w, 8);
}

// Room for every row up front: growing a long listing row by row would copy it again and again.
void resetTable(ResultsTable& results, std::size_t expectedRows = 0) {
    results.rows.clear();
    results.rows.reserve(expectedRows);
    results.current = 0;
}

FillOutcome finishFill(SpringDesign& design, const Dictionary& words, ResultsTable& results) {
    FillOutcome outcome;
    outcome.ownVariantEnabled = !isParallel(design.paramBlock);
    results.current = results.rows.empty() ? 0 : results.rows.size() - 1;
    if (!results.rows.empty() && !results.rows.back().F3.empty()) {
        outcome.rowButtonsEnabled = true;
        return outcome;
    }
    outcome.message = words.translate(kNothingQualifies);
    design.paramBlock.freeHeight = 0.0;
    return outcome;
}

// Steps shared by acceptance and details: the method name, the forces and the geometry of the row.
void copyRowForRecompute(SpringDesign& design, const ResultsRow& row, bool rowNumberOnlyWithHeight) {
    spring_t& r = design.paramBlock;
    setRecordText(r.methodName, row.Da_No);
    if (!row.lo.empty()) {
        const double force = readNumber(row.F3);
        const std::optional<Method> method = methodOf(row.Da_No);
        if (method == Method::Gost) {
            r.maxForce = force;
        } else if (method == Method::Nati) {
            r.ownMaxForce = force;
            r.potentialEnergy = force * r.workingTravel / 2000.0;
        }
    } else {
        r.ownMaxForce = 0.0;
        r.maxForce = 0.0;
    }
    if (!rowNumberOnlyWithHeight || !row.lo.empty()) {
        r.selectedRowNumber = rowNumber(row.numer);
    }
    r.outerDiameter = readNumber(row.D1);
    r.innerDiameter = readNumber(row.D2);
    r.thickness = readNumber(row.t);
    r.maxTravel = readNumber(row.S3);
    r.freeHeight = readNumber(row.lo);
}

// Recomputes the row by its method and calculation kind; returns the force the question names.
double recomputeRow(SpringDesign& design, double maxTravel) {
    spring_t& r = design.paramBlock;
    const std::optional<Method> method = methodOf(r);
    if (method == Method::Nati) {
        const std::optional<CalcKind> kind = calcKindOf(r);
        if (kind == CalcKind::Design) {
            computeNatiSpring(design);
        } else if (kind == CalcKind::Verification) {
            computeNatiVerification(design, maxTravel);
        }
        return r.ownMaxForce;
    }
    if (method == Method::Gost) {
        computeGostSpring(design);
    }
    return r.maxForce;
}

void setVerificationForces(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    if (calcKindOf(r) == CalcKind::Verification) {
        r.preloadForce = r.maxForce * r.preloadRatio;
        r.workingForce = r.maxForce * r.workingRatio;
    }
}

// A cell of the reference table read as a number.
double cellNumber(std::string_view cell) {
    return ReferenceTable::cellValue(cell);
}

// The range the GOST formulas are defined on, as the gost command checks it: D1 > D2 > 0, t > 0,
// s3 > 0, every size finite. Outside it they divide by zero or take logarithms of nothing, and the
// NaN stresses that come of it would pass every stress limit.
bool gostGeometryValid(double outer, double inner, double thickness, double travel) {
    return std::isfinite(outer) && std::isfinite(thickness) && std::isfinite(travel) && outer > inner &&
           inner > 0 && thickness > 0 && travel > 0;
}

// Sizes inside the range can still give results beyond a float (a workbook may hold 1e300).
bool gostResultsFinite(const DiscStresses& stresses, const ShapeCoefficients& shape) {
    return std::isfinite(stresses.edge1) && std::isfinite(stresses.edge2) && std::isfinite(stresses.edge3) &&
           std::isfinite(stresses.rate) && std::isfinite(shape.m) && std::isfinite(shape.c1) &&
           std::isfinite(shape.c2);
}

// The GOST evaluation of a listing's rows, and what the listing leaves in the state: the last row it
// evaluated whose results are numbers, as if each row had been evaluated in the state in turn. A
// row that gave no numbers is not kept there; the state stands as it was when no row did. The rows
// differ in their geometry only, so everything else of the spring is read from the state once.
class ListingState {
public:
    explicit ListingState(SpringDesign& design)
        : design_(design), evaluator_(gostSpringOf(design.paramBlock)),
          executionType_(design.paramBlock.executionType),
          flats_(bearingFlatsOf(design.paramBlock)), stresses_{design.paramBlock.stressEdge1,
                                                               design.paramBlock.stressEdge2,
                                                               design.paramBlock.stressEdge3,
                                                               design.paramBlock.springRate} {}

    struct Values {
        double force = 0, outer = 0, inner = 0, thickness = 0, travel = 0, height = 0;
        std::int32_t rowNumber = 0;
        bool withRowNumber = false;
    };

    // Whether a row's results depend on that row alone. An execution type without a flats rule
    // inherits the flats the row before left, which chains every row to the ones before it.
    bool rowsIndependent() const { return hasPlainEdges(executionType_) || hasBearingFlats(executionType_); }

    // Takes over where `later`, a copy of this state that went on with the rows after this one's,
    // stopped: the state is as if this one had evaluated those rows itself. Rows must be independent.
    void continueWith(const ListingState& later) {
        if (!later.evaluated_) {
            return;
        }
        flats_ = later.flats_;
        stresses_ = later.stresses_;
        evaluated_ = true;
        if (later.haveGood_) {
            last_ = later.last_;
            goodRow_ = later.goodRow_;
            haveGood_ = true;
            stale_ = later.stale_;
        } else {
            stale_ = stale_ || later.stale_;
        }
    }

    // Evaluates row `row` of the geometry given; false when the results are not numbers.
    bool evaluate(int row, double outer, double inner, double thickness, double travel) {
        evaluated_ = true;
        last_ = evaluator_.stresses({outer, inner, thickness, travel, executionType_}, flats_);
        // An execution type without a flats rule keeps the flats the row before left.
        flats_ = last_.flats;
        if (last_.stresses) {
            stresses_ = *last_.stresses;
        }
        if (!gostResultsFinite(stresses_, last_.shape)) {
            stale_ = true;
            return false;
        }
        goodRow_ = row;
        haveGood_ = true;
        stale_ = false;
        return true;
    }

    // The stresses of the row evaluated last (those the state held, for a type the formulas do not know).
    const DiscStresses& stresses() const { return stresses_; }

    // Ends the listing: the row the state keeps, with its results and proportions. Only that row's
    // other values are read, by `valuesOf(row)`.
    template <typename ValuesOf> void finish(const ValuesOf& valuesOf) {
        if (!haveGood_) {
            return;
        }
        const Values good = valuesOf(goodRow_);
        // The kept row is the last one evaluated, or it is evaluated again as the state would have it.
        const GostStresses kept = stale_ ? evaluator_.stresses(geometry(good), flats_) : last_;
        spring_t& r = design_.paramBlock;
        if (good.withRowNumber) {
            r.selectedRowNumber = good.rowNumber;
        }
        r.maxForce = good.force;
        r.outerDiameter = good.outer;
        r.innerDiameter = good.inner;
        r.thickness = good.thickness;
        r.maxTravel = good.travel;
        r.freeHeight = good.height;
        writeGostStresses(design_, kept);
        // Only the kept row's proportions are ever read.
        writeGostProportions(design_, evaluator_.proportions(geometry(good)));
    }

private:
    DiscGeometry geometry(const Values& v) const {
        return {v.outer, v.inner, v.thickness, v.travel, executionType_};
    }

    SpringDesign& design_;
    const GostEvaluator evaluator_;
    const std::int32_t executionType_;
    BearingFlats flats_;
    DiscStresses stresses_;
    GostStresses last_;
    int goodRow_ = 0;
    bool evaluated_ = false;
    bool haveGood_ = false;
    bool stale_ = false;
};

// Tables from this many rows on are listed on a few threads: below it, starting threads costs more
// than they save. The rows go in pieces to whichever thread is free, so that a thread the system
// starts late or shares with other work takes fewer of them. More than four threads gain little, as
// the rows they list are then copied into one store by one thread.
constexpr int kThreadedRows = 10000;
constexpr int kRowsPerThreadAtLeast = 5000;
constexpr unsigned kMostThreads = 4;
constexpr int kRowsPerPiece = 2048;

// The processors this process may run on (a process pinned to one gets one thread).
unsigned usableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
#endif
    return std::thread::hardware_concurrency();
}

// Lists rows from `first` up to `last` (exclusive) by `listRow`, or up to the first row whose number
// cell is empty, whose index goes to `end`. `listRow(row, cells, state)` says whether the row is listed.
template <typename ListRow>
void listRowsFrom(const ReferenceTable& table, int first, int last, ListingState& state, ResultsRows& rows,
                  const ListRow& listRow, int& end) {
    for (int row = first; row < last; ++row) {
        const auto cells = table.rowCells(row);
        if (cells[static_cast<std::size_t>(TableColumn::number)].empty()) {
            end = row; // data rows end at the first row whose number cell is empty
            return;
        }
        if (listRow(row, cells, state)) {
            rows.appendTableRow(cells);
        }
    }
}

// Lists the table's data rows into `rows` (reserved for them) as one pass from row 1 would, and
// leaves `state` as that pass would. Rows whose results depend on themselves alone are split into
// pieces listed at once, each by a copy of the state, the first by the calling thread; the pieces'
// rows and states are then joined in table order, up to the piece that met the end. Each thread
// computes in the caller's floating-point environment, so that no value depends on the thread that
// computed it: a new thread starts with the system's default x87 precision and rounding, and a
// host program may have set others for the thread that calls the module.
template <typename ListRow>
void listTableRows(const ReferenceTable& table, ListingState& state, ResultsRows& rows,
                   const ListRow& listRow) {
    const int held = table.rowsHeld();
    int end = -1;
    const unsigned threads = held < kThreadedRows || !state.rowsIndependent()
                                 ? 1U
                                 : std::min({usableProcessors(), kMostThreads,
                                             static_cast<unsigned>(held / kRowsPerThreadAtLeast)});
    if (threads <= 1) {
        // The row past the last one held has an empty number cell, so the pass ends by itself.
        listRowsFrom(table, 1, INT_MAX, state, rows, listRow, end);
        return;
    }
    struct Piece {
        int first = 0;
        int last = 0;
        ListingState state;
        ResultsRows rows;
        int end = -1;
        std::exception_ptr failure;
    };
    std::vector<Piece> pieces;
    const std::size_t count = static_cast<std::size_t>((held - 1 + kRowsPerPiece - 1) / kRowsPerPiece);
    pieces.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int first = 1 + static_cast<int>(i) * kRowsPerPiece;
        // The last piece goes on to the row past the last one held, whose number cell is empty.
        const int last = i + 1 == count ? held + 1 : first + kRowsPerPiece;
        pieces.push_back({first, last, state, {}, -1, {}});
    }
    // The next piece to list, and the first known to hold the end: the pieces after it are not listed.
    std::atomic<std::size_t> next{1};
    std::atomic<std::size_t> endPiece{count};
    const auto list = [&](std::size_t i) {
        Piece& piece = pieces[i];
        try {
            ResultsRows& into = i == 0 ? rows : piece.rows;
            if (i != 0) {
                into.reserve(static_cast<std::size_t>(piece.last - piece.first));
            }
            listRowsFrom(table, piece.first, piece.last, piece.state, into, listRow, piece.end);
        } catch (...) {
            piece.failure = std::current_exception();
        }
        if (piece.end >= 0) {
            std::size_t known = endPiece.load(std::memory_order_relaxed);
            while (i < known && !endPiece.compare_exchange_weak(known, i, std::memory_order_relaxed)) {
            }
        }
    };
    const auto listPieces = [&] {
        for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
             i < count && i <= endPiece.load(std::memory_order_relaxed);
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            list(i);
        }
    };
    std::fenv_t environment;
    std::fegetenv(&environment);
    {
        std::vector<std::jthread> workers;
        workers.reserve(threads - 1);
        for (unsigned i = 1; i < threads; ++i) {
            try {
                workers.emplace_back([&listPieces, &environment] {
                    std::fesetenv(&environment);
                    listPieces();
                });
            } catch (const std::exception&) {
                break; // no more threads to be had: the pieces go to those there are
            }
        }
        list(0);
        listPieces();
    } // the workers are joined here
    for (std::size_t i = 0; i < count; ++i) {
        Piece& piece = pieces[i];
        if (piece.failure) {
            std::rethrow_exception(piece.failure);
        }
        if (i != 0) {
            rows.append(std::move(piece.rows));
        }
        state.continueWith(piece.state);
        if (piece.end >= 0) {
            break; // the rows after the first without a number are not the listing's
        }
    }
}

// A cell of a row read back as the grid holds it: a cell longer than a field reads as its first 20
// characters; one that fits reads as the cell itself (`whole`, when it was read already).
double readBack(const std::array<std::string_view, ReferenceTable::kDenseColumns>& cells, TableColumn c,
                const double* whole) {
    const std::string_view cell = cells[static_cast<std::size_t>(c)];
    if (cell.size() > kResultsFieldCapacity) {
        return readCellNumber(fieldText(cell));
    }
    return whole != nullptr ? *whole : cellNumber(cell);
}

// The fields a reference row fills, in the order of the grid's columns and of the store.
std::array<std::string*, 7> gridFields(ResultsRow& row) {
    return {&row.numer, &row.F3, &row.D1, &row.D2, &row.t, &row.S3, &row.lo};
}

} // namespace

ResultsRow ResultsRows::operator[](std::size_t i) const {
    const Entry& e = entries_[i];
    if (e.length[0] == kHeld) {
        return held_[e.start];
    }
    ResultsRow row;
    const char* p = text_.data() + e.start;
    const auto fields = gridFields(row);
    for (std::size_t c = 0; c < e.length.size(); ++c) {
        fields[c]->assign(p, e.length[c]);
        p += e.length[c];
    }
    row.Da_No = methodName(Method::Gost);
    return row;
}

void ResultsRows::push_back(ResultsRow row) {
    Entry e;
    e.start = static_cast<std::uint32_t>(held_.size());
    e.length[0] = kHeld;
    held_.push_back(std::move(row));
    entries_.push_back(e);
}

void ResultsRows::clear() {
    entries_.clear();
    text_.clear();
    held_.clear();
}

void ResultsRows::reserve(std::size_t rows) {
    entries_.reserve(rows);
    // A row of the usual sizes takes some 30 bytes; room that is never written costs nothing.
    text_.reserve(rows * 48);
}

void ResultsRows::append(ResultsRows&& later) {
    const std::size_t textBase = text_.size();
    const std::size_t heldBase = held_.size();
    // Starts are 32 bits: rows whose texts would lie beyond are held whole instead.
    if (textBase + later.text_.size() > UINT32_MAX) {
        for (std::size_t i = 0; i < later.size(); ++i) {
            push_back(later[i]);
        }
        later.clear();
        return;
    }
    if (empty()) {
        *this = std::move(later);
        return;
    }
    text_.insert(text_.end(), later.text_.begin(), later.text_.end());
    held_.insert(held_.end(), std::make_move_iterator(later.held_.begin()),
                 std::make_move_iterator(later.held_.end()));
    entries_.reserve(entries_.size() + later.entries_.size());
    for (Entry e : later.entries_) {
        e.start += static_cast<std::uint32_t>(e.length[0] == kHeld ? heldBase : textBase);
        entries_.push_back(e);
    }
    later.clear();
}

void ResultsRows::appendGost(const std::array<std::string_view, 7>& fields) {
    std::size_t bytes = 0;
    for (const auto f : fields) {
        bytes += f.size();
    }
    // A field is at most 20 characters of at most 4 bytes; a store past 4 GiB holds rows whole.
    if (text_.size() + bytes > UINT32_MAX) {
        ResultsRow row;
        const auto out = gridFields(row);
        for (std::size_t c = 0; c < fields.size(); ++c) {
            out[c]->assign(fields[c]);
            if (c != 0) {
                std::replace(out[c]->begin(), out[c]->end(), ',', '.');
            }
        }
        row.Da_No = methodName(Method::Gost);
        push_back(std::move(row));
        return;
    }
    Entry e;
    e.start = static_cast<std::uint32_t>(text_.size());
    // Eight bytes of slack for the word-wide comma replacement, given back at the end.
    constexpr std::size_t kSlack = 8;
    text_.resize(text_.size() + bytes + kSlack);
    char* p = text_.data() + e.start;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        const std::string_view f = fields[c];
        e.length[c] = static_cast<std::uint8_t>(f.size());
        std::memcpy(p, f.data(), f.size());
        // The number cell goes in unchanged; only the values get points for commas.
        if (c != 0) {
            pointsForCommas(p, f.size());
        }
        p += f.size();
    }
    text_.resize(text_.size() - kSlack);
    entries_.push_back(e);
}

void ResultsRows::appendTableRow(const std::array<std::string_view, ReferenceTable::kDenseColumns>& cells) {
    std::array<std::string_view, 7> fields;
    std::size_t bytes = 0;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        fields[c] =
            cells[c].size() <= kResultsFieldCapacity ? cells[c] : cells[c].substr(0, fieldLength(cells[c]));
        bytes += fields[c].size();
    }
    if (text_.size() + bytes > UINT32_MAX) {
        appendGost(fields);
        return;
    }
    Entry e;
    e.start = static_cast<std::uint32_t>(text_.size());
    // Eight bytes of slack for the word-wide moves, given back at the end.
    constexpr std::size_t kSlack = 8;
    text_.resize(text_.size() + bytes + kSlack);
    char* p = text_.data() + e.start;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        const std::string_view f = fields[c];
        const std::size_t n = f.size();
        e.length[c] = static_cast<std::uint8_t>(n);
        if (n == 0) {
            continue;
        }
        if (n <= 8) {
            // A cell this short lies in the table's store, which can be read eight bytes at a time.
            std::uint64_t w = 0;
            std::memcpy(&w, f.data(), 8);
            if (c != 0) {
                w = pointsForCommasInWord(w, n);
            }
            std::memcpy(p, &w, 8);
        } else {
            std::memcpy(p, f.data(), n);
            if (c != 0) {
                pointsForCommas(p, n);
            }
        }
        p += n;
    }
    text_.resize(text_.size() - kSlack);
    entries_.push_back(e);
}

const ResultsRow* ResultsTable::currentRow() const {
    if (current >= rows.size()) {
        return nullptr;
    }
    currentCopy_ = rows[current];
    return &currentCopy_;
}

FillOutcome fillDesignResults(SpringDesign& design, const LoadedData& data, ResultsTable& results) {
    spring_t& r = design.paramBlock;
    const ReferenceTable& table = data.referenceTable;
    if (r.springClass == 1) {
        design.requiredMaxForce = r.workingForce / 0.6;
    } else if (r.springClass == 2) {
        design.requiredMaxForce = r.workingForce / 0.8;
    }
    resetTable(results, listedRowsAtMost(table));
    ListingState state(design);
    const double outerLimit = design.outerDiameterLimit;
    const double innerLimit = design.innerDiameterLimit;
    const double requiredForce = design.requiredMaxForce;
    listTableRows(table, state, results.rows, [&](int row, const auto& cells, ListingState& at) {
        const auto cell = [&](TableColumn c) { return cellNumber(cells[static_cast<std::size_t>(c)]); };
        const double outer = cell(TableColumn::outer);
        const double inner = cell(TableColumn::inner);
        const double force = cell(TableColumn::force);
        if (outer < outerLimit || inner > innerLimit || force < requiredForce) {
            return false;
        }
        const double thickness = cell(TableColumn::thickness);
        const double travel = cell(TableColumn::travel);
        if (!gostGeometryValid(outer, inner, thickness, travel) ||
            !at.evaluate(row, outer, inner, thickness, travel)) {
            return false;
        }
        const DiscStresses& stress = at.stresses();
        return !(std::fabs(stress.edge1) > kCompressiveLimit || stress.edge2 > kTensileLimit ||
                 stress.edge3 > kTensileLimit);
    });
    state.finish([&](int row) {
        const auto cells = table.rowCells(row);
        const auto cell = [&](TableColumn c) { return cellNumber(cells[static_cast<std::size_t>(c)]); };
        return ListingState::Values{cell(TableColumn::force),
                                    cell(TableColumn::outer),
                                    cell(TableColumn::inner),
                                    cell(TableColumn::thickness),
                                    cell(TableColumn::travel),
                                    cell(TableColumn::height),
                                    0,
                                    false};
    });
    return finishFill(design, data.dictionary, results);
}

FillOutcome fillVerificationResults(SpringDesign& design, const LoadedData& data, ResultsTable& results) {
    const ReferenceTable& table = data.referenceTable;
    resetTable(results, listedRowsAtMost(table));
    // The travel entered in the verification window; every listed row overwrites maxTravel.
    const double enteredTravel = design.paramBlock.maxTravel;
    ListingState state(design);
    const double outerLimit = design.outerDiameterLimit;
    const double innerLimit = design.innerDiameterLimit;
    listTableRows(table, state, results.rows, [&](int row, const auto& cells, ListingState& at) {
        const auto cellOf = [&](TableColumn c) { return cells[static_cast<std::size_t>(c)]; };
        const double outer = cellNumber(cellOf(TableColumn::outer));
        const double inner = cellNumber(cellOf(TableColumn::inner));
        const double travel = cellNumber(cellOf(TableColumn::travel));
        if (outer < outerLimit || inner > innerLimit || travel < enteredTravel) {
            return false;
        }
        const double listedOuter = readBack(cells, TableColumn::outer, &outer);
        const double listedInner = readBack(cells, TableColumn::inner, &inner);
        const double listedThickness = readBack(cells, TableColumn::thickness, nullptr);
        const double listedTravel = readBack(cells, TableColumn::travel, &travel);
        return gostGeometryValid(listedOuter, listedInner, listedThickness, listedTravel) &&
               at.evaluate(row, listedOuter, listedInner, listedThickness, listedTravel);
    });
    state.finish([&](int row) {
        const auto cells = table.rowCells(row);
        const std::string_view number = cells[static_cast<std::size_t>(TableColumn::number)];
        return ListingState::Values{readBack(cells, TableColumn::force, nullptr),
                                    readBack(cells, TableColumn::outer, nullptr),
                                    readBack(cells, TableColumn::inner, nullptr),
                                    readBack(cells, TableColumn::thickness, nullptr),
                                    readBack(cells, TableColumn::travel, nullptr),
                                    readBack(cells, TableColumn::height, nullptr),
                                    rowNumber(number.substr(0, fieldLength(number))),
                                    true};
    });
    return finishFill(design, data.dictionary, results);
}

FillOutcome fillResultsTable(SpringDesign& design, const LoadedData& data, ResultsTable& results) {
    if (const std::optional<CalcKind> kind = calcKindOf(design.paramBlock)) {
        switch (*kind) {
        case CalcKind::Design:
            return fillDesignResults(design, data, results);
        case CalcKind::Verification:
            return fillVerificationResults(design, data, results);
        case CalcKind::None:
            break;
        }
    }
    resetTable(results);
    return finishFill(design, data.dictionary, results);
}

void copyClickedRow(SpringDesign& design, const ResultsRow& row) {
    spring_t& r = design.paramBlock;
    setRecordText(r.methodName, row.Da_No);
    if (row.Da_No.empty()) {
        r.ownMaxForce = 0.0;
        r.maxForce = 0.0;
        return;
    }
    r.selectedRowNumber = rowNumber(row.numer);
    const double force = readNumber(row.F3);
    const std::optional<Method> method = methodOf(row.Da_No);
    if (method == Method::Gost) {
        r.maxForce = force;
    } else if (method == Method::Nati) {
        r.ownMaxForce = force;
    }
    r.outerDiameter = readNumber(row.D1);
    r.innerDiameter = readNumber(row.D2);
    r.thickness = readNumber(row.t);
    r.maxTravel = readNumber(row.S3);
    r.freeHeight = readNumber(row.lo);
}

AcceptOutcome acceptRow(SpringDesign& design, const Dictionary& words, const ResultsRow& row,
                        double maxTravel) {
    spring_t& r = design.paramBlock;
    copyRowForRecompute(design, row, false);
    AcceptOutcome outcome;
    if (r.maxForce == 0.0 && r.ownMaxForce == 0.0) {
        outcome.message = words.translate(kNothingChosen);
        return outcome;
    }
    const double force = recomputeRow(design, maxTravel);
    setVerificationForces(design);

    // The question's lines end in LF CR, in that order. Each fixed piece goes through the dictionary on
    // its own, so that a translation needs no entry per number.
    constexpr std::string_view kLineEnd = "\n\r";
    const std::int32_t count = r.seriesCount != 0 ? r.seriesCount : r.parallelCount;
    const std::string mm = " " + words.translate("мм");
    std::string text;
    text.reserve(200);
    text.append(words.translate("Максимальная нагрузка F3="))
        .append(formatFixed(force, 0, 2))
        .append(" " + words.translate("Н"))
        .append(";")
        .append(kLineEnd);
    text.append(words.translate("наружный диаметр D1="))
        .append(formatFixed(r.outerDiameter, 0, 2))
        .append(mm + ";")
        .append(kLineEnd);
    text.append(words.translate("внутренний диаметр D2="))
        .append(formatFixed(r.innerDiameter, 0, 2))
        .append(mm + ";")
        .append(kLineEnd);
    text.append(words.translate("число пружин n=")).append(formatInteger(count)).append(kLineEnd);
    if (const auto shortfall = travelShortfall(design, words)) {
        text.append(*shortfall).append(kLineEnd);
    }
    text.append(kLineEnd);
    text.append(words.translate("Закончить расчет?"));
    outcome.confirmation = std::move(text);
    return outcome;
}

std::optional<std::string> travelShortfall(const SpringDesign& design, const Dictionary& words) {
    const spring_t& r = design.paramBlock;
    // Nested discs travel as one disc does; discs in series add their travels.
    const double largest = isParallel(r) ? r.maxTravel : r.seriesCount * r.maxTravel;
    const double required = r.workingTravel;
    if (!std::isfinite(largest) || !std::isfinite(required)) {
        return std::nullopt;
    }
    // Compared as shown: two travels that print alike are not said to differ.
    if (std::round(largest * 100) >= std::round(required * 100)) {
        return std::nullopt;
    }
    const std::string mm = " " + words.translate("мм");
    return words.translate("Пакет не обеспечивает требуемый рабочий ход:") + " " +
           formatFixed(largest, 0, 2) + mm + " < " + formatFixed(required, 0, 2) + mm + ".";
}

AcceptOutcome acceptCurrentRow(SpringDesign& design, const Dictionary& words, const ResultsTable& table,
                               double maxTravel) {
    static const ResultsRow kEmptyRow;
    const ResultsRow* row = table.currentRow();
    return acceptRow(design, words, row != nullptr ? *row : kEmptyRow, maxTravel);
}

bool answerAcceptance(SpringDesign& design, std::int16_t answer) {
    if (answer != kAnswerYes) {
        return false;
    }
    design.entryMode = EntryMode::Edit;
    return true;
}

DetailsOutcome prepareRowDetails(SpringDesign& design, const ResultsRow& row, double maxTravel) {
    copyRowForRecompute(design, row, true);
    recomputeRow(design, maxTravel);
    DetailsOutcome outcome;
    outcome.reportTemplate = reportTemplateFor(calcKindOf(design.paramBlock), methodOf(design.paramBlock));
    setVerificationForces(design);
    return outcome;
}

std::string reportTemplateFor(std::optional<CalcKind> kind, std::optional<Method> method) {
    if (!kind || !method) {
        return {};
    }
    const bool gost = *method == Method::Gost;
    switch (*kind) {
    case CalcKind::Design:
        return gost ? "Forms\\Report\\spr_tlv_pj.frf" : "Forms\\Report\\spr_tlv_tr.frf";
    case CalcKind::Verification:
        return gost ? "Forms\\Report\\spr_tlv_pv.frf" : "Forms\\Report\\spr_tlv_tv.frf";
    case CalcKind::None:
        break;
    }
    return {};
}

} // namespace spr
