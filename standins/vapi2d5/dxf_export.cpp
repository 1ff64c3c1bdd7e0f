// DXF R2000 export of a drawing with dxflib: lines on layers by style, hatches, dimensions with their
// geometry blocks, macro objects as blocks and inserts, the sheet's texts with Unicode escapes.
#include "core/cp1251.h"
#include "sheet_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <dl_dxf.h>
#include <memory>
#include <numbers>
#include <optional>
#include <set>

namespace spr::vapi2d5 {

namespace {

constexpr double kAnsi31Spacing = 3.175; // distance of the lines of the ANSI31 pattern at scale 1

const char* const kTextStyle = "Standard";

// Both the layer table and the segments take their layer name from here, so an entity and its
// table entry cannot drift apart. A style outside the three named ones gets a layer with its
// number in the name.
std::string layerOf(std::int32_t style) {
    switch (style) {
    case VL_STYLE_MAIN:
        return "MAIN";
    case VL_STYLE_THIN:
        return "THIN";
    case VL_STYLE_AXIS:
        return "AXIS";
    default:
        return "STYLE_" + std::to_string(style);
    }
}

// Code page 1251 text as DXF text: ASCII as it is, every other character as \U+XXXX.
std::string dxfText(std::string_view cp1251) {
    const std::string utf8 = cp1251ToUtf8(cp1251);
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // decodeUtf8 moves pos past the character it returns; the loop has no other step forward.
        const char32_t c = decodeUtf8(utf8, pos);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

// dxflib's writer flushes its file after every number; this one collects the text in memory.
class BufferedWriter : public DL_WriterA {
public:
    BufferedWriter() : DL_WriterA("/dev/null", DL_Codes::AC1015) {}
    void dxfReal(int gc, double value) const override {
        // The first bad value is kept and writing goes on. dxfBytes looks at it at the end and
        // refuses the whole file, so the text produced for it here never leaves that function.
        if (!std::isfinite(value) && !nonFinite_) {
            nonFinite_ = value;
        }
        char buf[400];
        // to_chars gives the shortest digits that read back as the same double and ignores the
        // locale, so the decimal sign is a point on every machine. The two bytes held back at the
        // end of the buffer are for the ".0" added below.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 2, value, std::chars_format::fixed);
        if (ec != std::errc()) {
            end = buf;
            *end++ = '0';
        }
        // A whole number comes out without a point; 5 is written as 5.0 so that it still reads as
        // a real.
        if (std::find(buf, end, '.') == end) {
            *end++ = '.';
            *end++ = '0';
        }
        code(gc);
        text_.append(buf, end);
        text_ += '\n';
    }
    void dxfInt(int gc, int value) const override {
        code(gc);
        text_ += std::to_string(value);
        text_ += '\n';
    }
    void dxfHex(int gc, int value) const override {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0X", static_cast<unsigned>(value));
        dxfString(gc, buf);
    }
    void dxfString(int gc, const char* value) const override {
        code(gc);
        text_ += value;
        text_ += '\n';
    }
    void dxfString(int gc, const std::string& value) const override { dxfString(gc, value.c_str()); }
    const std::string& text() const { return text_; }
    // The first real written that is not finite, which no reader of the file would take.
    std::optional<double> nonFinite() const { return nonFinite_; }

private:
    // Pads the group code to three columns: 0 becomes "  0", 70 becomes " 70" and 330 stays as it
    // is. Every value writer calls this first, because a code line has to precede its value line.
    void code(int gc) const {
        text_ += gc < 10 ? "  " : (gc < 100 ? " " : "");
        text_ += std::to_string(gc);
        text_ += '\n';
    }
    mutable std::string text_;
    mutable std::optional<double> nonFinite_;
};

// Colour 256, width -1 and line type BYLAYER leave the look of an entity to its layer, so colours,
// widths and line types are decided in tables() alone.
DL_Attributes attr(const std::string& layer) {
    return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0);
}

// Writes one document in a single pass. The constructor collects what has to be named before it is
// used: macros, dimension blocks and line styles. tables() then declares the names, blocks() fills
// them, and entities() refers to them. The class keeps references to the document and pointers to
// its objects, so the document must outlive the writer and must not change while it works.
class DxfWriter {
public:
    DxfWriter(const Document& doc, DL_Dxf& dxf, DL_WriterA& w) : doc_(doc), w_(w), dxf_(dxf) {
        for (const Object& o : doc.objects) {
            if (o.deleted || o.temporary) {
                continue;
            }
            if (o.kind == ObjectKind::Macro) {
                macros_.push_back(&o);
            } else if (o.kind == ObjectKind::Dimension) {
                // The right side is evaluated before the map gains the new key, so the first
                // dimension is *D1 and the second *D2. Dimensions inside macros get a block as
                // well, since object() writes them through the same path.
                dimensionBlocks_[o.ref] = "*D" + std::to_string(dimensionBlocks_.size() + 1);
            }
            if (o.kind == ObjectKind::Segment) {
                styles_.insert(o.segment.style);
            }
        }
    }

