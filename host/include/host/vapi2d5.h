/* The host's 2D drawing interface as the module sees it: the calls and the packed records they pass. */
#ifndef SPR_HOST_VAPI2D5_H
#define SPR_HOST_VAPI2D5_H

#include <stddef.h>
#include <stdint.h>

/* Calls of the host library: C linkage, the host's calling convention on 32-bit Windows. */
#if defined(_WIN32)
#define VAPI2D5_CALL __stdcall
#if defined(VAPI2D5_BUILDING)
#define VAPI2D5_API __declspec(dllexport)
#else
#define VAPI2D5_API __declspec(dllimport)
#endif
#else
#define VAPI2D5_CALL
#define VAPI2D5_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Object references of the host: 0 is none. Texts are zero-terminated, code page 1251; file paths are
   in the platform's file-name encoding. */
typedef int32_t vlRef;

/* Line styles of LineSeg. */
enum { VL_STYLE_MAIN = 1, VL_STYLE_THIN = 2, VL_STYLE_AXIS = 3 };

/* Array kinds of CreateArray: kind 1 holds texts (AddArrayItem takes a zero-terminated text and a
   text-kind code as size); every other kind holds items of the given size in bytes. */
enum { VL_ARRAY_TEXTS = 1, VL_ARRAY_ATTR_COLUMNS = 5, VL_ARRAY_AREAS = 8 };

/* Parameter kinds of GetObjParam / SetObjParam. */
enum { VL_PARAM_DOCUMENT = -3, VL_PARAM_VIEW_KIND = 123 };

/* Parts of GetReferenceDocumentPart. */
enum { VL_PART_REQUIREMENTS = 1, VL_PART_EDITED_OBJECT = 3 };

/* Results of Placement. */
enum { VL_PLACED = -1, VL_CANCELLED = 0 };

/* Document kinds of vlGetCurrentDocument. */
enum { VL_DOCUMENT_DRAWING = 1 };

/* SpecRough: the roughness sign of the sheet, set with flag 1. */
enum { VL_ROUGHNESS_SHEET = 2, VL_ROUGHNESS_SHEET_FLAG = 1 };

/* Title-block columns of ColumnNumber. */
enum { VL_STAMP_NAME = 1, VL_STAMP_MATERIAL = 3, VL_STAMP_MASS = 5, VL_STAMP_SCALE = 6 };

/* Specification objects: the section and layout of vlSpcObjectCreate, the kinds of a spring line
   by method, the value columns and their line, the value kind of a text, the link mode. */
enum { VL_SPC_SECTION = 1, VL_SPC_KIND_NATI = 20, VL_SPC_KIND_GOST = 25 };
enum { VL_SPC_COLUMN_NAME = 5, VL_SPC_COLUMN_QUANTITY = 6, VL_SPC_COLUMN_KIND = 7 };
enum { VL_SPC_FIRST_LINE = 1, VL_SPC_TEXT_VALUE = 8, VL_SPC_LINK_OBJECT = 1 };

/* Path kinds of vlGetFullPathFromSystemPath. */
enum { VL_PATH_MODULE_DATA = 3 };

#pragma pack(push, 1)

/* Document record of PascalCreateDocument and of GetObjParam kind -3: 788 bytes. */
typedef struct VlDocumentRecord {
    uint8_t type;            /* 0 */
    char fileName[255];      /* 1 */
    char comment[128];       /* 256 */
    char author[128];        /* 384 */
    char organization[255];  /* 512 */
    int32_t sheetCount;      /* 767 */
    uint8_t drawingStandard; /* 771 */
    uint8_t sheetFormat;     /* 772: 0..4 for A0..A4 */
    uint8_t formatMultiple;  /* 773 */
    uint8_t orientation;     /* 774: 0 portrait, 1 landscape */
    uint8_t reserved775[13];
} VlDocumentRecord;

/* View record of CreateSheetView: 38 bytes, then the view name. */
typedef struct VlViewRecord {
    int16_t type;    /* 0 */
    double originX;  /* 2, sheet millimetres */
    double originY;  /* 10 */
    double scale;    /* 18 */
    double angle;    /* 26, degrees */
    uint32_t colour; /* 34: red in the lowest byte, then green, blue; top byte 0 */
    char name[128];  /* 38 */
} VlViewRecord;

/* Placement request: 28 bytes, zero except the prompt text pointer at offset 8. */
typedef struct VlPlacementRequest {
    uint8_t reserved0[8];
    const char* prompt; /* 8 */
    uint8_t reserved[28 - 8 - sizeof(const char*)];
} VlPlacementRequest;

