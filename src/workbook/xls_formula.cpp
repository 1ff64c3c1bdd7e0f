// Formula rendering: the tokens are stored in reverse Polish order, so a stack of texts rebuilds the
// formula; parentheses are tokens of their own, which keeps the text as the user typed it.
#include "workbook/xls_formula.h"

#include "core/cp1251.h"
#include "core/number_text.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace spr::xls {
namespace {

struct Function {
    std::uint16_t index;
    const char* name;
    std::int8_t fixedArgs; // -1: the count is stored with each call
};

// Built-in functions by their stored number; the fixed argument counts matter for calls stored
// without a count.
constexpr Function kFunctions[] = {
    {0, "COUNT", -1},        {1, "IF", -1},         {2, "ISNA", 1},
    {3, "ISERROR", 1},       {4, "SUM", -1},        {5, "AVERAGE", -1},
    {6, "MIN", -1},          {7, "MAX", -1},        {8, "ROW", -1},
    {9, "COLUMN", -1},       {10, "NA", 0},         {11, "NPV", -1},
    {12, "STDEV", -1},       {13, "DOLLAR", -1},    {14, "FIXED", -1},
    {15, "SIN", 1},          {16, "COS", 1},        {17, "TAN", 1},
    {18, "ATAN", 1},         {19, "PI", 0},         {20, "SQRT", 1},
    {21, "EXP", 1},          {22, "LN", 1},         {23, "LOG10", 1},
    {24, "ABS", 1},          {25, "INT", 1},        {26, "SIGN", 1},
    {27, "ROUND", 2},        {28, "LOOKUP", -1},    {29, "INDEX", -1},
    {30, "REPT", 2},         {31, "MID", 3},        {32, "LEN", 1},
    {33, "VALUE", 1},        {34, "TRUE", 0},       {35, "FALSE", 0},
    {36, "AND", -1},         {37, "OR", -1},        {38, "NOT", 1},
    {39, "MOD", 2},          {46, "VAR", -1},       {48, "TEXT", 2},
    {63, "RAND", 0},         {64, "MATCH", -1},     {65, "DATE", 3},
    {66, "TIME", 3},         {67, "DAY", 1},        {68, "MONTH", 1},
    {69, "YEAR", 1},         {74, "NOW", 0},        {76, "ROWS", 1},
    {77, "COLUMNS", 1},      {78, "OFFSET", -1},    {82, "SEARCH", -1},
    {97, "ATAN2", 2},        {98, "ASIN", 1},       {99, "ACOS", 1},
    {100, "CHOOSE", -1},     {101, "HLOOKUP", -1},  {102, "VLOOKUP", -1},
    {109, "LOG", -1},        {111, "CHAR", 1},      {112, "LOWER", 1},
    {113, "UPPER", 1},       {115, "LEFT", -1},     {116, "RIGHT", -1},
    {117, "EXACT", 2},       {118, "TRIM", 1},      {119, "REPLACE", 4},
    {120, "SUBSTITUTE", -1}, {121, "CODE", 1},      {124, "FIND", -1},
    {126, "ISERR", 1},       {127, "ISTEXT", 1},    {128, "ISNUMBER", 1},
    {129, "ISBLANK", 1},     {130, "T", 1},         {131, "N", 1},
    {162, "CLEAN", 1},       {169, "COUNTA", -1},   {183, "PRODUCT", -1},
    {184, "FACT", 1},        {190, "ISNONTEXT", 1}, {197, "TRUNC", -1},
    {198, "ISLOGICAL", 1},   {212, "ROUNDUP", 2},   {213, "ROUNDDOWN", 2},
    {216, "RANK", -1},       {221, "TODAY", 0},     {227, "MEDIAN", -1},
    {228, "SUMPRODUCT", -1}, {229, "SINH", 1},      {230, "COSH", 1},
    {231, "TANH", 1},        {279, "EVEN", 1},      {285, "FLOOR", 2},
    {288, "CEILING", 2},     {298, "ODD", 1},       {321, "SUMSQ", -1},
    {325, "LARGE", 2},       {326, "SMALL", 2},     {336, "CONCATENATE", -1},
    {337, "POWER", 2},       {342, "RADIANS", 1},   {343, "DEGREES", 1},
    {344, "SUBTOTAL", -1},   {345, "SUMIF", -1},    {346, "COUNTIF", 2},
    {347, "COUNTBLANK", 1},  {362, "MAXA", -1},     {363, "MINA", -1},
};

const Function* findFunction(std::uint16_t index) {
    const auto* end = std::end(kFunctions);
    const auto* it = std::lower_bound(std::begin(kFunctions), end, index,
                                      [](const Function& f, std::uint16_t i) { return f.index < i; });
    return it != end && it->index == index ? it : nullptr;
}

// Longer texts cannot come from a real workbook (its formulas are at most 8192 characters); the
// limit also keeps a hostile token list from building huge strings.
constexpr std::size_t kMaxText = 8192;

struct Unreadable {
    std::string why;
};

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::string hexByte(std::uint8_t b) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[b >> 4] + digits[b & 0xF];
}

