// spring record decode|encode: the 400-byte record file and the state JSON.
#include "cli_support.h"
#include "core/finite_members.h"

#include <span>

namespace spr::cli {
namespace {

// Converts in both directions between a record file and the state JSON. Decoding reads a record
// into an otherwise default design and prints that design. Encoding starts from a default design
// or a base record, lays the JSON over it and writes the resulting record bytes. Record files in
// both directions pass through one reader, so size and finiteness are checked before a design
// receives them.
spring_t readRecordFile(const std::string& path) {
    const std::string bytes = readFile(path);
    if (bytes.size() != kSpringRecordSize) {
        throw CommandError("file '" + path + "': a spring record has " + std::to_string(kSpringRecordSize) +
                           " bytes, this file has " + std::to_string(bytes.size()));
    }
    spring_t record{};
    // The fixed-extent span needs exactly this many bytes behind the pointer, which the size check
    // has established.
    copyRecordIn(record, std::span<const std::uint8_t, kSpringRecordSize>(
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), kSpringRecordSize));
    // A NaN or an infinity in the record's bytes would print as null and be written back as 0.
    if (const auto fields = nonFiniteRecordFields(record); !fields.empty()) {
        throw CommandError("file '" + path + "': offset " + std::to_string(fields.front().offset) + " (" +
                           fields.front().name + ") holds a number that is not finite");
    }
    return record;
}

const Registrar registrar([](CLI::App& app) {
    auto* record = app.add_subcommand("record", "The 400-byte spring record");
    record->require_subcommand(1);

    auto* decode = record->add_subcommand("decode", "Print the state JSON of a record file");
    // Static because the callback runs during parsing, after this registration lambda has
    // returned; a local would be gone by then.
    static std::string decodeFile;
    decode->add_option("FILE", decodeFile, "record file")->required();
    decode->callback([] {
        SpringDesign design;
        design.paramBlock = readRecordFile(decodeFile);
        printJson(stateToJson(design));
    });

    auto* encode = record->add_subcommand("encode", "Write a record file from a state JSON");
    static std::string stateFile, baseFile, outFile;
    encode->add_option("--state", stateFile, "state JSON ('-' for standard input)")->required();
    encode->add_option("--base", baseFile, "record whose bytes the JSON is applied onto");
    addOutOption(*encode, outFile, "record file to write");
    encode->callback([] {
        SpringDesign design;
        // The base must be in place before the JSON is applied: members the JSON omits then keep
        // the base's values, or the defaults without a base.
        if (!baseFile.empty()) {
            design.paramBlock = readRecordFile(baseFile);
        }
        const auto json = readJsonFile(stateFile);
        applyStateJson(design, json, stateFile == "-" ? std::string("standard input") : stateFile);
        const auto bytes = recordBytes(design.paramBlock);
        writeOutput(outFile, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    });
});

} // namespace
} // namespace spr::cli
