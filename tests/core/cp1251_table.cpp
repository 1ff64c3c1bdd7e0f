// Prints the engine's code page 1251 table for scripts/cp1251_crosscheck.py: one line per byte,
// BYTE<TAB>the characters it decodes to<TAB>the bytes those characters encode back to, all in hex.
#include "core/cp1251.h"

#include <cstdio>
#include <string>

int main() {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = spr::cp1251ToUtf8(byte);
        std::printf("%02X\t", b);
        for (std::size_t pos = 0; pos < utf8.size();) {
            const char* separator = pos == 0 ? "" : " ";
            const char32_t c = spr::decodeUtf8(utf8, pos);
            std::printf("%s%04X", separator, static_cast<unsigned>(c));
        }
        std::printf("\t");
        for (const char c : spr::utf8ToCp1251(utf8)) {
            std::printf("%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        }
        std::printf("\n");
    }
    return 0;
}
