// Reading the help file: a small line-oriented format, so that an engineer can edit the topics in
// any text editor and a broken line is reported with its number.
#include "support/help_file.h"

#include "core/file_io.h"

#include <algorithm>

namespace spr {
namespace {

// The result is a view into the caller's text. "\r" is cut at the back only, which removes what a
// CRLF line keeps after the split at "\n".
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Takes the lines one by one and collects topics in `load_`; `open_` carries the paragraph state
// from line to line. After `line` returns false no more lines should follow, and `finish` comes
// last, once, because it moves the result out.
class Parser {
public:
    explicit Parser(std::string_view source) : source_(source) {}

    bool line(std::string_view raw, int number) {
        const std::string_view text = trimmed(raw);
        // Tested first and without touching `open_`, so a comment between two lines of a paragraph
        // does not split it.
        if (text.starts_with("//")) {
            return true;
        }
        if (text.starts_with("@topic")) {
            const std::string_view id = trimmed(text.substr(6));
            if (id.empty() || id.find(' ') != std::string_view::npos) {
                return fail(number, "@topic needs one identifier");
            }
            if (load_.file.find(id) != nullptr) {
                return fail(number, "topic " + std::string(id) + " is defined twice");
            }
            load_.file.topics.push_back(HelpTopic{std::string(id), {}, {}, {}});
            open_ = false;
            return true;
        }
        // Stands before the test for a first topic, so blank lines at the top of the file are
        // accepted.
        if (text.empty()) {
            open_ = false;
            return true;
        }
        if (load_.file.topics.empty()) {
            return fail(number, "text before the first @topic");
        }
        // The reference stays valid for the rest of the call, since only the @topic branch above
        // adds to `topics`.
        HelpTopic& topic = load_.file.topics.back();
        if (text.starts_with("@title")) {
            topic.title = std::string(trimmed(text.substr(6)));
            open_ = false;
            return true;
        }
        if (text.starts_with("@see")) {
            const std::string_view id = trimmed(text.substr(4));
            if (id.empty()) {
                return fail(number, "@see needs a topic identifier");
            }
            topic.seeAlso.emplace_back(id);
            open_ = false;
            return true;
        }
        if (text.front() == '@') {
            return fail(number, "unknown directive " + std::string(text.substr(0, text.find(' '))));
        }
        if (text.starts_with("## ")) {
            topic.blocks.push_back({HelpBlock::Kind::Heading, std::string(trimmed(text.substr(3)))});
            open_ = false;
            return true;
        }
        // `text` is already trimmed, so a lone "-" has no blank after it and counts as ordinary
        // text.
        if (text.starts_with("- ")) {
            topic.blocks.push_back({HelpBlock::Kind::Item, std::string(trimmed(text.substr(2)))});
            open_ = true;
            return true;
        }
        // "- one" followed by "two" gives a single item "one two"; after a heading `open_` is
        // false and a new paragraph starts.
        if (open_ && !topic.blocks.empty()) {
            topic.blocks.back().text += ' ';
            topic.blocks.back().text += text;
        } else {
            topic.blocks.push_back({HelpBlock::Kind::Paragraph, std::string(text)});
            open_ = true;
        }
        return true;
    }

    // Links are checked only now, because @see may name a topic defined further down.
    HelpFileLoad finish() {
        if (load_.ok()) {
            for (const HelpTopic& topic : load_.file.topics) {
                for (const std::string& target : topic.seeAlso) {
                    if (load_.file.find(target) == nullptr) {
                        load_.error = std::string(source_) + ": topic " + topic.id +
                                      " refers to the unknown topic " + target;
                        break;
                    }
                }
            }
        }
        // A failed load gives up the topics read so far, so the caller gets a complete file or an
        // error.
        if (!load_.ok()) {
            load_.file = {};
        }
        return std::move(load_);
    }

private:
    // Returns false so that `line` can pass the result straight on and stop the loop in
    // `parseHelpFile`.
    bool fail(int number, const std::string& what) {
        load_.error = std::string(source_) + ", line " + std::to_string(number) + ": " + what;
        return false;
    }

    std::string_view source_;
    HelpFileLoad load_;
    bool open_ = false; // the last block takes continuation lines
};

} // namespace

// The pointer goes into `topics` and holds only until that vector changes; null means no such
// topic.
const HelpTopic* HelpFile::find(std::string_view id) const {
    const auto it =
        std::find_if(topics.begin(), topics.end(), [&](const HelpTopic& t) { return t.id == id; });
    return it == topics.end() ? nullptr : &*it;
}

HelpFileLoad parseHelpFile(std::string_view text, std::string_view source) {
    // A UTF-8 byte order mark would otherwise hide an "@topic" at the start of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    Parser parser(source);
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line without "\n" is still parsed, and a final "\n" adds no extra line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!parser.line(raw, ++number)) {
            break;
        }
    }
    return parser.finish();
}

HelpFileLoad readHelpFile(const std::string& path) {
    std::string bytes;
    if (FileResult read = readWholeFile(path, bytes); !read.ok()) {
        HelpFileLoad load;
        load.error = read.error;
        return load;
    }
    return parseHelpFile(bytes, path);
}

} // namespace spr
