// The program's style reads the extension buttons' arrows itself: they must be the very images the
// style it builds on shows, in each size, for either layout direction.
#include "host_style.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(HostStyle, ExtensionArrowsAreTheUnderlyingStylesImagesInEverySizeAndDirection) {
    const QString key = QApplication::style()->name();
    const spr::host::HostStyle mine(key);
    const std::unique_ptr<QStyle> base(QStyleFactory::create(key));
    ASSERT_NE(base, nullptr) << key.toStdString();
    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon theirs = base->standardIcon(which, &option);
            const QIcon ours = mine.standardIcon(which, &option);
            ASSERT_FALSE(theirs.availableSizes().isEmpty());
            EXPECT_EQ(ours.availableSizes(), theirs.availableSizes()) << which << " " << direction;
            for (const QSize size : theirs.availableSizes()) {
                for (const auto mode : {QIcon::Normal, QIcon::Disabled}) {
                    const QImage a = ours.pixmap(size, mode).toImage();
                    const QImage b = theirs.pixmap(size, mode).toImage();
                    EXPECT_EQ(a.convertToFormat(QImage::Format_ARGB32),
                              b.convertToFormat(QImage::Format_ARGB32))
                        << which << " " << direction << " " << size.width() << "x" << size.height() << " "
                        << mode;
                }
            }
        }
    }
    // Any other icon is the underlying style's own.
    const QImage a = mine.standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage();
    const QImage b = base->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage();
    EXPECT_EQ(a, b);
}

} // namespace
