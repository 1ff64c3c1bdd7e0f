// Where the sheet's own parts go, shared by the exporters: frame, title block, texts, roughness sign.
#pragma once

#include "host_state.h"

namespace spr::vapi2d5 {

struct SheetText {
    Point at;
    double height = 3.5;
    bool centred = false; // centred on `at`, else `at` is the left end of the base line
    std::string text;     // code page 1251
};

// Sheet border, inner frame and the lines of the title block, in sheet mm.
std::vector<Segment> sheetFrame(const Document& doc);
// The lines of the requirements and of the title-block cells.
std::vector<SheetText> sheetTexts(const Document& doc);
// The roughness sign of the sheet at its upper right corner; empty when the sheet has none.
std::vector<Segment> roughnessSign(const Document& doc);

// Everything a dimension draws, taken through `t` (its value stays the one measured in its view).
struct DimensionDrawing {
    std::vector<Segment> lines; // extension lines and the dimension line
    std::array<std::array<Point, 3>, 2> arrows{};
    Point textAt;           // middle of the text's base line
    double textAngle = 0.0; // degrees
    std::string text;       // code page 1251, the value and the texts of the array
    bool diameter = false;
    DimensionGeometry geometry;
};
struct SheetTransform;
DimensionDrawing drawDimension(const Object& dim, const SheetTransform& t);

// A frame of a whole chain: a view's placement on the sheet with its scale.
struct SheetTransform {
    Point origin;
    double scale = 1.0;
    double angle = 0.0;
    Point apply(Point p) const;
};
SheetTransform viewTransform(const Document& doc, vlRef view);
// From an object's own coordinates to the sheet: the frames of its macros, then its view.
SheetTransform objectTransform(const Document& doc, const Object& o);
// A dimension moved into the coordinates of `t`; its value stays the one measured in its view.
Object placedDimension(const Object& dim, const SheetTransform& t);

} // namespace spr::vapi2d5
