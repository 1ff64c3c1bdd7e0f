// A titled frame of mutually exclusive choices addressed by index, the way the windows' radio
// groups are read and set; the translator treats its items as one list.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

namespace spr::forms {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& title, QWidget* parent = nullptr);

    QRadioButton* addItem(const QString& text);
    int count() const;
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    QRadioButton* button(int index) const;

    int itemIndex() const; // -1 when none is checked
    void setItemIndex(int index);

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup* group_;
    QVBoxLayout* layout_;
};

} // namespace spr::forms