/* Phantom of Placement: 38 bytes. */
typedef struct VlPhantom {
    int16_t type; /* 0: 1 = temporary group */
    uint8_t reserved2[16];
    double angle; /* 18, degrees: the angle shown; the host returns the chosen angle here */
    double scale; /* 26: 1.0 */
    vlRef group;  /* 34: the temporary group being placed */
} VlPhantom;

/* Linear dimension record of LinDimension: 90 bytes. */
typedef struct VlDimensionRecord {
    uint8_t reserved0[2];
    int32_t diameterSign; /* 2: 1 puts the diameter sign before the value */
    int32_t textFlags;    /* 6 */
    vlRef textArray;      /* 10: array of kind 1 with the texts after the value */
    uint8_t reserved14[3];
    uint8_t arrow1;       /* 17 */
    uint8_t arrow2;       /* 18 */
    int32_t leaderLength; /* 19 */
    uint8_t reserved23;
    int32_t textPosition; /* 24 */
    uint8_t reserved28[12];
    uint8_t direction;  /* 40: 0 horizontal, 1 vertical, 2 along the measured points */
    double x1;          /* 41 */
    double y1;          /* 49 */
    double x2;          /* 57 */
    double y2;          /* 65 */
    double dx;          /* 73: offset of the dimension line in x */
    double dy;          /* 81: offset of the dimension line in y */
    uint8_t valueShown; /* 89 */
} VlDimensionRecord;

/* Area item of an array of kind 8 (OpenTechnicalDemand): 32 bytes. */
typedef struct VlAreaItem {
    double x1, y1, x2, y2;
} VlAreaItem;

/* Attribute column item of an array of kind 5: 219 bytes. */
typedef struct VlAttrColumnItem {
    char title[80];      /* 0 */
    uint8_t type;        /* 80: 7 = text */
    uint8_t key;         /* 81 */
    char value[128];     /* 82 */
    uint8_t flags;       /* 210 */
    int32_t reserved211; /* 211 */
    int32_t reserved215; /* 215 */
} VlAttrColumnItem;

/* Attribute type record of vlCreateAttrType: 115 bytes. */
typedef struct VlAttrTypeRecord {
    int32_t key1;      /* 0: 10 */
    int32_t key2;      /* 4: 20 */
    int32_t key3;      /* 8: 30 */
    int32_t key4;      /* 12: 0 */
    char name[80];     /* 16 */
    int32_t rowCount;  /* 96: 1 */
    uint8_t visible;   /* 100: 1 */
    char password[10]; /* 101 */
    vlRef columns;     /* 111: array of kind 5 */
} VlAttrTypeRecord;

#pragma pack(pop)

/* Documents and the current view. */
VAPI2D5_API vlRef VAPI2D5_CALL PascalCreateDocument(const VlDocumentRecord* document);
VAPI2D5_API int32_t VAPI2D5_CALL vlZoomPrevNextOrAll(int32_t mode);
VAPI2D5_API vlRef VAPI2D5_CALL vlGetCurrentDocument(int32_t kind);
VAPI2D5_API uintptr_t VAPI2D5_CALL GetHWindow(void);
VAPI2D5_API vlRef VAPI2D5_CALL CreateSheetView(const VlViewRecord* view, int32_t* viewNumber);
VAPI2D5_API int32_t VAPI2D5_CALL SetObjParam(vlRef ref, const void* buffer, int32_t size, int32_t kind);
VAPI2D5_API int32_t VAPI2D5_CALL GetObjParam(vlRef ref, void* buffer, int32_t size, int32_t kind);
VAPI2D5_API vlRef VAPI2D5_CALL GetReferenceDocumentPart(int32_t part);

/* The macro the host runs the module on, and macro records. */
VAPI2D5_API int32_t VAPI2D5_CALL EditMacroMode(void);
VAPI2D5_API int32_t VAPI2D5_CALL GetMacroParam(vlRef macro, void* buffer, int32_t size);
VAPI2D5_API int32_t VAPI2D5_CALL SetMacroParam(vlRef macro, const void* buffer, int32_t size, int32_t option1,
                                               int32_t option2, int32_t option3);

/* Primitives and containers: objects go into the open hatch or macro, else into the current view. */
VAPI2D5_API vlRef VAPI2D5_CALL LineSeg(double x1, double y1, double x2, double y2, int32_t style);
VAPI2D5_API vlRef VAPI2D5_CALL Hatch(int32_t style, double angle, double step, double width, double x0,
                                     double y0);
