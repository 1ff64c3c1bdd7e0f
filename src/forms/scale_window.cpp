// The scale window: the list of scales, OK through the engine's check and arithmetic, Cancel back
// to 1:1.
#include "forms/scale_window.h"

#include "forms/help.h"
#include "forms/run_context.h"
#include "forms/translator.h"
#include "rules/scale_window_rules.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace spr::forms {

// The filter loop comes after every control is built, since findChildren() sees only widgets that
// already exist: a control added below it would miss F1 and Esc handling. Texts are set here in
// Russian and translated at the first show.
Tfr_scale::Tfr_scale(RunContext& runContext, QWidget* parent)
    : ModuleWindow(runContext, "Hlp_SpringPlat_constr", parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("fr_scale"));
    setWindowTitle(QStringLiteral("Выбор масштаба"));

    cmb_scale_ = new QComboBox(this);
    cmb_scale_->setObjectName(QStringLiteral("cmb_scale"));
    for (std::string_view item : kScaleItems) {
        cmb_scale_->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    }

    Bt_ok_ = new QPushButton(QStringLiteral("OK"), this);
    Bt_ok_->setObjectName(QStringLiteral("Bt_ok"));
    Bt_ok_->setDefault(true);
    Bt_cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    Bt_cancel_->setObjectName(QStringLiteral("Bt_cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bt_ok_);
    buttons->addWidget(Bt_cancel_);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(cmb_scale_);
    whole->addLayout(buttons);

    onClick(Bt_ok_, [this] { Bt_okClick(); });
    onClick(Bt_cancel_, [this] { Bt_cancelClick(); });
    // cmb_scaleKeyDown: one key handler for the list, its text and both buttons.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->installEventFilter(this);
    }
    // expandedTo takes the larger value of each dimension: a hint of 180 x 70 gives 240 x 70, one
    // of 300 x 70 stays.
    setFixedSize(sizeHint().expandedTo(QSize(240, 0)));
}

void Tfr_scale::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event at every show, so the flag keeps a later one from translating the
    // translated texts again and putting the list back to its default item.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
        FormActivate();
    }
}

void Tfr_scale::FormShow() {
    translateWindow(this, run().loaded.dictionary);
}

void Tfr_scale::FormActivate() {
    cmb_scale_->setCurrentIndex(kDefaultScaleItem);
}

void Tfr_scale::Bt_okClick() {
    // The engine gets the text shown in the list, not its index, and gets it before accept() ends
    // the dialog.
    applyScaleChoice(run().design, fromQt(cmb_scale_->currentText()));
    accept();
}

void Tfr_scale::Bt_cancelClick() {
    resetScale(run().design);
    // Qualified on purpose: the class's own reject() calls this method, so a plain reject() would
    // recurse without end.
    QDialog::reject();
}

void Tfr_scale::reject() {
    Bt_cancelClick();
}

bool Tfr_scale::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F1) {
            guarded(run(), [this] { showHelpTopic(run(), helpTopic()); });
            // Returning true consumes the key, so the focused control doesn't act on it as well.
            return true;
        }
        if (key == Qt::Key_Escape) {
            guarded(run(), [this] { reject(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace spr::forms
