// The report's template choice and its named variables, answered from the design state.
#pragma once

#include "core/loaded_data.h"
#include "core/spring_design.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spr {

// The template for the calculation kind and method, beneath `libraryDir`; none for any other pair.
std::optional<std::string> chooseReportTemplate(const SpringDesign& design, const LoadedData& data);
// The full path of a template named below the library directory ("Forms\Report\spr_tlv_pj.frf"), in
// the language of the dictionary in use.
std::string templatePath(const LoadedData& data, std::string_view relative);

// The value request of the report engine: stores the text of `name` into `value` when the current
// calculation answers that name and leaves `value` untouched otherwise. Texts go through `words`.
void frReportGetValue(const SpringDesign& design, const Dictionary& words, std::string_view name,
                      std::string& value);

// The text of one variable, or none when the current calculation does not answer it.
std::optional<std::string> reportValue(const SpringDesign& design, const Dictionary& words,
                                       std::string_view name);

// The names the current calculation would answer but cannot, their number not being finite (a
// product of the state's values overflowed); reportValue leaves them unanswered.
std::vector<std::string_view> nonFiniteReportVariables(const SpringDesign& design);

// Every name the current calculation answers, in the order of its list.
std::vector<std::string_view> reportVariableNames(const SpringDesign& design);

} // namespace spr