VAPI2D5_API vlRef VAPI2D5_CALL Macro(int32_t type);
VAPI2D5_API vlRef VAPI2D5_CALL EndObj(void);

/* Temporary groups and editing: coordinates are those of the object's view, angles in degrees. */
VAPI2D5_API vlRef VAPI2D5_CALL NewGroup(int32_t type);
VAPI2D5_API vlRef VAPI2D5_CALL EndGroup(void);
VAPI2D5_API int32_t VAPI2D5_CALL Placement(const VlPlacementRequest* request, double* x, double* y,
                                           double* angle, VlPhantom* phantom);
VAPI2D5_API int32_t VAPI2D5_CALL MoveObj(vlRef ref, double dx, double dy);
VAPI2D5_API int32_t VAPI2D5_CALL RotateObj(vlRef ref, double x, double y, double angle);
VAPI2D5_API int32_t VAPI2D5_CALL KeepReference(vlRef ref);
VAPI2D5_API int32_t VAPI2D5_CALL StoreTmpGroup(vlRef group);
VAPI2D5_API int32_t VAPI2D5_CALL ClearGroup(vlRef group);
VAPI2D5_API int32_t VAPI2D5_CALL DeleteObj(vlRef ref);
VAPI2D5_API int32_t VAPI2D5_CALL EnableTaskAccess(int32_t enable);
VAPI2D5_API int32_t VAPI2D5_CALL ResultNULL(void);

/* Dimensions, roughness and arrays. */
VAPI2D5_API vlRef VAPI2D5_CALL SpecRough(int32_t kind, int32_t flag, const char* text);
VAPI2D5_API vlRef VAPI2D5_CALL LinDimension(const VlDimensionRecord* dimension);
VAPI2D5_API vlRef VAPI2D5_CALL CreateArray(int32_t kind, int32_t attributes);
VAPI2D5_API int32_t VAPI2D5_CALL AddArrayItem(vlRef array, int32_t index, const void* item, int32_t size);

/* Technical requirements and the title block; TextLine writes into whichever of the two is open. */
VAPI2D5_API vlRef VAPI2D5_CALL OpenTechnicalDemand(vlRef areaArray, int32_t mode);
VAPI2D5_API int32_t VAPI2D5_CALL TextLine(int32_t flags, int32_t option1, int32_t option2, const char* text);
VAPI2D5_API int32_t VAPI2D5_CALL CloseTechnicalDemand(void);
VAPI2D5_API vlRef VAPI2D5_CALL OpenStamp(void);
VAPI2D5_API int32_t VAPI2D5_CALL ColumnNumber(int32_t column);
VAPI2D5_API int32_t VAPI2D5_CALL CloseStamp(void);

/* Specification objects. */
VAPI2D5_API vlRef VAPI2D5_CALL vlSpcObjectCreate(const char* layoutLibrary, int32_t section, int32_t kind,
                                                 int32_t option1, int32_t option2, int32_t option3,
                                                 int32_t option4);
VAPI2D5_API int32_t VAPI2D5_CALL vlSpcChangeValue(int32_t column, int32_t line, const char* value,
                                                  int32_t valueKind);
VAPI2D5_API int32_t VAPI2D5_CALL vlSpcIncludeReference(vlRef ref, int32_t mode);
VAPI2D5_API vlRef VAPI2D5_CALL vlSpcObjectEnd(void);
VAPI2D5_API vlRef VAPI2D5_CALL vlEditWindowSpcObject(vlRef spcObject);

/* Attribute types and system paths. vlCreateAttrType answers the type number, 0 on failure;
   vlGetFullPathFromSystemPath answers 1 with the path in buffer, 0 (and an empty buffer) when refused. */
VAPI2D5_API int32_t VAPI2D5_CALL vlCreateAttrType(const VlAttrTypeRecord* type, const char* libraryFile);
VAPI2D5_API int32_t VAPI2D5_CALL vlGetFullPathFromSystemPath(const char* name, char* buffer, int32_t size,
                                                             int32_t kind);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The records are a binary interface: their sizes and offsets never move. */
