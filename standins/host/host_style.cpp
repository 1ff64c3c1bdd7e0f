// Every menu bar and toolbar makes its extension button at once, and the common style reads the
// button's arrow from Qt's resources without naming the format. Qt then asks every image plugin it
// has whether it reads the file, which loads them all (SVG with the SVG library, JPEG with its
// library, GIF, ICO) before the first window is shown, for two arrows; the rest of the program
// reads no image at start. Read as PNG, the arrows load nothing.
#include "host_style.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

namespace spr::host {

namespace {

QIcon arrowsFrom(const char* stem, std::initializer_list<int> sizes) {
    QIcon icon;
    for (const int size : sizes) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                .arg(QLatin1String(stem))
                                .arg(size),
                            "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull()) {
            return {};
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

HostStyle::HostStyle(const QString& key) : QProxyStyle(key) {}

QIcon HostStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
    QIcon icon;
    if (which == SP_ToolBarHorizontalExtensionButton) {
        const bool rtl =
            (option != nullptr ? option->direction : QApplication::layoutDirection()) == Qt::RightToLeft;
        icon = arrowsFrom(rtl ? "toolbar-ext-h-rtl" : "toolbar-ext-h", {8, 16, 32});
    } else if (which == SP_ToolBarVerticalExtensionButton) {
        icon = arrowsFrom("toolbar-ext-v", {5, 10, 20});
    }
    // A Qt without these resources answers as it always did.
    return icon.isNull() ? QProxyStyle::standardIcon(which, option, widget) : icon;
}

} // namespace spr::host
