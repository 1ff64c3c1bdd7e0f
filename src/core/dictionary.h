// The interface dictionary: replaces the module's Russian texts at run time from "spring.dic".
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace spr {

class Dictionary {
public:
    // Reads the file (code page 1251, CR line ends, every LF dropped). A missing or unreadable file
    // leaves the dictionary not loaded, which turns translation off without a message.
    void load(const std::string& path);
    // Parses dictionary bytes as they would come from a file.
    void loadFromBytes(std::string_view bytes);
    void release();

    // CR LF becomes "||" for the lookup; the value (or the text itself) gets CR LF back for "||".
    std::string translate(std::string_view utf8) const;

    bool loaded() const { return loaded_; }
    const std::vector<std::string>& keys() const { return keys_; }
    const std::vector<std::string>& values() const { return values_; }

private:
    bool loaded_ = false;
    std::vector<std::string> keys_;   // UTF-8, file order
    std::vector<std::string> values_; // UTF-8, file order
    std::unordered_map<std::string, std::size_t> firstByFoldedKey_;
};

// Letter case folded for Latin and Cyrillic letters (Ё/ё included); other characters unchanged.
std::string foldCase(std::string_view utf8);

// Replaces every occurrence of `from` in `text` by `to`.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

} // namespace spr
