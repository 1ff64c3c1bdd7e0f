// Registration table and file helpers of the spring command.
#include "cli_support.h"

#include "core/file_io.h"
#include "core/paths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <random>
#include <system_error>

namespace spr::cli {
namespace {
// The vector is a function-local static, constructed on the first call, so a Registrar that is
// itself a static in another source file can add to it during start-up. A namespace-scope vector
// might not be constructed yet at that moment.
std::vector<Registration>& table() {
    static std::vector<Registration> t;
    return t;
}
} // namespace

// Entries stand in the order the Registrars ran; between source files the language does not fix
// that order, so a registration must not rely on an earlier one.
Registrar::Registrar(Registration registration) {
    table().push_back(std::move(registration));
}
const std::vector<Registration>& registrations() {
    return table();
}

std::string readFile(const std::string& path) {
    std::error_code ec;
    // If the query itself fails, for instance on a path that does not exist, is_directory gives
    // false and the read below reports the problem.
    if (std::filesystem::is_directory(path, ec)) {
        throw CommandError("file '" + path + "': is a directory");
    }
    std::string bytes;
    if (const FileResult result = readWholeFile(path, bytes); !result.ok()) {
        throw CommandError(result.error);
    }
    return bytes;
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    if (const FileResult result = replaceFile(path, bytes); !result.ok()) {
        throw CommandError(result.error);
    }
}

nlohmann::json readJsonFile(const std::string& path) {
    std::string text;
    if (path == "-") {
        // Standard input has the bound of every file the command reads.
        char buf[16384];
        // A last block shorter than the buffer makes read fail, yet gcount still holds its size,
        // so the second test keeps those bytes. With 20000 bytes the rounds bring 16384, then
        // 3616, then 0, which ends the loop. The limit is tested after each append, so the text
        // exceeds it by at most one buffer before the throw.
        while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
            text.append(buf, static_cast<std::size_t>(std::cin.gcount()));
            if (text.size() > kMaxFileBytes) {
                throw CommandError("standard input: more than the " + std::to_string(kMaxFileBytes) +
                                   " bytes a state may have");
            }
        }
    } else {
        text = readFile(path);
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw CommandError("file '" + (path == "-" ? std::string("standard input") : path) +
                           "': not valid JSON: " + e.what());
    }
}

void addOutOption(CLI::App& command, std::string& out, const std::string& what) {
    command.add_option("--out", out, what + " ('-' for standard output)")->required();
}

void writeOutput(const std::string& out, std::string_view bytes) {
    if (out != "-") {
        writeFileAtomically(out, bytes);
        return;
    }
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may meet their error only when they are flushed, so the stream is tested
    // after this.
    std::cout.flush();
    if (!std::cout) {
        throw CommandError("standard output: the write failed");
    }
}

void writeOutputs(const std::vector<std::pair<std::string, std::string_view>>& outputs) {
    std::vector<std::pair<std::string, std::string_view>> files;
    for (const auto& output : outputs) {
        if (!output.first.empty() && output.first != "-") {
            // This copies the name and the view, not the bytes: the caller's buffers must live
            // until the function returns.
            files.push_back(output);
        }
    }
    if (const FileResult result = replaceFiles(files); !result.ok()) {
        throw CommandError(result.error);
    }
    // A failed replacement has thrown by now, so in that case nothing reaches standard output.
    for (const auto& [out, bytes] : outputs) {
        if (out == "-") {
            writeOutput(out, bytes);
        }
    }
}

namespace {

// A directory of this run's own under the system's temporary directory.
std::filesystem::path newTemporaryDirectory() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
#ifdef _WIN32
    // No mkdtemp there: a name tried until create_directory makes it new.
    std::random_device random;
    // create_directory returns false without an error when the name is already taken, and the loop
    // tries another one. A real error sets ec and ends the loop at once, as does a failed lookup
    // of the base directory.
    for (int attempt = 0; !ec && attempt < 100; ++attempt) {
        const fs::path dir = base / ("spring_out_" + std::to_string(random()));
        if (fs::create_directory(dir, ec)) {
            return dir;
        }
    }
    throw CommandError("no temporary directory for the output");
#else
    // Named after this process, so that the next run removes what a killed one left.
    if (ec) {
        throw CommandError("no temporary directory for the output: " + ec.message());
    }
    std::string made;
    if (const FileResult result = makeRunDirectory(spr::pathText(base), "spring_out_", made); !result.ok()) {
        throw CommandError("no temporary directory for the output: " + result.error);
    }
    return made;
#endif
}

} // namespace

