// spring tlv, statefile and report-vars: the source-data file, the state file and the report variables.
#include "cli_support.h"
#include "report/report_variables.h"
#include "report/source_data_file.h"
#include "report/state_file.h"

#include <filesystem>
#include <iostream>

namespace spr::cli {
namespace {

using nlohmann::json;

// Moves a spring's state between JSON and two file formats, and lists its report variables. The
// write commands load the state, ask whether the format refuses it, and only then produce the
// text. The read commands load a base state first, put the file's contents onto it and print the
// combined state. Load results and refusals become CommandError before anything is printed or
// written, so a failed command gives no partial output.
void check(const FileResult& result) {
    if (!result.ok()) {
        throw CommandError(result.error);
    }
}

// The keys are fixed names that readers of the output depend on, so their uneven spelling has to
// stay. Fields that are optional in the form are left out when unset, not written as null.
json formToJson(const SourceDataForm& f) {
    json out = json::object();
    out["Class_of_spr"] = f.classText;
    out["type_of_performances_of_spr"] = f.executionTypeText;
    out["Me_Ac_fab_spr"] = f.accuracyText;
    out["cmb_External_diam"] = f.outerDiameterText;
    out["cmb_Internal_diam"] = f.innerDiameterText;
    out["Cmb_sxema"] = f.schemeIndex;
    out["Image"] = f.schemePicture;
    if (f.paceValue) {
        out["Pace_spr"] = *f.paceValue;
    }
    // Exactly one of two shapes is written: "append" with a text to add to the list, or "select"
    // with the index of an entry. A reader can tell them apart by the inner key.
    if (f.materialToAppend) {
        out["Material"] = {{"append", *f.materialToAppend}};
    } else {
        out["Material"] = {{"select", f.materialIndex}};
    }
    // Writes the key only when there is a value; an empty string that is set still counts as one
    // and is written.
    auto text = [&](const char* name, const std::optional<std::string>& value) {
        if (value) {
            out[name] = *value;
        }
    };
    text("Power_p_compressions", f.preloadForceText);
    text("Power_r_compressions", f.workingForceText);
    text("Working_move_spr1", f.workingTravelText);
    text("Max_move_spr1", f.maxTravelText);
    // The three lists and the name of the visible one come together or not at all.
    if (f.ratios) {
        out["Value_preliminary_deform"] = f.ratios->preliminary;
        out["Value_working_deform1"] = f.ratios->working1;
        out["Value_working_deform2"] = f.ratios->working2;
        // Names the visible list by its key in this same object: 1 points to the first working
        // list, any other value to the second.
        out["visibleWorkingList"] =
            f.ratios->visibleWorking == 1 ? "Value_working_deform1" : "Value_working_deform2";
    }
    return out;
}

// The readers treat a missing file as a cancelled dialog; a command asked for a file says so.
void requireFile(const std::string& path) {
    // With an error code the call does not throw; a path that cannot be examined returns false and
    // is reported like a missing file.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        throw CommandError("file '" + path + "': does not exist");
    }
}

const Registrar registrar([](CLI::App& app) {
    auto* tlv = app.add_subcommand("tlv", "The source-data file (.tlv)");
    // Exactly one of write and read has to be named, so "spring tlv" alone is a usage error.
    tlv->require_subcommand(1);

    auto* tlvWrite = tlv->add_subcommand("write", "Write the source-data file of a state");
    // Static for the parser, which stores into them after this function has ended. Each command
    // has its own set, so no value leaks from one to another.
    static std::string tlvState, tlvOut;
    tlvWrite->add_option("--state", tlvState, "state JSON ('-' for standard input)")->required();
    addOutOption(*tlvWrite, tlvOut, "source-data file to write");
    tlvWrite->callback([] {
        SpringDesign design;
        loadStateArgument(design, tlvState);
        // Asked before writeOutput is called, so a refused state leaves an existing file of that
        // name as it was. The output name is passed along because the refusal may depend on it or
        // quote it.
        if (auto refused = refusedSourceDataFile(design, outputName(tlvOut))) {
            throw CommandError(*refused);
        }
        writeOutput(tlvOut, sourceDataFileText(design));
    });

    auto* tlvRead = tlv->add_subcommand("read", "Load a source-data file into a calculation form");
    static std::string readFileName, readForm, readState;
    tlvRead->add_option("FILE", readFileName, "source-data file")->required();
    tlvRead->add_option("--form", readForm, "the form that loads it")
        ->required()
        ->check(CLI::IsMember({"design", "verify"}));
    // Optional here, unlike in the write command, since the file itself brings data; when it is
    // left out, loadStateArgument receives an empty text.
    tlvRead->add_option("--state", readState, "state JSON the file is loaded onto");
    tlvRead->callback([] {
        SpringDesign design;
        loadStateArgument(design, readState);
        // The parser admits only "design" and "verify", so anything but "design" means the verify
        // form. The design has to hold the base state before the loader runs.
        const SourceDataLoad load = readForm == "design" ? loadSourceDataDesign(design, readFileName)
                                                         : loadSourceDataVerify(design, readFileName);
        // Must precede the printing, or a failed load would be shown as a state and form that were
        // only partly filled.
        check(load.result);
        printJson(json{{"state", stateToJson(design)}, {"form", formToJson(load.form)}});
    });

    auto* statefile = app.add_subcommand("statefile", "The state file of the last accepted spring");
    statefile->require_subcommand(1);

    auto* stWrite = statefile->add_subcommand("write", "Write the state file of a state");
    static std::string stState, stOut;
    stWrite->add_option("--state", stState, "state JSON ('-' for standard input)")->required();
    addOutOption(*stWrite, stOut, "state file to write");
    stWrite->callback([] {
        SpringDesign design;
        loadStateArgument(design, stState);
        if (auto refused = refusedStateFile(design, outputName(stOut))) {
            throw CommandError(*refused);
        }
        writeOutput(stOut, stateFileText(design));
    });

    auto* stRead = statefile->add_subcommand("read", "Read a state file and print the state");
    static std::string stFile, stReadState, stDict;
    stRead->add_option("FILE", stFile, "state file")->required();
    addDictOption(*stRead, stDict);
    stRead->add_option("--state", stReadState, "state JSON the file is read onto");
    stRead->callback([] {
        SpringDesign design;
        loadStateArgument(design, stReadState);
        LoadedData data = commandData();
        loadDictionary(data, stDict);
        requireFile(stFile);
        // The dictionary is handed to the reader, so it has to be loaded before this call. The
        // design already carries the state from --state, and the file is read on top of it.
        check(loadStateFile(design, data.dictionary, stFile).result);
        printJson(stateToJson(design));
    });

    auto* vars = app.add_subcommand("report-vars", "Print the report variables of a state");
    static std::string varsState, varsDict;
    addDictOption(*vars, varsDict);
    vars->add_option("--state", varsState, "state JSON ('-' for standard input)")->required();
    vars->callback([] {
        SpringDesign design;
        loadStateArgument(design, varsState);
        LoadedData data = commandData();
        loadDictionary(data, varsDict);
        // Tested before the first line is printed, so a script never receives half a list. All the
        // names concerned are gathered into one message, joined as "a, b".
        if (const auto names = nonFiniteReportVariables(design); !names.empty()) {
            std::string list;
            for (const auto name : names) {
                list += (list.empty() ? "" : ", ") + std::string(name);
            }
            throw CommandError("the state's numbers give report variables that are not finite: " + list);
        }
        for (const auto name : reportVariableNames(design)) {
            // One line per variable, name and value parted by a tab. A variable without a value
            // keeps its line with nothing after the tab, so the list of names stays complete.
            std::cout << name << '\t' << reportValue(design, data.dictionary, name).value_or(std::string())
                      << '\n';
        }
    });
});

} // namespace
} // namespace spr::cli
