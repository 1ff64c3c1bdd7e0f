// scheme_pictures: draws the pictures of the assembly schemes that the calculation windows show,
// "Forms\Plus\spr_tlv.bmp" beside the module. Each picture is the section of a package as the
// module draws it into the stand-in host, exported as SVG and rendered with Qt SVG, so that the
// pictures stay true to the drawn springs.
//
// usage: scheme_pictures OUT.bmp (another suffix, such as .png, gives that format)
#include "core/spring_design.h"
#include "draw2d/build_choices.h"
#include "draw2d/drawing_operations.h"
#include "host/vapi2d5.h"
#include "sample_springs.h"
#include "vapi2d5/standin.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

namespace host = spr::vapi2d5;

constexpr int kWidth = 164;
constexpr int kHeight = 89;
constexpr int kMargin = 6;

struct Scheme {
    int scheme;
    int series;
    int parallel;
};

// The six pictures in the order of the window's image list: series 1, series 2, then parallel
// packages of 1 to 4 springs.
constexpr Scheme kPictures[] = {{0, 4, 0}, {1, 4, 0}, {2, 0, 1}, {2, 0, 2}, {2, 0, 3}, {2, 0, 4}};

// A disc of 40 × 20.4 × 2 mm with 0.9 mm of travel, in section.
void setSpring(spr::SpringDesign& design, const Scheme& s) {
    spr::spring_t& r = design.paramBlock;
    spr::samples::setSampleDisc(r);
    r.viewScale = 1;
    r.imageKind = spr::recordValue(spr::ImageKind::Section);
    r.assemblyScheme = s.scheme;
    r.seriesCount = s.series;
    r.parallelCount = s.parallel;
}

QRectF boundsOf(const host::Document& doc, vlRef macro) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const vlRef child : doc.find(macro)->children) {
        const host::Object* o = doc.find(child);
        if (o != nullptr && o->kind == host::ObjectKind::Segment) {
            x0 = std::min({x0, o->segment.x1, o->segment.x2});
            x1 = std::max({x1, o->segment.x1, o->segment.x2});
            y0 = std::min({y0, o->segment.y1, o->segment.y2});
            y1 = std::max({y1, o->segment.y1, o->segment.y2});
        }
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// One picture: the package drawn into a fresh document, its SVG cut to the package and centred.
QImage drawPicture(const Scheme& s, const std::filesystem::path& work) {
    host::resetHost();
    spr::SpringDesign design;
    setSpring(design, s);
    spr::createSpringDocument(design);
    spr::BuildChoices choices;
    choices.axialLine = true;
    Macro(0);
    spr::drawSpringSection(design, choices);
    const vlRef macro = EndObj();
    const host::Document& doc = host::currentDocument();
    // Into the middle of the sheet, clear of its frame and title block.
    const QPointF middle(doc.sheetSize().x / 2, doc.sheetSize().y / 2);
    MoveObj(macro, middle.x(), middle.y());
    const QRectF drawn = boundsOf(doc, macro).translated(middle);
    const std::string svg = (work / "scheme.svg").string();
    host::exportSvg(doc, svg);

    // The SVG turns the sheet's y upwards into its own downwards from the sheet's top.
    const double sheetHeight = doc.sheetSize().y;
    const QRectF inSvg(drawn.left(), sheetHeight - drawn.bottom(), drawn.width(), drawn.height());
    const double scale =
        std::min((kWidth - 2.0 * kMargin) / inSvg.width(), (kHeight - 2.0 * kMargin) / inSvg.height());
    const QSizeF size(inSvg.width() * scale, inSvg.height() * scale);
    const QRectF target(QPointF((kWidth - size.width()) / 2, (kHeight - size.height()) / 2), size);

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QSvgRenderer renderer(QString::fromStdString(svg));
    renderer.setViewBox(inSvg);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scheme_pictures OUT.bmp\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
    const auto work =
        std::filesystem::temp_directory_path() / ("spr_scheme_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);

    const int count = static_cast<int>(std::size(kPictures));
    QImage strip(kWidth * count, kHeight, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    for (int i = 0; i < count; ++i) {
        painter.drawImage(i * kWidth, 0, drawPicture(kPictures[i], work));
    }
    painter.end();
    std::filesystem::remove_all(work);
    host::resetHost();
    // White is the strip's transparent colour; 256 colours keep the file small.
    const QImage out = strip.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    if (!out.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "scheme_pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
