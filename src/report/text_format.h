// The line syntax shared by the template and the prepared-report files: a keyword, then bare words,
// key=value pairs and quoted texts, with "#" starting a comment line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spr::report {

// `key` is empty for a bare word or a quoted text standing alone.
struct Token {
    std::string key;
    std::string value;
    bool quoted = false;
};

struct TextLine {
    int number = 0; // from 1
    std::vector<Token> tokens;
};

// Splits the file into its non-empty, non-comment lines. On a syntax fault (an unclosed quote, an
// unknown escape) returns the reason with the line number in `error`.
std::vector<TextLine> splitLines(std::string_view text, std::string& error);

// A text in double quotes with \" \\ \n escaped, so that any text survives the round trip.
std::string quoted(std::string_view text);

// The shortest text that reads back as exactly the same double.
std::string numberText(double value);

// The whole text as a finite number; none for anything else.
std::optional<double> parseNumber(std::string_view text);

// The first line of a file of this syntax, "<magic> <version>": returns the version, from 1 to
// `newest`. Otherwise returns 0 and puts the reason in `error`: `notThisKind` when the line is not of
// this kind of file at all.
int headerVersion(const std::vector<TextLine>& lines, std::string_view magic, int newest,
                  const std::string& notThisKind, std::string& error);

// Named access to the attributes of one line, recording the first fault it meets.
class Attributes {
public:
    Attributes(const TextLine& line, std::string& error) : line_(line), error_(error) {}

    bool has(std::string_view key) const;
    // A bare word present among the tokens (bold, italic, closed...).
    bool flag(std::string_view word) const;
    double number(std::string_view key, double fallback) const;
    std::string text(std::string_view key, std::string_view fallback = {}) const;
    // The first quoted text that stands alone.
    std::optional<std::string> quotedText() const;
    // Every text that stands alone, in order.
    std::vector<std::string> quotedTexts() const;
    // "a,b,c" as numbers.
    std::vector<double> numbers(std::string_view key) const;
    void fail(const std::string& what) const;

private:
    const Token* find(std::string_view key) const;
    const TextLine& line_;
    std::string& error_;
};

} // namespace spr::report
