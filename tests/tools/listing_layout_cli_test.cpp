// Listings are written piece by piece as they are made; what comes out must still be exactly the
// layout of the command's other JSON (two-space indent, keys in order, UTF-8 kept), whatever the
// listing holds: several rows, none, texts that need escaping.
#include "cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace spr::test {
namespace {

using nlohmann::json;

const std::string kBook = std::string(SPR_SOURCE_DIR) + "/tests/tools/calc/listing_book.xls";

json listingState(double outerLimit) {
    return {{"outerDiameter", 40},
            {"innerDiameter", 20.4},
            {"thickness", 2},
            {"maxTravel", 0.9},
            {"springClass", 1},
            {"executionType", 1},
            {"elasticModulus", 213000},
            {"poissonRatio", 0.3},
            {"workingTravel", 5},
            {"calcKind", 1},
            {"workingForce", 1500},
            {"outerDiameterLimit", outerLimit},
            {"innerDiameterLimit", 20.4},
            {"materialName", "60С2А \"x\"\t"}};
}

TEST(CliListingLayout, PiecesMakeTheLayoutOfOneDump) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        json state;
        std::size_t rows;
    } cases[] = {
        {"two rows", {"list", "--state", "-", "--table", kBook}, listingState(40), 2},
        {"no row", {"list", "--state", "-", "--table", kBook}, listingState(60), 0},
        {"table", {"table", kBook}, json(), 0},
    };
    for (const auto& c : cases) {
        const RunResult r = runSpring(c.args, c.state.is_null() ? std::string() : c.state.dump());
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        // Parsed keeping the keys in the order written: the table documents its own order.
        const auto written = nlohmann::ordered_json::parse(r.out);
        EXPECT_EQ(r.out, written.dump(2, ' ', false, json::error_handler_t::replace) + "\n") << c.name;
        const json parsed = json::parse(r.out);
        if (parsed.contains("rows")) {
            EXPECT_EQ(parsed["rows"].size(), c.rows) << c.name;
            EXPECT_EQ(parsed["state"]["materialName"], "60С2А \"x\"\t") << c.name;
        }
    }
}

} // namespace
} // namespace spr::test
