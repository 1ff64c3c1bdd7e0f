// What a drawing shows, as plain primitives in sheet millimetres (y up): the one picture that the
// SVG export writes and the host program paints, so that screen and file never disagree.
#pragma once

#include "vapi2d5/standin.h"

namespace spr::vapi2d5 {

enum class Pen : std::uint8_t { Main, Thin, Axis, Hatch, Dimension };

enum class TextAnchor : std::uint8_t {
    Start,   // `at` is the left end of the base line
    Middle,  // `at` is the middle of the base line
    Centred, // `at` is the middle of the text box
};

struct PictureItem {
    enum class Kind : std::uint8_t { Line, Arrow, Text };
    Kind kind = Kind::Line;
    Pen pen = Pen::Thin;          // Line
    Segment line;                 // Line
    std::array<Point, 3> arrow{}; // Arrow: a filled triangle
    Point at;                     // Text
    double height = 3.5;          // Text: letter height in mm
    double angle = 0.0;           // Text: degrees, counter-clockwise
    TextAnchor anchor = TextAnchor::Start;
    std::string text; // Text: UTF-8
};

// Layers in the order they are drawn: "frame", "lines", "hatches", "dimensions", "texts".
struct PictureLayer {
    std::string id;
    std::vector<PictureItem> items;
};

struct SheetPicture {
    Point size; // the sheet, mm
    std::vector<PictureLayer> layers;
};

// The stored objects of the document with its sheet: frame, title block, requirements, roughness.
VAPI2D5_CONTROL SheetPicture drawSheet(const Document& document);

// What drawSheet puts in each layer for the objects from index `from` of document.objects on, in
// the same order, without the sheet's own parts: when the objects before `from` are as they were,
// the picture drawn then followed layer by layer by this one is the picture of the document now.
VAPI2D5_CONTROL SheetPicture drawObjectsFrom(const Document& document, std::size_t from);

// Everything drawSheet reads besides the objects, as bytes: the document record (the sheet), the
// views (which place every object), the requirements, the title block and the roughness. A picture
// drawn once and extended by drawObjectsFrom is the document's only while this stays the same.
VAPI2D5_CONTROL std::string sheetParts(const Document& document);

// The objects of the temporary group `group` as they would lie once Placement answered the sheet
// point `at` with `angle` and the module moved and turned the group there: the phantom.
VAPI2D5_CONTROL SheetPicture drawPhantom(const Document& document, vlRef group, Point at, double angle);

// Sheet coordinates of a point of the current view, and back (the conversion Placement makes).
VAPI2D5_CONTROL Point sheetToView(const Document& document, vlRef view, Point sheet);

// Bounding boxes of the macros on the sheet, for picking one with the mouse.
struct MacroBox {
    vlRef macro = 0;
    vlRef placedSet = 0; // the set stored with it by one placement, 0 when none
    Point min;
    Point max;
};
VAPI2D5_CONTROL std::vector<MacroBox> macroBoxes(const Document& document);
// The boxes of the macros from index `from` of document.objects on.
VAPI2D5_CONTROL std::vector<MacroBox> macroBoxes(const Document& document, std::size_t from);

} // namespace spr::vapi2d5
