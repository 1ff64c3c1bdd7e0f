// Which numeric members of the design state hold a NaN or an infinity: no file, no listing and no
// printed state may carry one, so every writer and every command asks here first.
#pragma once

#include "core/spring_design.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace spr {

// The record's floating fields that are not finite, with their byte offsets, in record order.
struct NonFiniteField {
    std::string name;
    std::size_t offset = 0;
    double value = 0;
};
std::vector<NonFiniteField> nonFiniteRecordFields(const spring_t& record);

// Why a file of the record's values cannot be written to `path`: "file 'P': member 'm' is not a
// finite number (inf); nothing is written", or nothing when every floating field is finite.
std::optional<std::string> refusedForWriting(const spring_t& record, const std::string& path);

// Every numeric member of the state that is not finite: the record's fields, then the working
// values, then "sectionPoints" once; empty when all are finite.
std::vector<std::string> nonFiniteMembers(const SpringDesign& design);

// "member 'a' is not a finite number" or "members 'a', 'b' are not finite numbers", for a message;
// nothing when every member is finite.
std::optional<std::string> nonFiniteMessage(const SpringDesign& design);

} // namespace spr
