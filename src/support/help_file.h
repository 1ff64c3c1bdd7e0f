// The help file "spring.hlp" beside the module: topics named by their identifiers, in a plain text
// format of our own (UTF-8), read into blocks that a viewer renders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace spr {

inline constexpr std::string_view kHelpFileName = "spring.hlp";

// The file format, line by line:
//   @topic ID           starts the topic ID; every later line belongs to it until the next @topic
//   @title TEXT         the topic's title
//   @see ID             a link to another topic, listed at the end of the topic
//   ## TEXT             a heading inside the topic
//   - TEXT              an item of a list
//   // TEXT             a comment, ignored
//   an empty line       ends a paragraph or a list item
//   any other line      text; consecutive lines are one paragraph (or continue the list item)
struct HelpBlock {
    enum class Kind { Paragraph, Heading, Item };
    Kind kind = Kind::Paragraph;
    std::string text;
};

struct HelpTopic {
    std::string id;
    std::string title;
    std::vector<HelpBlock> blocks;
    std::vector<std::string> seeAlso;
};

struct HelpFile {
    std::vector<HelpTopic> topics; // file order
    const HelpTopic* find(std::string_view id) const;
};

struct HelpFileLoad {
    HelpFile file;
    std::string error; // empty when the file was read; else names the file (or line) and the reason
    bool ok() const { return error.empty(); }
};

// Parses the text of a help file; `source` names it in errors ("spring.hlp, line 12: ...").
HelpFileLoad parseHelpFile(std::string_view text, std::string_view source);

// Reads and parses the file at `path`.
HelpFileLoad readHelpFile(const std::string& path);

} // namespace spr
