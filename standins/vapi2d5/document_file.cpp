// The stand-in's drawing file: a versioned text file, one object a line, records and texts as hex,
// numbers in their shortest exact form, so that a drawing comes back exactly as it was saved.
#include "host_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>

namespace spr::vapi2d5 {

namespace {

// The text holds one space, and the reader splits lines at white space, so parse takes the magic
// back as two words and joins them with a single space. A magic of one word or three would need a
// change there too.
constexpr std::string_view kMagic = "spr_vapi2d5 document";
// Written after the magic. parse accepts versions from 1 up to this number, so with 1 here a file
// marked 2 is refused as newer and one marked 0 as unknown.
constexpr int kVersion = 1;
// Far below the integer limit, so that the host can go on counting references after an open.
constexpr vlRef kMaxDocumentRef = 1'000'000'000;

// Without a precision, to_chars gives the shortest digits that read back to the same double,
// whatever the locale: 0.1 becomes "0.1". The longest such form of a double is well under 40
// characters, so the error code is not looked at.
std::string num(double v) {
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

// An empty word would vanish when the reader splits the line at white space, and the fields after
// it would move up by one. The dash holds the place, and Reader::text turns it back into an empty
// string.
std::string hexText(const std::string& s) {
    return s.empty() ? "-" : toHex(s);
}

// Collects the file in memory, word by word, with one space between words and none at the start of
// a line. The caller closes each line with end(). The number overloads all go through the
// string_view one, so spacing is decided in one place.
class Writer {
public:
    Writer& operator<<(std::string_view s) {
        if (!atLineStart_) {
            out_ += ' ';
        }
        out_ += s;
        atLineStart_ = false;
        return *this;
    }
    // A number that is not finite is noted but still written, as "nan" or "inf". Whether that is
    // an error is left to whoever asks for nonFinite().
    Writer& operator<<(double v) {
        if (!std::isfinite(v) && !nonFinite_) {
            nonFinite_ = v;
        }
        return *this << std::string_view(num(v));
    }
    Writer& operator<<(std::int64_t v) { return *this << std::string_view(std::to_string(v)); }
    // Without this overload a 32-bit integer would fit the double and the 64-bit overloads equally
    // well and the call would be ambiguous. Sizes are cast to std::int64_t by the callers for the
    // same reason.
    Writer& operator<<(std::int32_t v) { return *this << static_cast<std::int64_t>(v); }
    void end() {
        out_ += "\r\n";
        atLineStart_ = true;
    }
    // Moves the text out, so this must be the last use of the writer's text.
    std::string take() { return std::move(out_); }
    // The first number written that is not finite, which the reader would refuse.
    std::optional<double> nonFinite() const { return nonFinite_; }

private:
    std::string out_;
    std::optional<double> nonFinite_;
    bool atLineStart_ = true;
};

// Shared by "segment" and "edge" lines. The order of the fields must stay the same as in
// readSegment, since nothing in the line names them.
void writeSegment(Writer& w, const Segment& s) {
    w << s.x1 << s.y1 << s.x2 << s.y2 << s.style;
}

// The order of the sections is part of the format: the record comes first because parse refuses
// other entries before it, views come before the objects that are checked against them, and the
// title block before its cells. Any field added here needs its counterpart in parse at the same
// place in the line.
std::string serialise(const Document& doc, std::optional<double>* nonFinite = nullptr) {
    Writer w;
    w << kMagic << kVersion;
    w.end();
    // The record goes out as its raw bytes in memory. Reader::record compares the size on reading,
    // so a change to the size of the structure makes files written before it unreadable.
    w << "record" << toHex(&doc.record, sizeof doc.record);
    w.end();
    w << "document" << doc.ref;
    w.end();
    for (const View& v : doc.views) {
        // The dash tells a view without a parameter from one whose parameter is 0.
        w << "view" << v.ref << v.number << (v.kindParam ? std::to_string(*v.kindParam) : std::string("-"))
          << toHex(&v.record, sizeof v.record);
        w.end();
    }
    w << "current-view" << doc.currentView;
    w.end();
    // References of the objects written so far, used to filter the members of placed sets.
    std::set<vlRef> saved;
    for (const Object& o : doc.objects) {
        // Deleted and temporary objects and groups do not reach the file, so references in it may
        // have gaps.
        if (o.deleted || o.temporary || o.kind == ObjectKind::Group) {
            continue;
        }
        const std::int32_t kept = o.kept ? 1 : 0;
        switch (o.kind) {
        case ObjectKind::Segment:
            w << "segment" << o.ref << o.view << o.parent << kept;
            writeSegment(w, o.segment);
            w.end();
            break;
        case ObjectKind::Hatch:
            // The count closes the line and tells the reader how many "edge" lines belong to the
            // hatch: a boundary of four segments writes 4 here and four lines below.
            w << "hatch" << o.ref << o.view << o.parent << kept << o.hatchStyle << o.hatchAngle << o.hatchStep
              << o.hatchWidth << o.hatchX0 << o.hatchY0 << static_cast<std::int64_t>(o.boundary.size());
            w.end();
            for (const Segment& s : o.boundary) {
                w << "edge";
                writeSegment(w, s);
                w.end();
            }
            break;
        case ObjectKind::Macro:
            w << "macro" << o.ref << o.view << o.parent << kept << o.frame.x << o.frame.y << o.frame.angle
              << (o.record.empty() ? std::string("-") : toHex(o.record.data(), o.record.size()));
            w.end();
            break;
        case ObjectKind::Dimension:
            w << "dimension" << o.ref << o.view << o.parent << kept << o.dimensionAngle
              << toHex(&o.dimension, sizeof o.dimension) << static_cast<std::int64_t>(o.texts.size());
            w.end();
            for (const std::string& t : o.texts) {
                w << "text" << hexText(t);
                w.end();
            }
            break;
        case ObjectKind::PlacedSet:
            // A placed set has neither parent nor kept mark in its line, and no count: the members
            // simply run to the end of the line.
            w << "placed" << o.ref << o.view;
            for (vlRef m : o.members) {
                // Members that were skipped or have not been written yet are left out, because
                // parse refuses a member it has not read before. With members 5, 7 and 9, of which
                // 7 is deleted, only 5 and 9 are written.
                if (saved.count(m) != 0) {
                    w << m;
                }
            }
            w.end();
            break;
        case ObjectKind::Group:
            break;
        }
        saved.insert(o.ref);
    }
    if (doc.requirements) {
        const Requirements& r = *doc.requirements;
        w << "requirements" << r.ref << r.area.x1 << r.area.y1 << r.area.x2 << r.area.y2
          << static_cast<std::int64_t>(r.lines.size());
        w.end();
        for (const std::string& line : r.lines) {
            w << "line" << hexText(line);
            w.end();
        }
    }
    if (doc.titleBlock) {
        w << "title-block" << doc.titleBlock->ref;
        w.end();
        for (const auto& [column, lines] : doc.titleBlock->cells) {
            // A column without lines still gets an entry, ending in 0, or it would be lost on
            // reading. Column 3 with no lines gives "cell 3 - 0", while one empty line gives "cell
            // 3 - 1".
            if (lines.empty()) {
                w << "cell" << column << "-" << std::int32_t{0};
                w.end();
            }
            for (const std::string& line : lines) {
                w << "cell" << column << hexText(line) << std::int32_t{1};
                w.end();
            }
        }
    }
    if (doc.roughness) {
        w << "roughness" << doc.roughness->ref << doc.roughness->kind << doc.roughness->flag
          << hexText(doc.roughness->text);
        w.end();
    }
    for (const SpcObject& s : doc.specification) {
        // Both counts stand in the head line, and the values must follow before the links, as
        // parse reads them in that order.
        w << "spc" << s.ref << hexText(s.layout) << s.section << s.kind << s.options[0] << s.options[1]
          << s.options[2] << s.options[3] << std::int32_t{s.editWindowShown ? 1 : 0}
          << static_cast<std::int64_t>(s.values.size()) << static_cast<std::int64_t>(s.links.size());
        w.end();
        for (const SpcValue& v : s.values) {
            w << "value" << v.column << v.line << v.valueKind << hexText(v.text);
            w.end();
        }
        for (const SpcLink& l : s.links) {
            w << "link" << l.ref << l.mode;
            w.end();
        }
    }
    for (const auto& [key, bytes] : doc.params) {
        w << "param" << key.first << key.second << toHex(bytes.data(), bytes.size());
        w.end();
    }
    // The closing line lets parse tell a whole file from one that was cut off between two entries.
    w << "end";
    w.end();
    if (nonFinite != nullptr) {
        *nonFinite = w.nonFinite();
    }
    return w.take();
}

// Reads the file line by line; every fault names the file and the line.
class Reader {
public:
    Reader(std::string path, const std::string& text) : path_(std::move(path)), in_(text) {}

    // Loads the next line and splits it into words, dropping those of the line before, so a
    // reference returned by word() is good only until this is called again. The carriage return is
    // removed, which lets files with either kind of line ending be read.
    bool next() {
        std::string line;
        if (!std::getline(in_, line)) {
            return false;
        }
        ++lineNo_;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        words_.clear();
        std::istringstream s(line);
        for (std::string w; s >> w;) {
            words_.push_back(w);
        }
        pos_ = 0;
        return true;
    }
    [[noreturn]] void fail(const std::string& why) const {
        throw HostFileError(path_ + ": line " + std::to_string(lineNo_) + ": " + why);
    }
    // Takes the next word of the line. The typed readers below all fetch their input here, so a
    // missing field is reported in the same way for each of them.
    const std::string& word() {
        if (pos_ >= words_.size()) {
            fail("the line ends too early");
        }
        return words_[pos_++];
    }
    bool more() const { return pos_ < words_.size(); }
    // Called once the known fields are read, so that a surplus word is refused instead of being
    // dropped silently.
    void done() const {
        if (more()) {
            fail("unexpected \"" + words_[pos_] + "\" at the end of the line");
        }
    }
    // The whole word must be used up, so "12a" and "1.5" are refused, and a value beyond 32 bits
    // fails through the error code.
    std::int32_t integer() {
        const std::string& w = word();
        std::int32_t v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size()) {
            fail("\"" + w + "\" is not an integer");
        }
        return v;
    }
    // The counterpart of num: reading the shortest form gives back the same double. As with
    // integers, leftover characters make the word invalid.
    double real() {
        const std::string& w = word();
        double v = 0.0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size()) {
            fail("\"" + w + "\" is not a number");
        }
        // from_chars reads "nan" and "inf", which no coordinate or size of a drawing can be and
        // which the exports would write out as they stand.
        if (!std::isfinite(v)) {
            fail("\"" + w + "\" is not a finite number");
        }
        return v;
    }
    // A dash gives an empty string. Only the first 20 characters of a bad word go into the
    // message, since a hex word can be very long.
    std::string text() {
        const std::string& w = word();
        std::string out;
        if (w != "-" && !fromHex(w, out)) {
            fail("\"" + w.substr(0, 20) + "\" is not hex text");
        }
        return out;
    }
    // Copies raw bytes over the target, so T must be trivially copyable. The size is compared
    // first, which keeps the copy within both buffers.
    template <typename T> void record(T& target) {
        const std::string bytes = text();
        if (bytes.size() != sizeof(T)) {
            fail("a record of " + std::to_string(sizeof(T)) + " bytes expected, " +
                 std::to_string(bytes.size()) + " found");
        }
        std::memcpy(&target, bytes.data(), sizeof(T));
    }
    // Bounds the number of lines an object may claim; 10,000,000 itself still passes. The loops
    // that use it append one item per line read, so a large count in a short file fails at the end
    // of the file without reserving memory for it.
    std::size_t count() {
        const std::int32_t n = integer();
        if (n < 0 || n > 10'000'000) {
            fail("a count out of range");
        }
        return static_cast<std::size_t>(n);
    }
    // Checks for a blank line first, to give a clearer message than word() would.
    const std::string& keyword() {
        if (words_.empty()) {
            fail("empty line");
        }
        return word();
    }
    // The next line, which must start with `key`.
    void expect(std::string_view key) {
        // At the end of the file the line number is not advanced, so the message names the last
        // line that was read.
        if (!next()) {
            fail("the file ends inside an object");
        }
        if (keyword() != key) {
            fail("\"" + std::string(key) + "\" expected");
        }
    }

private:
    std::string path_;
    std::istringstream in_;
    std::vector<std::string> words_;
    std::size_t pos_ = 0;
    int lineNo_ = 0;
};

// One statement per field fixes the reading order. Passed as arguments of one function call, the
// reads could happen in any order.
Segment readSegment(Reader& r) {
    Segment s;
    s.x1 = r.real();
    s.y1 = r.real();
    s.x2 = r.real();
    s.y2 = r.real();
    s.style = r.integer();
    return s;
}

// Checks the first line, then handles one entry per turn of the loop, letting objects with a count
// read their own following lines. The caller must set both references to 0 beforehand: maxRef is
// only raised, and savedRef stays as it was if there is no "document" line. Any fault throws, and
// the half-built document is dropped without the host having been touched.
std::unique_ptr<Document> parse(const std::string& path, const std::string& text, vlRef& maxRef,
                                vlRef& savedRef) {
    Reader r(path, text);
    if (!r.next()) {
        throw HostFileError(path + ": empty file");
    }
    {
        std::string magic;
        // Words are taken only while there are some, so a short first line from some other file is
        // reported as not being a drawing instead of as ending too early.
        if (r.more()) {
            magic = r.word();
        }
        if (r.more()) {
            magic += " " + r.word();
        }
        if (magic != kMagic) {
            r.fail("not a drawing of this host");
        }
        const std::int32_t version = r.integer();
        if (version > kVersion) {
            r.fail("format version " + std::to_string(version) + " is newer than this host reads");
        }
        if (version < 1) {
            r.fail("unknown format version " + std::to_string(version));
        }
    }
    auto doc = std::make_unique<Document>();
    bool haveRecord = false;
    bool ended = false;
    // The document, views, objects, requirements, title block, roughness and specification objects
    // share one set of numbers, so the same reference cannot serve two of them.
    std::set<vlRef> refs;
    auto newRef = [&](vlRef ref) {
        // References stay far below the integer limit, so that the host's next references cannot
        // overflow after opening the document.
        if (ref <= 0 || ref > kMaxDocumentRef || !refs.insert(ref).second) {
            r.fail("reference " + std::to_string(ref) + " is not a new reference above 0");
        }
        maxRef = std::max(maxRef, ref);
        return ref;
    };
    // Reads the fields that start a segment, hatch, macro and dimension line alike, and checks
    // them against what has been read so far.
    auto objectHead = [&](Object& o, ObjectKind kind) {
        o.kind = kind;
        o.ref = newRef(r.integer());
        // References must rise through the file. Equal ones cannot get this far, as newRef has
        // refused the repeat.
        if (!doc->objects.empty() && doc->objects.back().ref > o.ref) {
            r.fail("objects out of reference order");
        }
        o.view = r.integer();
        // View 0 is accepted without a lookup; any other number must belong to a view already
        // read.
        if (o.view != 0 && doc->view(o.view) == nullptr) {
            r.fail("unknown view " + std::to_string(o.view));
        }
        o.parent = r.integer();
        if (o.parent != 0) {
            // The parent must come earlier in the file, which also rules out macros that contain
            // each other. Child lists are not in the file: they are rebuilt here, in the order in
            // which the children are read.
            Object* parent = findObject(*doc, o.parent);
            if (parent == nullptr || parent->kind != ObjectKind::Macro) {
                r.fail("parent " + std::to_string(o.parent) + " is not a macro read before");
            }
            parent->children.push_back(o.ref);
        }
        o.kept = r.integer() != 0;
    };
    while (r.next()) {
        // "end" must be the last line; even a blank line after it is refused.
        if (ended) {
            r.fail("text after the end");
        }
        const std::string key = r.keyword();
        if (key == "record") {
            r.record(doc->record);
            haveRecord = true;
        } else if (!haveRecord) {
            r.fail("the document record must come first");
        } else if (key == "document") {
            // The number is handed to the caller and not put into the document, because only
            // openDocument can tell whether it is still free in the host.
            savedRef = newRef(r.integer());
            r.done();
        } else if (key == "view") {
            View v;
            v.ref = newRef(r.integer());
            v.number = r.integer();
            if (const std::string& kind = r.word(); kind != "-") {
                std::int32_t value = 0;
                auto [end, ec] = std::from_chars(kind.data(), kind.data() + kind.size(), value);
                if (ec != std::errc() || end != kind.data() + kind.size()) {
                    r.fail("\"" + kind + "\" is not a view parameter");
                }
                v.kindParam = value;
            }
            r.record(v.record);
            // The record comes in as raw bytes and so bypasses the check in real(). Written this
            // way round, the test also refuses a scale that is not a number, for which every
            // comparison is false.
            if (!(v.record.scale > 0.0)) {
                r.fail("a view scale must be above 0");
            }
            // The name is not written separately but taken from the record. The length is bounded
            // by the field, as a name that fills it has no closing zero.
            v.name = std::string(v.record.name, strnlen(v.record.name, sizeof v.record.name));
            doc->views.push_back(v);
        } else if (key == "current-view") {
            doc->currentView = r.integer();
            if (doc->currentView != 0 && doc->view(doc->currentView) == nullptr) {
                r.fail("unknown current view");
            }
        } else if (key == "segment") {
            Object o;
            objectHead(o, ObjectKind::Segment);
            o.segment = readSegment(r);
            r.done();
            doc->objects.push_back(std::move(o));
        } else if (key == "hatch") {
            Object o;
            objectHead(o, ObjectKind::Hatch);
            o.hatchStyle = r.integer();
            o.hatchAngle = r.real();
            o.hatchStep = r.real();
            o.hatchWidth = r.real();
            o.hatchX0 = r.real();
            o.hatchY0 = r.real();
            const std::size_t n = r.count();
            r.done();
            for (std::size_t i = 0; i < n; ++i) {
                r.expect("edge");
                o.boundary.push_back(readSegment(r));
                r.done();
            }
            // Tested once the edges are in, so the message names the last line of the hatch. A
            // count of 0 ends up here as well.
            if (!(o.hatchStep > 0.0) || o.boundary.empty()) {
                r.fail("a hatch needs a step above 0 and a boundary");
            }
            doc->objects.push_back(std::move(o));
        } else if (key == "macro") {
            Object o;
            objectHead(o, ObjectKind::Macro);
            o.frame.x = r.real();
            o.frame.y = r.real();
            o.frame.angle = r.real();
            const std::string record = r.text();
            o.record.assign(record.begin(), record.end());
            r.done();
            doc->objects.push_back(std::move(o));
        } else if (key == "dimension") {
            Object o;
            objectHead(o, ObjectKind::Dimension);
            o.dimensionAngle = r.real();
            r.record(o.dimension);
            const std::size_t n = r.count();
            r.done();
            for (std::size_t i = 0; i < n; ++i) {
                r.expect("text");
                o.texts.push_back(r.text());
                r.done();
            }
            doc->objects.push_back(std::move(o));
        } else if (key == "placed") {
            Object o;
            o.kind = ObjectKind::PlacedSet;
            o.ref = newRef(r.integer());
            // The line lacks the parent and kept fields that objectHead expects, so the order
            // check is repeated here.
            if (!doc->objects.empty() && doc->objects.back().ref > o.ref) {
                r.fail("objects out of reference order");
            }
            o.view = r.integer();
            while (r.more()) {
                const vlRef m = r.integer();
                // A member must already be in the document and have no parent, so a part of a
                // macro cannot be listed on its own.
                const Object* member = doc->find(m);
                if (member == nullptr || member->parent != 0) {
                    r.fail("member " + std::to_string(m) + " is not an object of the sheet read before");
                }
                o.members.push_back(m);
            }
            doc->objects.push_back(std::move(o));
        } else if (key == "requirements") {
            Requirements q;
            q.ref = newRef(r.integer());
            // Inside braces the four reads are guaranteed to run from left to right, which matches
            // the order in the file. In a call with parentheses that would not be so.
            q.area = {r.real(), r.real(), r.real(), r.real()};
            const std::size_t n = r.count();
            r.done();
            for (std::size_t i = 0; i < n; ++i) {
                r.expect("line");
                q.lines.push_back(r.text());
                r.done();
            }
            doc->requirements = std::move(q);
        } else if (key == "title-block") {
            doc->titleBlock = TitleBlock{newRef(r.integer()), {}};
            r.done();
        } else if (key == "cell") {
            if (!doc->titleBlock) {
                r.fail("a cell before the title block");
            }
            const std::int32_t column = r.integer();
            std::string line = r.text();
            const bool hasLine = r.integer() != 0;
            r.done();
            // The lookup creates the cell even when no line is added, which is how a column
            // without lines comes back. Repeated entries for one column append their lines in file
            // order.
            auto& cell = doc->titleBlock->cells[column];
            if (hasLine) {
                cell.push_back(std::move(line));
            }
        } else if (key == "roughness") {
            Roughness g;
            g.ref = newRef(r.integer());
            g.kind = r.integer();
            g.flag = r.integer();
            g.text = r.text();
            r.done();
            doc->roughness = std::move(g);
        } else if (key == "spc") {
            SpcObject s;
            s.ref = newRef(r.integer());
            s.layout = r.text();
            s.section = r.integer();
            s.kind = r.integer();
            for (std::int32_t& option : s.options) {
                option = r.integer();
            }
            s.editWindowShown = r.integer() != 0;
            // Both counts must be taken from the head line before the first value line is loaded,
            // since loading a line discards the words of this one.
            const std::size_t values = r.count();
            const std::size_t links = r.count();
            r.done();
            for (std::size_t i = 0; i < values; ++i) {
                r.expect("value");
                SpcValue v;
                v.column = r.integer();
                v.line = r.integer();
                v.valueKind = r.integer();
                v.text = r.text();
                r.done();
                s.values.push_back(std::move(v));
            }
            for (std::size_t i = 0; i < links; ++i) {
                r.expect("link");
                SpcLink l;
                // Link references are read as they stand, without newRef, so several links may
                // carry the same number.
                l.ref = r.integer();
                l.mode = r.integer();
                r.done();
                s.links.push_back(l);
            }
            doc->specification.push_back(std::move(s));
        } else if (key == "param") {
            // This reference names the owner of the parameter, so it is not registered as new. A
            // second entry with the same reference and kind replaces the first.
            const vlRef ref = r.integer();
            const std::int32_t kind = r.integer();
            const std::string bytes = r.text();
            r.done();
            doc->params[{ref, kind}] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        } else if (key == "end") {
            r.done();
            ended = true;
        } else {
            r.fail("unknown entry \"" + key + "\"");
        }
    }
    if (!haveRecord) {
        throw HostFileError(path + ": no document record");
    }
    if (!ended) {
        throw HostFileError(path + ": the file is cut short (no end line)");
    }
    return doc;
}

} // namespace

