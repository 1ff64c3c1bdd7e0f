// The spring command: batch calculations and file conversions on the module's engine.
#include "cli_support.h"

#include <iostream>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// CLI11 reports a word it has no subcommand for as an unexpected argument; the command says
// "unknown command" instead, for the command and for each of its groups (record, tlv, ...).
const CLI::App* unknownCommand(const CLI::App& app, int argc, char** argv, std::string& word) {
    const CLI::App* here = &app;
    for (int i = 1; i < argc && here->get_require_subcommand_min() > 0; ++i) {
        const std::string_view arg = argv[i];
        if (arg.empty() || arg.front() == '-') {
            return nullptr;
        }
        const CLI::App* next = nullptr;
        for (const CLI::App* sub : here->get_subcommands([](const CLI::App*) { return true; })) {
            if (sub->check_name(std::string(arg))) {
                next = sub;
            }
        }
        if (next == nullptr) {
            word = arg;
            return here;
        }
        here = next;
    }
    return nullptr;
}

std::string commandPath(const CLI::App* app) {
    std::string path;
    for (; app != nullptr; app = app->get_parent()) {
        path = path.empty() ? app->get_name() : app->get_name() + " " + path;
    }
    return path;
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Files written to standard output (--out -) and states read from standard input are bytes: the
    // text mode of the Windows runtime would put a CR before every LF and stop at a Ctrl+Z.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    namespace cli = spr::cli;
    CLI::App app{"Disc-spring calculations, drawings and files on the command line", "spring"};
    app.require_subcommand(1);
    // CLI11 takes "/name" for an option on Windows; there it is a path from the drive's root.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "spring " SPR_VERSION);
    for (const auto& registration : cli::registrations()) {
        registration(app);
    }
    std::string word;
    if (const CLI::App* group = unknownCommand(app, argc, argv, word)) {
        std::cerr << "spring: unknown command '" << word << "'; run '" << commandPath(group)
                  << " --help' for the commands\n";
        return cli::kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e); // --help, --help-all, --version
    } catch (const CLI::ParseError& e) {
        std::cerr << "spring: " << e.what() << "\nrun 'spring --help' for the usage\n";
        return cli::kExitUsage;
    } catch (const cli::UsageError& e) {
        std::cerr << "spring: " << e.what() << '\n';
        return cli::kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "spring: " << e.what() << '\n';
        return cli::kExitFailure;
    }
    return 0;
}
