// The sheet fits the module's longest texts into their places, measured independently of the stand-in:
// the SVG export's texts laid out with Qt in the sheet's font, DejaVu Sans, its em the letter height
// over 0.72 as every export draws it.
#include "vapi2d5/sample_drawing.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct SvgText {
    double x = 0;
    double size = 0;
    bool centred = false;
    QString text;
};

std::vector<SvgText> svgTexts(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<SvgText> out;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("text")) {
            SvgText t;
            t.x = xml.attributes().value("x").toDouble();
            t.size = xml.attributes().value("font-size").toDouble();
            t.centred = xml.attributes().value("text-anchor") == QStringLiteral("middle");
            t.text = xml.readElementText();
            out.push_back(t);
        }
    }
    return out;
}

double widthOf(const SvgText& t) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100);
    return QFontMetricsF(font).horizontalAdvance(t.text) * t.size / 100.0;
}

TEST(SheetTextFit, TheLongestRequirementWrapsInItsAreaAndTheTitleTextsStayInTheirCells) {
    host::resetHost();
    const VlDocumentRecord doc = documentRecord(4, 0); // A4 portrait, as a new detail drawing
    PascalCreateDocument(&doc);
    const vlRef area = CreateArray(VL_ARRAY_AREAS, 0);
    const VlAreaItem a{30, 65, 180, 130};
    AddArrayItem(area, -1, &a, sizeof a);
    OpenTechnicalDemand(area, 0);
    const char* longest = "3. Напряжение в точке 3 при полной деформации не более 403.00 МПа.";
    TextLine(4096, 0, 0, cp(longest).c_str());
    TextLine(4096, 0, 0, cp("9. Остальные технические требования по ГОСТ 3057-90.").c_str());
    CloseTechnicalDemand();
    OpenStamp();
    ColumnNumber(VL_STAMP_NAME);
    TextLine(4096, 0, 0, cp("Пружина тарельчатая").c_str());
    ColumnNumber(VL_STAMP_MATERIAL);
    // The longest material the module writes: "Сталь" and a grade of the twenty characters a record holds.
    TextLine(4096, 0, 0, cp("Сталь X5CrNiMo17-12-2ABCDE").c_str());
    CloseStamp();
    const std::string path = (std::filesystem::temp_directory_path() / "sheet_text_fit.svg").string();
    host::exportSvg(host::currentDocument(), path);
    const auto texts = svgTexts(path);
    std::filesystem::remove(path);

    QString requirement;
    for (const SvgText& t : texts) {
        const double w = widthOf(t);
        if (!t.centred && t.x == 30) {
            EXPECT_LE(t.x + w, 180.0 + 1e-6) << t.text.toStdString();
            requirement += (requirement.isEmpty() ? "" : " ") + t.text;
        } else if (t.centred && (t.text.startsWith(QStringLiteral("Пружина")) ||
                                 t.text.startsWith(QStringLiteral("Сталь")))) {
            EXPECT_LE(w, 70.0 - 2.0 + 1e-6) << t.text.toStdString() << " in a cell 70 mm wide";
        }
    }
    EXPECT_TRUE(requirement.contains(QString::fromUtf8(longest))) << "the lines of a wrapped text read as it";
}

} // namespace
