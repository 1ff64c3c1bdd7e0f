// The program's style: the one Qt chose (or -style named), with the arrows of the menu bar's and the
// toolbars' extension buttons read as the PNG files they are.
#pragma once

#include <QProxyStyle>

namespace spr::host {

class HostStyle final : public QProxyStyle {
public:
    // key: the style to build on, as QStyleFactory names it.
    explicit HostStyle(const QString& key);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace spr::host
