// The spring command: batch calculations and file conversions on the module's engine.
#include "cli_support.h"

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Disc-spring calculations, drawings and files on the command line", "spring"};
    app.require_subcommand(1);
    for (const auto& registration : spr::cli::registrations()) {
        registration(app);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    } catch (const spr::cli::CommandError& e) {
        std::cerr << "spring: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "spring: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