// The extension is appended as it is and must bring its own dot: ".svg" gives "out.svg". The
// writer has to have its file complete and closed when it returns, because the file is read back
// immediately.
std::string bytesThrough(const std::string& extension,
                         const std::function<void(const std::string& path)>& write) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = newTemporaryDirectory();
    const std::string path = spr::pathText(dir / ("out" + extension));
    std::string bytes;
    try {
        write(path);
        bytes = readFile(path);
    } catch (...) {
        // The overload taking ec does not throw file system errors, so a failed clean-up cannot
        // displace the exception being rethrown.
        fs::remove_all(dir, ec);
        throw;
    }
    fs::remove_all(dir, ec);
    return bytes;
}

void writeOutputThrough(const std::string& out, const std::string& extension,
                        const std::function<void(const std::string& path)>& write) {
    if (out != "-") {
        // With a real file name the writer works on the target directly; the staging of
        // writeFileAtomically is not involved.
        write(out);
        return;
    }
    writeOutput("-", bytesThrough(extension, write));
}

void addDictOption(CLI::App& command, std::string& dict) {
    command.add_option("--dict", dict,
                       "interface dictionary (code page 1251); else spring.dic beside the command, if any");
}

void loadDictionary(LoadedData& data, const std::string& dict) {
    if (dict.empty()) {
        // A missing dictionary is silent inside the module: the texts stay as they are.
        data.dictionary.load(libraryPath(data.libraryDir, "spring.dic"));
        return;
    }
    data.dictionary.loadFromBytes(readFile(dict));
}

LoadedData commandData() {
    LoadedData data;
    // Must be set before loadDictionary runs, which builds the default dictionary path from it.
    data.libraryDir = moduleDirectory();
    return data;
}

void loadStateArgument(SpringDesign& design, const std::string& path) {
    // Resetting first keeps values of an earlier state out of the members the JSON does not name.
    design = SpringDesign{};
    if (!path.empty()) {
        const auto json = readJsonFile(path);
        applyStateJson(design, json, path == "-" ? std::string("standard input") : path);
    }
}

std::optional<double> finiteNumberOption(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale and takes neither leading blanks nor a plus sign, so " 1" and
    // "+1" are refused. "1e999" is out of range and comes back as an error in ec, while "0.6abc"
    // stops with ptr short of end.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

void printJson(const nlohmann::json& json) {
    // The replace handler matters: by default dump throws on text that is not valid UTF-8.
    std::cout << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

namespace {
constexpr std::size_t kOutputPiece = std::size_t{1} << 16;
} // namespace

OutputPieces::OutputPieces() {
    // Room for 65536 + 4096 = 69632 characters: a text just under the threshold can take one more
    // piece of up to 4096 without reallocating.
    text_.reserve(kOutputPiece + 4096);
}

void OutputPieces::written() {
    if (text_.size() >= kOutputPiece) {
        // No test is needed here, since a failed stream stays failed until finish checks it.
        // Clearing keeps the same string object, so a reference obtained from text() remains
        // usable between pieces.
        std::cout.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }
}

void OutputPieces::finish(const std::string& what) {
    std::cout.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
    std::cout.flush();
    if (!std::cout) {
        throw CommandError(what + " could not be written to standard output");
    }
}

// An empty text counts as plain and gives two quotes. Bytes from 0x7F up, and so all non-ASCII
// UTF-8, take the library's path.
void appendJsonString(std::string& out, std::string_view text) {
    // Plain ASCII goes out as it stands; anything that may need escaping or replacing is left to
    // the JSON library, so the text is the one a dump gives.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// With indent 2, an object holding one member gets that member at 4 spaces and its closing brace
// at 2. The first line gets no indent because it continues the line the caller has begun with the
// member's name.
void appendJsonIndented(std::string& out, const nlohmann::json& json, int indent) {
    const std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string lineBreak = "\n" + std::string(static_cast<std::size_t>(indent), ' ');
    // A line break inside a JSON string is escaped, so every raw one starts a line of the layout.
    for (const char c : text) {
        if (c == '\n') {
            out += lineBreak;
        } else {
            out.push_back(c);
        }
    }
}

} // namespace spr::cli