    // The sections go out in the order header, tables, blocks, entities, objects. writeHeader
    // leaves its section open, which is what lets $INSUNITS be added before sectionEnd; its value
    // 4 declares millimetres.
    void write() {
        dxf_.writeHeader(w_);
        w_.dxfString(9, "$INSUNITS");
        w_.dxfInt(70, 4);
        w_.sectionEnd();
        tables();
        blocks();
        entities();
        objects();
        w_.dxfEOF();
    }

private:
    std::string macroBlock(vlRef ref) const { return "MACRO_" + std::to_string(ref); }

    void tables() {
        w_.sectionTables();
        dxf_.writeVPort(w_);
        // The count announced here has to equal the number of writeLinetype calls that follow.
        w_.tableLinetypes(4);
        dxf_.writeLinetype(w_, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
        dxf_.writeLinetype(w_, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
        dxf_.writeLinetype(w_, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
        // Positive lengths are dashes and negative ones gaps. The total passed below is the sum of
        // their sizes: 12 + 3 + 2 + 3 = 20.
        double centre[4] = {12.0, -3.0, 2.0, -3.0};
        dxf_.writeLinetype(w_, DL_LinetypeData("CENTER", "Center ____ _ ____", 0, 4, 20.0, centre));
        w_.tableEnd();
        std::vector<std::pair<std::string, DL_Attributes>> layers = {
            {"0", DL_Attributes("", 7, 25, "CONTINUOUS", 1.0)},
            {"HATCH", DL_Attributes("", 8, 18, "CONTINUOUS", 1.0)},
            {"DIMENSIONS", DL_Attributes("", 3, 18, "CONTINUOUS", 1.0)},
            {"TEXT", DL_Attributes("", 7, 25, "CONTINUOUS", 1.0)},
            {"FRAME", DL_Attributes("", 7, 50, "CONTINUOUS", 1.0)}};
        // The three named styles are added even if no segment uses them, because the roughness
        // sign is drawn on THIN in any case. The set drops duplicates, so each style yields one
        // layer.
        styles_.insert({VL_STYLE_MAIN, VL_STYLE_THIN, VL_STYLE_AXIS});
        for (std::int32_t style : styles_) {
            const bool axis = style == VL_STYLE_AXIS;
            // Widths are in hundredths of a millimetre: 50 for the main style, 25 for the others.
            // The axis layer alone takes the CENTER line type declared above.
            layers.emplace_back(layerOf(style),
                                DL_Attributes("", axis ? 1 : 7, style == VL_STYLE_MAIN ? 50 : 25,
                                              axis ? "CENTER" : "CONTINUOUS", 1.0));
        }
        w_.tableLayers(static_cast<int>(layers.size()));
        for (const auto& [name, a] : layers) {
            dxf_.writeLayer(w_, DL_LayerData(name, 0), a);
        }
        w_.tableEnd();
        w_.tableStyle(1);
        // dxflib takes the dimension style's text style from the style named exactly "Standard";
        // under any other name it writes a handle it never set.
        dxf_.writeStyle(w_, DL_StyleData(kTextStyle, 0, 0.0, 1.0, 0.0, 0, 3.5, "txt", ""));
        w_.tableEnd();
        dxf_.writeView(w_);
        dxf_.writeUcs(w_);
        w_.tableAppid(1);
        dxf_.writeAppid(w_, "ACAD");
        w_.tableEnd();
        // The last value, 3.5, is the text height of the style and equals the height
        // dimensionGeometryBlock gives its text; change them together.
        dxf_.writeDimStyle(w_, 2.5, 2.0, 0.0, 1.0, 3.5);
        // The call without a name opens the table and writes the records of the model and paper
        // spaces, so it has to precede the named ones. Each block that blocks() writes needs its
        // record here under the same name.
        dxf_.writeBlockRecord(w_);
        for (const Object* m : macros_) {
            dxf_.writeBlockRecord(w_, macroBlock(m->ref));
        }
        for (const auto& [ref, name] : dimensionBlocks_) {
            dxf_.writeBlockRecord(w_, name);
        }
        dxf_.writeBlockRecord(w_, "SHEET_FRAME");
        dxf_.writeBlockRecord(w_, "ROUGHNESS_SIGN");
        w_.tableEnd();
        w_.sectionEnd();
    }

    void blocks() {
        w_.sectionBlocks();
        for (const char* space : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
            dxf_.writeBlock(w_, DL_BlockData(space, 0, 0.0, 0.0, 0.0));
            dxf_.writeEndBlock(w_, space);
        }
        for (const Object* m : macros_) {
            const std::string name = macroBlock(m->ref);
            dxf_.writeBlock(w_, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
            // Children keep the macro's own coordinates; the insert that object() writes for the
            // macro moves, turns and scales them. A macro inside a macro becomes an insert within
            // this block. A child that find does not return is passed over.
            for (vlRef c : m->children) {
                if (const Object* child = doc_.find(c)) {
                    object(*child, SheetTransform{});
                }
            }
            dxf_.writeEndBlock(w_, name);
        }
        for (const auto& [ref, name] : dimensionBlocks_) {
            const Object* dim = doc_.find(ref);
            // The transform has to be the one object() receives for this dimension: identity when
            // it lies in a macro's block, otherwise that of its view. With another one the drawn
            // lines would part from the points in the DIMENSION entity.
            const SheetTransform t = dim->parent != 0 ? SheetTransform{} : viewTransform(doc_, dim->view);
            // Flag 1 marks the block as anonymous, as the generated *D names require.
            dxf_.writeBlock(w_, DL_BlockData(name, 1, 0.0, 0.0, 0.0));
            dimensionGeometryBlock(*dim, t);
            dxf_.writeEndBlock(w_, name);
        }
        dxf_.writeBlock(w_, DL_BlockData("SHEET_FRAME", 0, 0.0, 0.0, 0.0));
        for (const Segment& s : sheetFrame(doc_)) {
            dxf_.writeLine(w_, DL_LineData(s.x1, s.y1, 0.0, s.x2, s.y2, 0.0), attr("FRAME"));
        }
        dxf_.writeEndBlock(w_, "SHEET_FRAME");
        dxf_.writeBlock(w_, DL_BlockData("ROUGHNESS_SIGN", 0, 0.0, 0.0, 0.0));
        for (const Segment& s : roughnessSign(doc_)) {
            dxf_.writeLine(w_, DL_LineData(s.x1, s.y1, 0.0, s.x2, s.y2, 0.0), attr("THIN"));
        }
        dxf_.writeEndBlock(w_, "ROUGHNESS_SIGN");
        w_.sectionEnd();
    }

    void entities() {
        w_.sectionEntities();
        for (const Object& o : doc_.objects) {
            // Objects with a parent are left out here because they already stand in their macro's
            // block; writing them again would draw them twice.
            if (!o.deleted && !o.temporary && o.parent == 0) {
                object(o, viewTransform(doc_, o.view));
            }
        }
        dxf_.writeInsert(w_, DL_InsertData("SHEET_FRAME", 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0), attr("FRAME"));
        // The block of the sign is written in every file; whether it shows depends on this insert.
        if (doc_.roughness) {
            dxf_.writeInsert(w_, DL_InsertData("ROUGHNESS_SIGN", 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0),
                             attr("THIN"));
        }
        for (const SheetText& t : sheetTexts(doc_)) {
            // Horizontal 1 with vertical 2 centres the text on its point both ways. For justified
            // text DXF readers use the second point, so the same position is passed twice.
            const int h = t.centred ? 1 : 0;
            const int v = t.centred ? 2 : 0;
            dxf_.writeText(w_,
                           DL_TextData(t.at.x, t.at.y, 0.0, t.at.x, t.at.y, 0.0, t.height, 1.0, 0, h, v,
                                       dxfText(t.text), kTextStyle, 0.0),
                           attr("TEXT"));
        }
        w_.sectionEnd();
    }

    // One object, its coordinates taken through `t` (identity inside a macro's block).
    void object(const Object& o, const SheetTransform& t) {
        switch (o.kind) {
        case ObjectKind::Segment: {
            const Point a = t.apply({o.segment.x1, o.segment.y1});
            const Point b = t.apply({o.segment.x2, o.segment.y2});
            dxf_.writeLine(w_, DL_LineData(a.x, a.y, 0.0, b.x, b.y, 0.0), attr(layerOf(o.segment.style)));
            break;
        }
        case ObjectKind::Hatch: {
            const Point origin = t.apply({o.hatchX0, o.hatchY0});
            // The lines of ANSI31 already lean at 45 degrees, so that much is taken off the wanted
            // angle: a hatch at 45 in an unturned view is written with angle 0. The scale is the
            // step on the sheet over the pattern's own spacing: step 6.35 in a view of scale 0.5
            // gives 3.175 / 3.175 = 1.
            const DL_HatchData data(1, false, o.hatchStep * t.scale / kAnsi31Spacing,
                                    o.hatchAngle + t.angle - 45.0, "ANSI31", origin.x, origin.y);
            dxf_.writeHatch1(w_, data, attr("HATCH"));
            // The loop announces the number of edges, so exactly one edge must be written for each
            // boundary segment. The calls have to keep this nesting: hatch start, loop start,
            // edges, loop end, hatch end.
            const DL_HatchLoopData loop(static_cast<int>(o.boundary.size()));
            dxf_.writeHatchLoop1(w_, loop);
            for (const Segment& s : o.boundary) {
                const Point a = t.apply({s.x1, s.y1});
                const Point b = t.apply({s.x2, s.y2});
                dxf_.writeHatchEdge(w_, DL_HatchEdgeData(a.x, a.y, b.x, b.y));
            }
            dxf_.writeHatchLoop2(w_, loop);
            dxf_.writeHatch2(w_, data, attr("HATCH"));
            break;
        }
        case ObjectKind::Macro: {
            // Only the frame's origin goes through t; the contents follow from the scale and angle
            // of the insert. A macro turned by 30 in a view turned by 15 is inserted at 45.
            const Point at = t.apply({o.frame.x, o.frame.y});
            dxf_.writeInsert(w_,
                             DL_InsertData(macroBlock(o.ref), at.x, at.y, 0.0, t.scale, t.scale, 1.0,
                                           o.frame.angle + t.angle, 1, 1, 0.0, 0.0),
                             attr("0"));
            break;
        }
        case ObjectKind::Dimension:
            dimension(o, t);
            break;
        // These have no entity of their own. Their members are objects of the document, and
        // entities() reaches the ones without a parent by itself.
        case ObjectKind::Group:
        case ObjectKind::PlacedSet:
            break;
        }
    }

    // dxflib's linear dimension names no geometry block, which readers need; it is written here.
    void dimension(const Object& dim, const SheetTransform& t) {
        const Object placed = placedDimension(dim, t);
        const DimensionDrawing d = drawDimension(dim, t);
        const bool aligned = dim.dimension.direction == 2;
        w_.entity("DIMENSION");
        w_.subClass("AcDbEntity");
        w_.entityAttributes(attr("DIMENSIONS"));
        w_.subClass("AcDbDimension");
        // at() throws when the dimension has no block, so each dimension that gets here must have
        // been collected by the constructor.
        w_.dxfString(2, dimensionBlocks_.at(dim.ref));
        w_.coord(10, d.geometry.f2.x, d.geometry.f2.y);
        w_.coord(11, d.textAt.x, d.textAt.y);
        // The low bits give the type, 1 for aligned and 0 for rotated; 32 says that the block
        // belongs to this dimension alone. Aligned therefore writes 33, the others 32.
        w_.dxfInt(70, (aligned ? 1 : 0) | 32);
        w_.dxfInt(71, 5);
        w_.dxfString(1, dxfText((d.diameter ? "%%c" : "") + d.text));
        w_.dxfString(3, "Standard");
        // Rotated dimensions carry this subclass too: their own marker comes after it, once the
        // points and the angle are written.
        w_.subClass("AcDbAlignedDimension");
        w_.coord(13, d.geometry.p1.x, d.geometry.p1.y);
        w_.coord(14, d.geometry.p2.x, d.geometry.p2.y);
        if (!aligned) {
            // Direction 1 measures vertically. With a dimensionAngle of 30 it writes 120, while a
            // horizontal one writes 30. Aligned dimensions need no angle, as their two points give
            // it.
            const double base = dim.dimension.direction == 1 ? 90.0 : 0.0;
            w_.dxfReal(50, base + placed.dimensionAngle);
            w_.subClass("AcDbRotatedDimension");
        }
    }

    void dimensionGeometryBlock(const Object& dim, const SheetTransform& t) {
        const DimensionDrawing d = drawDimension(dim, t);
        for (const Segment& s : d.lines) {
            dxf_.writeLine(w_, DL_LineData(s.x1, s.y1, 0.0, s.x2, s.y2, 0.0), attr("DIMENSIONS"));
        }
        for (const auto& a : d.arrows) {
            // A SOLID has four corners; repeating the third one makes it a triangle.
            dxf_.writeSolid(w_,
                            DL_SolidData(a[0].x, a[0].y, 0.0, a[1].x, a[1].y, 0.0, a[2].x, a[2].y, 0.0,
                                         a[2].x, a[2].y, 0.0),
                            attr("DIMENSIONS"));
        }
        const std::string text = (d.diameter ? "%%c" : "") + d.text;
        // dxflib takes text angles in radians, while textAngle is in degrees.
        dxf_.writeText(w_,
                       DL_TextData(d.textAt.x, d.textAt.y, 0.0, d.textAt.x, d.textAt.y, 0.0, 3.5, 1.0, 0, 1,
                                   0, dxfText(text), kTextStyle, d.textAngle * std::numbers::pi / 180.0),
                       attr("DIMENSIONS"));
    }

    // dxflib's objects carry no owners, which readers repair; these are the same objects, owned.
    void objects() {
        w_.dxfString(0, "SECTION");
        w_.dxfString(2, "OBJECTS");
        auto head = [&](const char* type, const char* handle, const char* owner) {
            w_.dxfString(0, type);
            w_.dxfString(5, handle);
            w_.dxfString(330, owner);
        };
        auto dictionary = [&](const char* handle, const char* owner,
                              std::initializer_list<std::pair<const char*, const char*>> entries) {
            head("DICTIONARY", handle, owner);
            w_.subClass("AcDbDictionary");
            w_.dxfInt(281, 1);
            for (const auto& [name, target] : entries) {
                w_.dxfString(3, name);
                w_.dxfString(350, target);
            }
        };
        dictionary("C", "0",
                   {{"ACAD_GROUP", "D"},
                    {"ACAD_LAYOUT", "1A"},
                    {"ACAD_MLINESTYLE", "17"},
                    {"ACAD_PLOTSETTINGS", "19"},
                    {"ACAD_PLOTSTYLENAME", "E"}});
        dictionary("D", "C", {});
        // Written out by hand because it needs a second subclass with the default entry; that
        // default, F, is the same placeholder that Normal points to.
        head("ACDBDICTIONARYWDFLT", "E", "C");
        w_.subClass("AcDbDictionary");
        w_.dxfInt(281, 1);
        w_.dxfString(3, "Normal");
        w_.dxfString(350, "F");
        w_.subClass("AcDbDictionaryWithDefault");
        w_.dxfString(340, "F");
        head("ACDBPLACEHOLDER", "F", "E");
        dictionary("17", "C", {{"Standard", "18"}});
        head("MLINESTYLE", "18", "17");
        w_.subClass("AcDbMlineStyle");
        w_.dxfString(2, "STANDARD");
        w_.dxfInt(70, 0);
        w_.dxfString(3, "");
        w_.dxfInt(62, 256);
        w_.dxfReal(51, 90.0);
        w_.dxfReal(52, 90.0);
        // The number of line elements, which must match the passes of the loop below.
        w_.dxfInt(71, 2);
        for (double offset : {0.5, -0.5}) {
            w_.dxfReal(49, offset);
            w_.dxfInt(62, 256);
            w_.dxfString(6, "BYLAYER");
        }
        dictionary("19", "C", {});
        dictionary("1A", "C", {{"Layout1", "1E"}, {"Layout2", "26"}, {"Model", "22"}});
        const Point size = doc_.sheetSize();
        // The fourth argument is the handle of the block record of the space that the layout
        // shows, 1F for the model and 1B and 23 for the two paper spaces. It ties these layouts to
        // the records from tables().
        layout("1E", "Layout1", 1, "1B", size);
        layout("22", "Model", 0, "1F", size);
        layout("26", "Layout2", 2, "23", size);
        w_.sectionEnd();
    }

    // Order 0 is the model layout and selects other plot settings than the paper ones. Group codes
    // such as 1 and 70 occur twice with different meanings, told apart by the subclass marker
    // before them, so lines must not be moved across a marker.
    void layout(const char* handle, const char* name, int order, const char* blockRecord, Point size) {
        w_.dxfString(0, "LAYOUT");
        w_.dxfString(5, handle);
        w_.dxfString(330, "1A");
        w_.subClass("AcDbPlotSettings");
        w_.dxfString(1, "");
        w_.dxfString(2, "none_device");
        w_.dxfString(4, "");
        w_.dxfString(6, "");
        for (int code = 40; code <= 49; ++code) {
            w_.dxfReal(code, 0.0);
        }
        w_.dxfReal(140, 0.0);
        w_.dxfReal(141, 0.0);
        w_.dxfReal(142, 1.0);
        w_.dxfReal(143, 1.0);
        // The two values differ by 1024, the bit that marks the model layout.
        w_.dxfInt(70, order == 0 ? 1712 : 688);
        w_.dxfInt(72, 0);
        w_.dxfInt(73, 0);
        w_.dxfInt(74, order == 0 ? 0 : 5);
        w_.dxfString(7, "");
        w_.dxfInt(75, order == 0 ? 0 : 16);
        w_.dxfReal(147, 1.0);
        w_.dxfReal(148, 0.0);
        w_.dxfReal(149, 0.0);
        w_.subClass("AcDbLayout");
        w_.dxfString(1, name);
        w_.dxfInt(70, 1);
        w_.dxfInt(71, order);
        w_.coord(10, 0.0, 0.0);
        // The sheet size serves both as the upper limit here and as the upper extent in group 15.
        w_.coord(11, size.x, size.y);
        w_.coord(12, 0.0, 0.0, 0.0);
        w_.coord(14, 0.0, 0.0, 0.0);
        w_.coord(15, size.x, size.y, 0.0);
        w_.dxfReal(146, 0.0);
        w_.coord(13, 0.0, 0.0, 0.0);
        w_.coord(16, 1.0, 0.0, 0.0);
        w_.coord(17, 0.0, 1.0, 0.0);
        w_.dxfInt(76, 0);
        w_.dxfString(330, blockRecord);
    }

    const Document& doc_;
    DL_WriterA& w_;
    DL_Dxf& dxf_;
    std::vector<const Object*> macros_;
    std::map<vlRef, std::string> dimensionBlocks_;
    std::set<std::int32_t> styles_;
};

} // namespace

// Returns the whole file as text, or throws HostFileError if any coordinate or size came out
// infinite or not a number. The name serves the message of that error.
std::string dxfBytes(const Document& document, const std::string& name) {
    DL_Dxf dxf;
    // Opening through dxflib sets the version its entity writers follow.
    std::unique_ptr<DL_WriterA> versioned(dxf.out("/dev/null", DL_Codes::AC1015));
    BufferedWriter writer;
    DxfWriter(document, dxf, writer).write();
    if (const auto value = writer.nonFinite()) {
        throw HostFileError(nonFiniteRefusal(name, *value));
    }
    return writer.text();
}

DrawingCounts exportDxf(const Document& document, const std::string& path) {
    // The text is complete before the file function is called, so a refused drawing leaves
    // whatever stands at the path untouched.
    writeFileAtomically(path, dxfBytes(document, path));
    return countDrawing(document);
}

} // namespace spr::vapi2d5
