// Reader and lookup of the interface dictionary.
#include "core/dictionary.h"

#include "core/cp1251.h"
#include "core/file_io.h"

namespace spr {
namespace {

char32_t foldChar(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c + 0x20;
    }
    if (c >= 0x0410 && c <= 0x042F) { // А..Я
        return c + 0x20;
    }
    if (c >= 0x0400 && c <= 0x040F) { // Ѐ..Џ, Ё among them
        return c + 0x50;
    }
    if (c == 0x0490) { // Ґ, the one capital of the code page outside those ranges
        return 0x0491;
    }
    return c;
}

// Copy(s, start, count) on bytes, start counted from 1; out-of-range parts are empty.
std::string_view copyFrom(std::string_view s, long start, long count) {
    // The upper bound on start also keeps substr below from throwing; a count that runs past the
    // end is cut by substr itself.
    if (count <= 0 || start > static_cast<long>(s.size())) {
        return {};
    }
    if (start < 1) {
        // The positions before the first byte use up part of the count: start 0 with count 5
        // becomes start 1 with count 4.
        count += start - 1;
        start = 1;
        if (count <= 0) {
            return {};
        }
    }
    return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

} // namespace

std::string foldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        appendUtf8(out, foldChar(decodeUtf8(utf8, pos)));
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const auto hit = text.find(from, pos);
        // An empty pattern would be found at pos again and again without moving on, so it returns
        // the text unchanged.
        if (hit == std::string_view::npos || from.empty()) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // The search goes on behind the match in the source text, so a replacement that contains
        // the pattern is not replaced again.
        pos = hit + from.size();
    }
}

void Dictionary::load(const std::string& path) {
    // Released before the read, so that a failed read leaves no entries of an earlier dictionary
    // behind.
    release();
    std::string bytes;
    if (!readWholeFile(path, bytes).ok()) {
        return;
    }
    loadFromBytes(bytes);
}

void Dictionary::loadFromBytes(std::string_view bytes) {
    release();
    loaded_ = true;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // One line: up to the next CR, with every LF removed; the position moves past the CR.
        const auto cr = bytes.find('\r', pos);
        const auto end = cr == std::string_view::npos ? bytes.size() : cr;
        std::string line;
        line.reserve(end - pos);
        for (std::size_t i = pos; i < end; ++i) {
            if (bytes[i] != '\n') {
                line.push_back(bytes[i]);
            }
        }
        pos = cr == std::string_view::npos ? bytes.size() : cr + 1;

        const long n = static_cast<long>(line.size());
        // A line has the form "key"="value" and p is the 1-based place of the key's closing quote,
        // 0 when there is no separator. For "ab"="cd", n is 9 and p is 4: the key is 2 bytes from
        // place 2, the value 2 bytes from place 7.
        const auto sep = line.find("\"=\"");
        const long p = sep == std::string::npos ? 0 : static_cast<long>(sep) + 1;
        std::string key = cp1251ToUtf8(copyFrom(line, 2, p - 2));
        std::string value = cp1251ToUtf8(copyFrom(line, p + 3, n - p - 3));
        // Must come before the push_back calls, since keys_.size() is the index this entry is
        // about to get. try_emplace keeps the existing entry, so of keys that differ only in case
        // the first in the file wins; later ones remain in the lists only.
        firstByFoldedKey_.try_emplace(foldCase(key), keys_.size());
        keys_.push_back(std::move(key));
        values_.push_back(std::move(value));
    }
}

void Dictionary::release() {
    loaded_ = false;
    keys_.clear();
    values_.clear();
    firstByFoldedKey_.clear();
}

std::string Dictionary::translate(std::string_view utf8) const {
    std::string text = replaceAll(utf8, "\r\n", "||");
    if (loaded_) {
        // The lookup ignores case, but the value comes back as the file spells it; a text without
        // an entry passes through untranslated.
        const auto it = firstByFoldedKey_.find(foldCase(text));
        if (it != firstByFoldedKey_.end()) {
            text = values_[it->second];
        }
    }
    return replaceAll(text, "||", "\r\n");
}

} // namespace spr