// Gives the text without refusing anything: a number that is not finite appears in it as written
// by num, and parse would not accept such a text.
std::string documentText(const Document& document) {
    return serialise(document);
}

// Refuses a document holding a number that is not finite, since the file could not be opened
// again. The name is used only for the message.
std::string documentFileBytes(const Document& document, const std::string& name) {
    std::optional<double> nonFinite;
    std::string text = serialise(document, &nonFinite);
    if (nonFinite) {
        throw HostFileError(nonFiniteRefusal(name, *nonFinite));
    }
    return text;
}

// The bytes are complete before the write begins, so a refused document leaves an existing file at
// the path as it was.
void saveDocument(const Document& document, const std::string& path) {
    writeFileAtomically(path, documentFileBytes(document, path));
}

namespace {

void setDocumentFileName(Document& document, const std::string& path) {
    // The whole field is cleared first, so nothing of a longer earlier name remains behind a
    // shorter one. The strict comparison below keeps at least one zero at the end: a field of N
    // bytes takes a path of at most N - 1.
    std::memset(document.record.fileName, 0, sizeof document.record.fileName);
    // A path longer than the field is not written cut: no name is better than a wrong one.
    if (path.size() < sizeof document.record.fileName) {
        std::memcpy(document.record.fileName, path.data(), path.size());
    }
    document.changes.undrawn();
}

} // namespace

