// Registration table and file helpers of the spring command.
#include "cli_support.h"

#include "core/paths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

namespace spr::cli {
namespace {
std::vector<Registration>& table() {
    static std::vector<Registration> t;
    return t;
}
} // namespace

Registrar::Registrar(Registration registration) {
    table().push_back(std::move(registration));
}
const std::vector<Registration>& registrations() {
    return table();
}

std::string readFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        throw CommandError("file '" + path + "': does not exist");
    }
    if (std::filesystem::is_directory(path, ec)) {
        throw CommandError("file '" + path + "': is a directory");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw CommandError("file '" + path + "': cannot be opened for reading");
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw CommandError("file '" + path + "': read error");
    }
    return bytes;
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string tmp = path + ".tmp-write";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw CommandError("file '" + path + "': cannot be created");
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            throw CommandError("file '" + path + "': write error");
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        throw CommandError("file '" + path + "': cannot be replaced: " + ec.message());
    }
}

nlohmann::json readJsonFile(const std::string& path) {
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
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

void loadStateArgument(SpringDesign& design, const std::string& path) {
    design = SpringDesign{};
    if (!path.empty()) {
        const auto json = readJsonFile(path);
        applyStateJson(design, json, path == "-" ? std::string("standard input") : path);
    }
    // The module's files lie beside the program unless the state names another directory.
    if (design.libraryDir.empty()) {
        design.libraryDir = moduleDirectory();
    }
}

void printJson(const nlohmann::json& json) {
    std::cout << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

} // namespace spr::cli
