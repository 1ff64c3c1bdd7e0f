// spring translate: texts through the interface dictionary.
#include "cli_support.h"

#include <iostream>

namespace spr::cli {
namespace {

const Registrar registrar([](CLI::App& app) {
    auto* cmd = app.add_subcommand("translate", "Print the dictionary translation of each text");
    static std::string dictFile;
    static std::vector<std::string> texts;
    cmd->add_option("--dict", dictFile, "dictionary file (code page 1251, CR line ends)")->required();
    cmd->add_option("TEXT", texts, "texts to translate")->required();
    cmd->callback([] {
        // A missing dictionary is silent inside the module; on the command line it is a mistake.
        Dictionary dictionary;
        dictionary.loadFromBytes(readFile(dictFile));
        for (const auto& text : texts) {
            std::cout << dictionary.translate(text) << '\n';
        }
    });
});

} // namespace
} // namespace spr::cli