// Does nothing when no document is current.
void setCurrentDocumentFileName(const std::string& path) {
    HostState& h = host();
    if (h.current != nullptr) {
        setDocumentFileName(*h.current, path);
    }
}

// Reads and parses before changing the host, so a file that cannot be read or is refused leaves
// the open documents and the current one as they were.
void openDocument(const std::string& path) {
    const std::string text = readFileWhole(path);
    vlRef maxRef = 0;
    vlRef savedRef = 0;
    std::unique_ptr<Document> doc = parse(path, text, maxRef, savedRef);
    HostState& h = host();
    // Must come before newRef is called below, so that the host counts on from above the
    // references in the file. With the host at 50 and 120 as the largest in the file it becomes
    // 121; a host already at 500 stays there.
    h.nextRef = std::max(h.nextRef, maxRef + 1);
    // The document keeps its reference unless an open document has it; then its own parameters
    // follow it to a new one.
    const bool taken = std::any_of(h.documents.begin(), h.documents.end(),
                                   [&](const std::unique_ptr<Document>& d) { return d->ref == savedRef; });
    // A file without a "document" line leaves savedRef at 0 and gets a new reference too.
    doc->ref = savedRef != 0 && !taken ? savedRef : h.newRef();
    if (savedRef != 0 && doc->ref != savedRef) {
        // Keys of a map cannot be changed in place, so it is rebuilt. If saved reference 7 is
        // taken and the document becomes 121, the entry (7, 2) moves to (121, 2), while those of
        // other owners keep their keys.
        std::map<std::pair<vlRef, std::int32_t>, std::vector<std::uint8_t>> params;
        for (auto& [key, bytes] : doc->params) {
            params[{key.first == savedRef ? doc->ref : key.first, key.second}] = std::move(bytes);
        }
        doc->params = std::move(params);
    }
    // The path opened replaces the file name stored in the record, which may date from a save
    // under another name.
    setDocumentFileName(*doc, path);
    h.documents.push_back(std::move(doc));
    // Taken from the list because doc is empty after the move. The pointer does not own the
    // document; the list does.
    h.current = h.documents.back().get();
    // These lists belong to the host and not to a document, so they are emptied when the current
    // document changes.
    h.openObjects.clear();
    h.openGroups.clear();
}

} // namespace spr::vapi2d5