#ifdef __cplusplus
#define VAPI2D5_STATIC_ASSERT static_assert
#else
#define VAPI2D5_STATIC_ASSERT _Static_assert
#endif
VAPI2D5_STATIC_ASSERT(sizeof(double) == 8, "IEEE 754 double expected");
VAPI2D5_STATIC_ASSERT(sizeof(VlDocumentRecord) == 788, "document record");
VAPI2D5_STATIC_ASSERT(offsetof(VlDocumentRecord, comment) == 256, "document comment");
VAPI2D5_STATIC_ASSERT(offsetof(VlDocumentRecord, author) == 384, "document author");
VAPI2D5_STATIC_ASSERT(offsetof(VlDocumentRecord, organization) == 512, "document organization");
VAPI2D5_STATIC_ASSERT(offsetof(VlDocumentRecord, sheetCount) == 767, "document sheet count");
VAPI2D5_STATIC_ASSERT(offsetof(VlDocumentRecord, sheetFormat) == 772, "document sheet format");
VAPI2D5_STATIC_ASSERT(offsetof(VlDocumentRecord, orientation) == 774, "document orientation");
VAPI2D5_STATIC_ASSERT(offsetof(VlViewRecord, originX) == 2, "view origin x");
VAPI2D5_STATIC_ASSERT(offsetof(VlViewRecord, scale) == 18, "view scale");
VAPI2D5_STATIC_ASSERT(offsetof(VlViewRecord, angle) == 26, "view angle");
VAPI2D5_STATIC_ASSERT(offsetof(VlViewRecord, colour) == 34, "view colour");
VAPI2D5_STATIC_ASSERT(offsetof(VlViewRecord, name) == 38, "view name");
VAPI2D5_STATIC_ASSERT(sizeof(VlPlacementRequest) == 28, "placement request");
VAPI2D5_STATIC_ASSERT(offsetof(VlPlacementRequest, prompt) == 8, "placement prompt");
VAPI2D5_STATIC_ASSERT(sizeof(VlPhantom) == 38, "phantom");
VAPI2D5_STATIC_ASSERT(offsetof(VlPhantom, angle) == 18, "phantom angle");
VAPI2D5_STATIC_ASSERT(offsetof(VlPhantom, scale) == 26, "phantom scale");
VAPI2D5_STATIC_ASSERT(offsetof(VlPhantom, group) == 34, "phantom group");
VAPI2D5_STATIC_ASSERT(sizeof(VlDimensionRecord) == 90, "dimension record");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, diameterSign) == 2, "dimension diameter sign");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, textFlags) == 6, "dimension text flags");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, textArray) == 10, "dimension text array");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, arrow1) == 17, "dimension arrow 1");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, arrow2) == 18, "dimension arrow 2");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, leaderLength) == 19, "dimension leader");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, textPosition) == 24, "dimension text position");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, direction) == 40, "dimension direction");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, x1) == 41, "dimension x1");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, y2) == 65, "dimension y2");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, dx) == 73, "dimension dx");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, dy) == 81, "dimension dy");
VAPI2D5_STATIC_ASSERT(offsetof(VlDimensionRecord, valueShown) == 89, "dimension value shown");
VAPI2D5_STATIC_ASSERT(sizeof(VlAreaItem) == 32, "area item");
VAPI2D5_STATIC_ASSERT(sizeof(VlAttrColumnItem) == 219, "attribute column item");
VAPI2D5_STATIC_ASSERT(offsetof(VlAttrColumnItem, type) == 80, "attribute column type");
VAPI2D5_STATIC_ASSERT(offsetof(VlAttrColumnItem, value) == 82, "attribute column value");
VAPI2D5_STATIC_ASSERT(offsetof(VlAttrColumnItem, flags) == 210, "attribute column flags");
VAPI2D5_STATIC_ASSERT(offsetof(VlAttrColumnItem, reserved215) == 215, "attribute column end");
VAPI2D5_STATIC_ASSERT(sizeof(VlAttrTypeRecord) == 115, "attribute type record");
VAPI2D5_STATIC_ASSERT(offsetof(VlAttrTypeRecord, name) == 16, "attribute type name");
VAPI2D5_STATIC_ASSERT(offsetof(VlAttrTypeRecord, rowCount) == 96, "attribute type rows");
VAPI2D5_STATIC_ASSERT(offsetof(VlAttrTypeRecord, visible) == 100, "attribute type visible");
VAPI2D5_STATIC_ASSERT(offsetof(VlAttrTypeRecord, password) == 101, "attribute type password");
VAPI2D5_STATIC_ASSERT(offsetof(VlAttrTypeRecord, columns) == 111, "attribute type columns");
#undef VAPI2D5_STATIC_ASSERT

#endif /* SPR_HOST_VAPI2D5_H */
