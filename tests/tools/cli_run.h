// Runs the spring command in a child process and captures what it printed, for the CLI tests.
#pragma once

#include "process_output.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace spr::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string springBinary() {
    return std::string(SPR_RUNTIME_DIR) + "/spring";
}

// A copy of the command in `dir` with links to the libraries beside it, as an installed tree has
// them: the command finds its libraries through $ORIGIN only, never through the build tree.
inline std::string copyOfSpringIn(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    fs::copy_file(springBinary(), dir / "spring", fs::copy_options::overwrite_existing);
    for (const auto& entry : fs::directory_iterator(SPR_RUNTIME_DIR)) {
        if (entry.path().extension() == ".so" && !fs::exists(dir / entry.path().filename())) {
            fs::create_symlink(entry.path(), dir / entry.path().filename());
        }
    }
    return (dir / "spring").string();
}

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs `PROGRAM ARGS...` with standard input from `input` (empty for none).
inline RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input = {}) {
    namespace fs = std::filesystem;
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("spr_cli_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(dir);
    { std::ofstream(dir / "stdin", std::ios::binary) << input; }
    std::string cmd = shellQuote(program);
    for (const auto& a : args) {
        cmd += " " + shellQuote(a);
    }
    cmd += " <" + shellQuote((dir / "stdin").string()) + " >" + shellQuote((dir / "stdout").string()) +
           " 2>" + shellQuote((dir / "stderr").string());
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "stdout");
    r.err = slurp(dir / "stderr");
    fs::remove_all(dir);
    return r;
}

// Runs `spring ARGS...` from the build's runtime directory.
inline RunResult runSpring(const std::vector<std::string>& args, const std::string& input = {}) {
    return runProgram(springBinary(), args, input);
}

} // namespace spr::test
