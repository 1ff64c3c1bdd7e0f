// The tokenizer and number texts of the report's text files.
#include "report/text_format.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace spr::report {
namespace {

// Splits a text into numbered lines of tokens and gives typed access to them. splitLines produces
// the lines, headerVersion checks the first, and Attributes looks up values on one line by key, by
// bare word or as quoted text. quoted and numberText produce texts that readQuoted and parseNumber
// take back. Errors go into strings where the first one is kept, so a caller can read several
// attributes and check once. A carriage return counts as blank here, so both CR LF and LF texts
// split alike.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads a quoted text starting at `i` (on the opening quote); leaves `i` after the closing one.
bool readQuoted(std::string_view line, std::size_t& i, std::string& out, std::string& why) {
    ++i;
    while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
            return true;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash as the last character has nothing to escape, so the text is reported as not
        // closed.
        if (i >= line.size()) {
            break;
        }
        const char e = line[i++];
        if (e == 'n') {
            out.push_back('\n');
        } else if (e == '"' || e == '\\') {
            out.push_back(e);
        } else {
            why = std::string("unknown escape \\") + e;
            return false;
        }
    }
    why = "a quoted text is not closed";
    return false;
}

} // namespace

// The caller must pass an empty error, because the loop does not start otherwise. Blank and
// comment lines are left out of the result but still counted, so the numbers in messages match the
// text. On an error the lines before it are returned.
std::vector<TextLine> splitLines(std::string_view text, std::string& error) {
    std::vector<TextLine> lines;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size() && error.empty()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        TextLine parsed{number, {}};
        std::size_t i = 0;
        while (i < line.size()) {
            if (isBlank(line[i])) {
                ++i;
                continue;
            }
            // A '#' starts a comment only as the first thing on a line. After a token it is an
            // ordinary character, so a value such as color=#fff keeps it.
            if (parsed.tokens.empty() && line[i] == '#') {
                break;
            }
            Token token;
            std::string why;
            if (line[i] == '"') {
                token.quoted = true;
                if (!readQuoted(line, i, token.value, why)) {
                    error = "line " + std::to_string(number) + ": " + why;
                    break;
                }
            } else {
                std::size_t j = i;
                // A bare word ends at a blank, an equals sign or a quote. What follows decides its
                // role: in width=5 the word becomes the key, while in bold it is the value and the
                // key stays empty.
                while (j < line.size() && !isBlank(line[j]) && line[j] != '=' && line[j] != '"') {
                    ++j;
                }
                std::string word(line.substr(i, j - i));
                i = j;
                if (i < line.size() && line[i] == '=') {
                    ++i;
                    token.key = std::move(word);
                    if (i < line.size() && line[i] == '"') {
                        token.quoted = true;
                        if (!readQuoted(line, i, token.value, why)) {
                            error = "line " + std::to_string(number) + ": " + why;
                            break;
                        }
                    } else {
                        // An unquoted value runs to the next blank, so further equals signs belong
                        // to it: a=b=c gives key a and value b=c.
                        while (i < line.size() && !isBlank(line[i])) {
                            token.value.push_back(line[i++]);
                        }
                    }
                } else if (word.empty()) {
                    error = "line " + std::to_string(number) + ": a quote in the middle of a word";
                    break;
                } else {
                    token.value = std::move(word);
                }
            }
            parsed.tokens.push_back(std::move(token));
        }
        // Lines without tokens are dropped, so tokens[0] exists on the lines returned.
        // headerVersion relies on this.
        if (!parsed.tokens.empty() && error.empty()) {
            lines.push_back(std::move(parsed));
        }
        if (end == text.size()) {
            break;
        }
    }
    return lines;
}

// The reverse of readQuoted: quotes and backslashes get a backslash, and a line feed becomes \n,
// since a raw one would end the line in splitLines.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