std::string cellText(int row, int col, bool rowRel, bool colRel) {
    std::string s;
    if (!colRel) {
        s.push_back('$');
    }
    s += columnLetters(col);
    if (!rowRel) {
        s.push_back('$');
    }
    s += std::to_string(row + 1);
    return s;
}

std::string sheetPrefix(const FormulaNames& names, std::uint16_t ixti) {
    if (ixti >= names.externSheets.size()) {
        throw Unreadable{"sheet reference " + std::to_string(ixti) + " not in the workbook"};
    }
    const auto& range = names.externSheets[ixti];
    const int count = static_cast<int>(names.sheetNames.size());
    if (!range.internal || range.first < 0 || range.first >= count || range.last < range.first ||
        range.last >= count) {
        throw Unreadable{"reference to another workbook"};
    }
    auto quoted = [](const std::string& name) {
        const bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9') &&
                           std::all_of(name.begin(), name.end(), [](char c) {
                               const auto u = static_cast<unsigned char>(c);
                               return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
                                      (u >= 'a' && u <= 'z') || u == '_';
                           });
        if (plain) {
            return name;
        }
        std::string q = "'";
        for (const char c : name) {
            q.push_back(c);
            if (c == '\'') {
                q.push_back('\'');
            }
        }
        return q + "'";
    };
    std::string s = names.sheetNames[static_cast<std::size_t>(range.first)];
    if (range.last != range.first) {
        s += ":" + names.sheetNames[static_cast<std::size_t>(range.last)];
    }
    return quoted(s) + "!";
}

class Renderer {
public:
    Renderer(std::span<const std::uint8_t> tokens, int row, int column, const FormulaNames& names)
        : t_(tokens), row_(row), col_(column), names_(names) {}

    std::string run() {
        while (pos_ < t_.size()) {
            step();
        }
        if (stack_.size() != 1) {
            throw Unreadable{"the token list does not add up to one expression"};
        }
        return "=" + stack_.back();
    }

private:
    const std::uint8_t* need(std::size_t n) {
        if (t_.size() - pos_ < n) {
            throw Unreadable{"the token list ends inside a token"};
        }
        const std::uint8_t* p = t_.data() + pos_;
        pos_ += n;
        return p;
    }

    std::string pop() {
        if (stack_.empty()) {
            throw Unreadable{"an operator lacks its operand"};
        }
        std::string s = std::move(stack_.back());
        stack_.pop_back();
        return s;
    }

    void push(std::string s) {
        if (s.size() > kMaxText) {
            throw Unreadable{"the formula text is too long"};
        }
        stack_.push_back(std::move(s));
    }

    void binary(const char* op) {
        std::string b = pop();
        std::string a = pop();
        a += op;
        a += b;
        push(std::move(a));
    }

