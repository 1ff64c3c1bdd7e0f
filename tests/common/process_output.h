// A command run through the shell with its standard output captured, for tests that run a program of
// the build or read a file back through an outside tool (pdfinfo, pdftotext, python3, nm).
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace spr::test {

// `arg` as one word of a shell command line.
inline std::string shellQuote(const std::string& arg) {
    std::string q = "'";
    for (const char c : arg) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q.push_back(c);
        }
    }
    return q + "'";
}

struct CommandOutput {
    // The command's exit status; -1 when it could not be started or did not exit by itself.
    int status = -1;
    std::string out;
};

// Runs `command` with /bin/sh and reads everything it writes to standard output.
inline CommandOutput runCommand(const std::string& command) {
    CommandOutput result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.out.append(buffer, n);
    }
    const int raw = ::pclose(pipe);
    result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

} // namespace spr::test
