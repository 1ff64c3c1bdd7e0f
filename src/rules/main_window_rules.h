// The main window's rules: the summary of the accepted spring it shows, and the edited macro's
// record taken back over what the state file brought.
#pragma once

#include "core/spring_design.h"

#include <string>

namespace spr {

// The summary boxes, as they show the state's spring. The travel and the count are the package's:
// springs stacked one on another count by seriesCount and travel that many times one spring's;
// springs side by side count by parallelCount (at least one) and travel as one spring.
struct MainSummary {
    std::string springClass;   // Memo2
    std::string executionType; // Memo3
    std::string outerDiameter; // Memo4
    std::string material;      // Memo5: the grade, with its standard for a built-in steel
    std::string innerDiameter; // Memo6
    std::string workingForce;  // Memo8
    std::string maxForce;      // Memo10
    std::string travel;        // Memo9
    std::string count;         // Memo1
};
MainSummary mainSummary(const SpringDesign& design, const Dictionary& words);

// Before the summary shows an accepted spring: a package side by side without a count becomes one
// spring, so that the record holds the count the summary shows.
void settlePackageCount(spring_t& record);

// The state file holds the spring accepted last, anywhere; the macro being edited may hold another.
// Its own record wins, and what the state file sets beside the record (the cone angle, the scheme's
// text) is derived from that record.
void restoreEditedRecord(SpringDesign& design, const Dictionary& words, const spring_t& edited);

} // namespace spr