    void call(const std::string& name, std::size_t argc) {
        if (argc > stack_.size()) {
            throw Unreadable{"function " + name + " lacks its arguments"};
        }
        std::string s = name + "(";
        for (std::size_t i = stack_.size() - argc; i < stack_.size(); ++i) {
            if (i != stack_.size() - argc) {
                s += ";";
            }
            s += stack_[i];
        }
        stack_.resize(stack_.size() - argc);
        push(s + ")");
    }

    // Row and column of a reference token; relative parts of shared formulas are offsets.
    std::string reference(const std::uint8_t* rowField, const std::uint8_t* colField, bool offsets) {
        const std::uint16_t rawRow = le16(rowField);
        const std::uint16_t rawCol = le16(colField);
        const bool rowRel = (rawCol & 0x8000) != 0;
        const bool colRel = (rawCol & 0x4000) != 0;
        int r = rawRow;
        int c = rawCol & 0x3FFF;
        if (offsets && rowRel) {
            r = (row_ + static_cast<std::int16_t>(rawRow)) & 0xFFFF;
        }
        if (offsets && colRel) {
            c = (col_ + static_cast<std::int8_t>(rawCol & 0xFF)) & 0xFF;
        }
        return cellText(r, c, rowRel, colRel);
    }

    void step() {
        const std::uint8_t tok = *need(1);
        switch (tok) {
        case 0x03:
            return binary("+");
        case 0x04:
            return binary("-");
        case 0x05:
            return binary("*");
        case 0x06:
            return binary("/");
        case 0x07:
            return binary("^");
        case 0x08:
            return binary("&");
        case 0x09:
            return binary("<");
        case 0x0A:
            return binary("<=");
        case 0x0B:
            return binary("=");
        case 0x0C:
            return binary(">=");
        case 0x0D:
            return binary(">");
        case 0x0E:
            return binary("<>");
        case 0x0F:
            return binary(" ");
        case 0x10:
            return binary(";");
        case 0x11:
            return binary(":");
        case 0x12:
            return push("+" + pop());
        case 0x13:
            return push("-" + pop());
        case 0x14:
            return push(pop() + "%");
        case 0x15:
            return push("(" + pop() + ")");
        case 0x16:
            return push("");
        case 0x17: {
            const std::uint8_t cch = *need(1);
            const bool wide = (*need(1) & 1) != 0;
            const std::uint8_t* chars = need(wide ? 2U * cch : cch);
            std::string raw;
            appendChars(raw, chars, cch, wide);
            std::string s = "\"";
            for (const char c : raw) {
                s.push_back(c);
                if (c == '"') {
                    s.push_back('"');
                }
            }
            return push(s + "\"");
        }
        case 0x19:
            return attribute();
        case 0x1C:
            return push(errorText(*need(1)));
        case 0x1D:
            return push(*need(1) != 0 ? "TRUE" : "FALSE");
        case 0x1E:
            return push(std::to_string(le16(need(2))));
        case 0x1F: {
            double v = 0.0;
            std::memcpy(&v, need(8), 8);
            return push(formatGeneral(v));
        }
        default:
            break;
        }
        if (tok < 0x20 || tok >= 0x80) {
            throw Unreadable{"token " + hexByte(tok)};
        }
        operand(tok);
    }

    void attribute() {
        const std::uint8_t* p = need(3);
        const std::uint8_t kind = p[0];
        if ((kind & 0x04) != 0) {
            need(2U * (le16(p + 1) + 1U)); // the jump table of CHOOSE
        }
        if ((kind & 0x10) != 0) {
            call("SUM", 1);
        }
    }