std::string numberText(double value) {
    // to_chars without a precision writes the shortest text that reads back as the same double,
    // whatever the locale. That takes at most 24 characters, so the buffer cannot run out.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::optional<double> parseNumber(std::string_view text) {
    double value = 0.0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (first != last && *first == '+') {
        ++first;
    }
    const auto r = std::from_chars(first, last, value);
    // The whole text must be used up, so '12mm' is refused, as is an empty text. from_chars also
    // accepts 'inf' and 'nan', which the last test turns away.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

int headerVersion(const std::vector<TextLine>& lines, std::string_view magic, int newest,
                  const std::string& notThisKind, std::string& error) {
    // The header is exactly two tokens, the magic word and the version. Failures return 0, which
    // cannot be a valid version because those start at 1.
    if (lines.empty() || lines[0].tokens[0].value != magic || lines[0].tokens.size() != 2) {
        error = notThisKind;
        return 0;
    }
    const std::string& word = lines[0].tokens[1].value;
    const auto version = parseNumber(word);
    // The range is tested before the cast to int at the end, and the comparison with floor refuses
    // fractions such as 1.5.
    if (!version || !(*version >= 1) || *version > std::numeric_limits<int>::max() ||
        *version != std::floor(*version)) {
        error = "line 1: '" + word + "' is not a version number";
        return 0;
    }
    if (*version > newest) {
        error =
            "line 1: version " + word + " is newer than this module reads (" + std::to_string(newest) + ")";
        return 0;
    }
    return static_cast<int>(*version);
}

// The search starts at 1 because token 0 is the line's leading word and not an attribute. If a key
// is repeated, the first one wins. The pointer refers into the line and is valid only as long as
// that is.
const Token* Attributes::find(std::string_view key) const {
    for (std::size_t i = 1; i < line_.tokens.size(); ++i) {
        if (line_.tokens[i].key == key) {
            return &line_.tokens[i];
        }
    }
    return nullptr;
}

bool Attributes::has(std::string_view key) const {
    return find(key) != nullptr;
}

bool Attributes::flag(std::string_view word) const {
    for (std::size_t i = 1; i < line_.tokens.size(); ++i) {
        const Token& t = line_.tokens[i];
        // A quoted text never counts as a flag, so a caption that happens to read "bold" does not
        // switch anything on.
        if (t.key.empty() && !t.quoted && t.value == word) {
            return true;
        }
    }
    return false;
}

// A missing key gives the fallback silently. A key with a bad value also gives the fallback but
// records an error, so the caller has to check for errors after reading.
double Attributes::number(std::string_view key, double fallback) const {
    const Token* t = find(key);
    if (t == nullptr) {
        return fallback;
    }
    if (const auto v = parseNumber(t->value)) {
        return *v;
    }
    fail(std::string(key) + "=" + t->value + " is not a number");
    return fallback;
}

std::string Attributes::text(std::string_view key, std::string_view fallback) const {
    const Token* t = find(key);
    return t != nullptr ? t->value : std::string(fallback);
}

std::optional<std::string> Attributes::quotedText() const {
    for (std::size_t i = 1; i < line_.tokens.size(); ++i) {
        if (line_.tokens[i].key.empty() && line_.tokens[i].quoted) {
            return line_.tokens[i].value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> Attributes::quotedTexts() const {
    std::vector<std::string> texts;
    for (std::size_t i = 1; i < line_.tokens.size(); ++i) {
        if (line_.tokens[i].key.empty() && line_.tokens[i].quoted) {
            texts.push_back(line_.tokens[i].value);
        }
    }
    return texts;
}

std::vector<double> Attributes::numbers(std::string_view key) const {
    std::vector<double> values;
    const Token* t = find(key);
    if (t == nullptr) {
        return values;
    }
    std::string_view rest = t->value;
    // Cuts one piece at each comma: 1,2.5,3 gives three values. An empty piece in the middle, as
    // in 1,,3, is an error and discards the values already read.
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view piece = rest.substr(0, comma);
        if (const auto v = parseNumber(piece)) {
            values.push_back(*v);
        } else {
            fail(std::string(key) + "=" + t->value + " is not a list of numbers");
            return {};
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return values;
}

void Attributes::fail(const std::string& what) const {
    // Keeps the first error, since later ones on the same line may only follow from it.
    if (error_.empty()) {
        error_ = "line " + std::to_string(line_.number) + ": " + what;
    }
}

} // namespace spr::report
