// What the build-parameters window hands to the drawing operations: the kinds chosen, its check
// boxes and the answers to its questions.
#pragma once

#include "core/record_kinds.h"

#include <functional>
#include <string>

namespace spr {

struct BuildChoices {
    DrawingKind drawingKind = DrawingKind::Detail;
    ImageKind imageKind = ImageKind::View; // rdg_izo; a detail build turns it to Section
    bool titleBlock = true;                // chb_schtamp
    bool requirements = true;              // chb_tex_tr
    bool dimensions = false;               // chb_obj_sizes
    bool axialLine = true;                 // chb_axial_line
    bool specification = true;             // chb_object_specif
    bool detailPageActive = false;         // page "Дет" of pgc_postr shown when OK was pressed

    // Answers to "Создать новый документ?" and "Изменить технические требования?" for callers
    // that know them beforehand (scripts, tests).
    bool createNewDocument = true;
    bool changeRequirements = true;
    // When set, asked instead with the translated question text (UTF-8); true means Yes.
    std::function<bool(const std::string& question)> ask;
    // When set, told when the user is about to place the spring (true) and when the build is over
    // (false), so that a window can minimize itself and hand the host's window to the user.
    std::function<void(bool placing)> placementPhase;

    bool answer(const std::string& question, bool preset) const { return ask ? ask(question) : preset; }
};

} // namespace spr