    void operand(std::uint8_t tok) {
        switch (0x20 | (tok & 0x1F)) {
        case 0x21: {
            const std::uint16_t index = le16(need(2));
            const Function* f = findFunction(index);
            if (f == nullptr || f->fixedArgs < 0) {
                throw Unreadable{"function number " + std::to_string(index)};
            }
            return call(f->name, static_cast<std::size_t>(f->fixedArgs));
        }
        case 0x22: {
            const std::uint8_t* p = need(3);
            const std::size_t argc = p[0] & 0x7FU;
            const std::uint16_t index = le16(p + 1) & 0x7FFF;
            const Function* f = findFunction(index);
            if (f == nullptr) {
                throw Unreadable{"function number " + std::to_string(index)};
            }
            return call(f->name, argc);
        }
        case 0x23: {
            const std::uint16_t index = le16(need(4));
            if (index == 0 || index > names_.definedNames.size()) {
                throw Unreadable{"defined name " + std::to_string(index)};
            }
            return push(names_.definedNames[index - 1U]);
        }
        case 0x24: {
            const std::uint8_t* p = need(4);
            return push(reference(p, p + 2, false));
        }
        case 0x25: {
            const std::uint8_t* p = need(8);
            return push(reference(p, p + 4, false) + ":" + reference(p + 2, p + 6, false));
        }
        case 0x26:
        case 0x27:
        case 0x28:
            need(6);
            return; // the reference the following tokens compute is what shows
        case 0x29:
        case 0x2E:
        case 0x2F:
            need(2);
            return;
        case 0x2A:
            need(4);
            return push("#REF!");
        case 0x2B:
            need(8);
            return push("#REF!");
        case 0x2C: {
            const std::uint8_t* p = need(4);
            return push(reference(p, p + 2, true));
        }
        case 0x2D: {
            const std::uint8_t* p = need(8);
            return push(reference(p, p + 4, true) + ":" + reference(p + 2, p + 6, true));
        }
        case 0x3A: {
            const std::uint8_t* p = need(6);
            return push(sheetPrefix(names_, le16(p)) + reference(p + 2, p + 4, false));
        }
        case 0x3B: {
            const std::uint8_t* p = need(10);
            return push(sheetPrefix(names_, le16(p)) + reference(p + 2, p + 6, false) + ":" +
                        reference(p + 4, p + 8, false));
        }
        case 0x3C:
            need(6);
            return push("#REF!");
        case 0x3D:
            need(10);
            return push("#REF!");
        default:
            throw Unreadable{"token " + hexByte(tok)};
        }
    }

    std::span<const std::uint8_t> t_;
    std::size_t pos_ = 0;
    int row_;
    int col_;
    const FormulaNames& names_;
    std::vector<std::string> stack_;
};

} // namespace

std::string renderFormula(std::span<const std::uint8_t> tokens, int row, int column,
                          const FormulaNames& names) {
    try {
        return Renderer(tokens, row, column, names).run();
    } catch (const Unreadable& u) {
        return unreadableFormula(u.why);
    }
}

std::string unreadableFormula(std::string_view why) {
    return "<formula not readable: " + std::string(why) + ">";
}

std::string columnLetters(int column) {
    std::string s;
    int c = column + 1;
    while (c > 0) {
        const int rem = (c - 1) % 26;
        s.insert(s.begin(), static_cast<char>('A' + rem));
        c = (c - 1) / 26;
    }
    return s;
}

std::string errorText(std::uint8_t code) {
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    default:
        return "#ERR" + std::to_string(code) + "!";
    }
}

void appendChars(std::string& out, const std::uint8_t* data, std::size_t count, bool wide) {
    if (!wide) {
        for (std::size_t i = 0; i < count; ++i) {
            if (data[i] < 0x80) {
                out.push_back(static_cast<char>(data[i]));
            } else {
                appendUtf8(out, data[i]);
            }
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        char32_t u = le16(data + 2 * i);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < count) {
            const char32_t low = le16(data + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (u >= 0xD800 && u < 0xE000) {
            u = 0xFFFD;
        }
        appendUtf8(out, u);
    }
}

} // namespace spr::xls
