// The radio group: one QButtonGroup whose ids are the item indices.
#include "forms/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace spr::forms {

// Keeps radio buttons addressed by position: the exclusive button group holds the checked state
// and the layout only stacks them. Each button's id is the count before it was added, so ids run
// 0, 1, 2 in order of adding, and the lookups, the texts and the change signal all rely on that.
RadioGroup::RadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
    group_->setExclusive(true);
    // Moving the choice toggles two buttons, one off and one on. Passing on only the second gives
    // one signal for each change, and none when the choice is cleared.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            emit itemIndexChanged(id);
        }
    });
}

QRadioButton* RadioGroup::addItem(const QString& text) {
    auto* b = new QRadioButton(text, this);
    group_->addButton(b, count());
    layout_->addWidget(b);
    return b;
}

int RadioGroup::count() const {
    return static_cast<int>(group_->buttons().size());
}

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}

QString RadioGroup::itemText(int index) const {
    QRadioButton* b = button(index);
    return b != nullptr ? b->text() : QString();
}

void RadioGroup::setItemText(int index, const QString& text) {
    if (QRadioButton* b = button(index)) {
        b->setText(text);
    }
}

int RadioGroup::itemIndex() const {
    return group_->checkedId();
}

// An index without a button, such as -1, clears the choice.
void RadioGroup::setItemIndex(int index) {
    if (QRadioButton* b = button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = group_->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for that one step.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

} // namespace spr::forms
