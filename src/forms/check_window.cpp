/*
 * Runs the DIN EN 16984 check on the current spring and shows its inputs, figures, verdicts and
 * three diagrams in a dialog. The constructor only builds and connects the controls; the first
 * showing translates them and starts the first check. Each recalculation then goes one way:
 * readInputs lays the editable boxes over the design's record, runCheck computes, and showResult
 * fills the table, the texts and the charts. The report button works from the stored result_ and
 * not from the boxes, so a changed box counts only after a recalculation.
 */
#include "forms/check_window.h"

#include "check/record_inputs.h"
#include "core/number_text.h"
#include "forms/help.h"
#include "forms/platform_service.h"
#include "forms/run_context.h"
#include "forms/translator.h"
#include "forms/window_openers.h"
#include "report_paint/report_paint.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace spr::forms {
namespace {

// The diagram's page: as wide as a report diagram, as tall as the widget's shape asks.
constexpr double kDiagramWidthMm = 110.0;

// The callers choose the decimals by quantity: 0 for stresses, 1 for forces, 3 for deflections and
// 4 for friction, so a quantity reads alike in the table and in the texts.
std::string num(double v, int decimals) {
    return formatFixed(v, 0, decimals);
}

// The Russian source text is itself the dictionary key, so a caption changed here needs the same
// change in the dictionary.
QString translated(const RunContext& run, std::string_view text) {
    return toQt(run.loaded.translate(text));
}

// The series list: first the one the shape gives, then each by name.
constexpr int kSeriesByShape = 0;

} // namespace

// The dictionary is kept by reference and read again at each painting, so it must outlive the
// widget.
CheckDiagram::CheckDiagram(const Dictionary& dictionary, QWidget* parent)
    : QWidget(parent), dictionary_(dictionary) {
    setMinimumSize(300, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// update() only queues a repaint; the chart is laid out later, in paintEvent, for the size the
// widget has then.
void CheckDiagram::setChart(report::Chart chart) {
    chart_ = std::move(chart);
    update();
}

void CheckDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The page takes the widget's proportions: 440 by 320 pixels give 110 * 320 / 440 = 80 mm of
    // height. The lower limit of 1 keeps a widget of no width from dividing by zero.
    const double heightMm = kDiagramWidthMm * height() / std::max(1, width());
    report::ReportPage page;
    page.width = kDiagramWidthMm;
    page.height = heightMm;
    report::PreparedBand band;
    band.kind = report::BandKind::Figure;
    band.width = kDiagramWidthMm;
    band.height = heightMm;
    // The chart keeps 1 mm free on each side: on a page of 110 by 80 mm it gets 108 by 78 mm.
    band.items = report::chartItems(chart_, report::Box{1.0, 1.0, kDiagramWidthMm - 2.0, heightMm - 2.0},
                                    &dictionary_);
    page.bands.push_back(std::move(band));
    // Page and target rectangle have the same shape, so filling the whole widget does not distort
    // the diagram.
    report::paintPage(painter, page, QRectF(rect()));
}

// No check runs here. The boxes that show the spring's data stay empty until the first showEvent
// calls Bt_calcClick.
TFr_din_check::TFr_din_check(RunContext& runContext, QWidget* owner)
    : ModuleWindow(runContext, kCheckHelpTopic, owner) {
    setObjectName(QStringLiteral("Fr_din_check"));
    setWindowTitle(QStringLiteral("Проверка по DIN EN 16984"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);

    auto* inputs = new QGroupBox(QStringLiteral("Исходные данные"), this);
    inputs->setObjectName(QStringLiteral("GroupInputs"));
    auto* form = new QFormLayout(inputs);
    form->setContentsMargins(6, 6, 6, 6);
    form->setVerticalSpacing(3);
    // The label takes its name from the box, so edt_De gets lbl_edt_De; the box must be named
    // before it comes here. The boxes are created as children of the window, and adding them to
    // this layout makes them children of the group box.
    auto row = [&](const char* caption, QWidget* w) {
        auto* label = new QLabel(QString::fromUtf8(caption), inputs);
        label->setObjectName(QStringLiteral("lbl_") + w->objectName());
        form->addRow(label, w);
    };
    edt_De_ = field("edt_De", false);
    edt_Di_ = field("edt_Di", false);
    edt_t_ = field("edt_t", false);
    edt_l0_ = field("edt_l0", false);
    edt_E_ = field("edt_E", false);
    edt_package_ = field("edt_package", false);
    edt_s_ = field("edt_s", false);
    edt_group_ = field("edt_group", false);
    cmb_series_ = new QComboBox(inputs);
    cmb_series_->setObjectName(QStringLiteral("cmb_series"));
    // The first item must stay at index kSeriesByShape. The others are read back by their text:
    // readInputs passes "A", "B" or "C" to seriesFromLetter.
    cmb_series_->addItems(
        {QStringLiteral("по h0/t"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    edt_wM_ = field("edt_wM", true);
    edt_wR_ = field("edt_wR", true);
    edt_tr_ = field("edt_tr", true);
    edt_Rm_ = field("edt_Rm", true);
    edt_cycles_ = field("edt_cycles", true);
    row("De / Di, мм", edt_De_);
    // The caption of the row above names both diameters, so this row has none.
    form->addRow(QString(), edt_Di_);
    row("t, мм", edt_t_);
    row("l0 / h0, мм", edt_l0_);
    row("E, МПа / µ", edt_E_);
    row("Пакет i, n", edt_package_);
    row("s1 / s2, мм", edt_s_);
    row("Группа", edt_group_);
    row("Серия", cmb_series_);
    row("wM", edt_wM_);
    row("wR", edt_wR_);
    row("t' (группа 3), мм", edt_tr_);
    row("Rm, МПа", edt_Rm_);
    row("Число циклов N", edt_cycles_);
    // Rm is read at every check, filled or not, so it starts with the default as real text. The
    // other four editable boxes start empty, which readInputs takes as "no figure given".
    edt_Rm_->setText(QString::fromStdString(formatShort(check::kDefaultTensileStrength)));

    // Four rows are only the starting size, as showResult sets the count to the points it gets.
    // The ten columns are fixed and must match both the head labels and the cells array in
    // showResult.
    grd_points_ = new QTableWidget(4, 10, this);
    grd_points_->setObjectName(QStringLiteral("grd_points"));
    grd_points_->setHorizontalHeaderLabels(
        {QStringLiteral("Точка"), QStringLiteral("s, мм"), QStringLiteral("F, Н"), QStringLiteral("R, Н/мм"),
         QStringLiteral("W, Н·мм"), QStringLiteral("σOM"), QStringLiteral("σI"), QStringLiteral("σII"),
         QStringLiteral("σIII"), QStringLiteral("σIV")});
    grd_points_->verticalHeader()->setVisible(false);
    grd_points_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd_points_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grd_points_->setMinimumHeight(120);
    mem_figures_ = new QPlainTextEdit(this);
    mem_figures_->setObjectName(QStringLiteral("mem_figures"));
    mem_figures_->setReadOnly(true);
    lst_verdicts_ = new QListWidget(this);
    lst_verdicts_->setObjectName(QStringLiteral("lst_verdicts"));
    lst_verdicts_->setWordWrap(true);

    img_characteristic_ = new CheckDiagram(runContext.loaded.dictionary, this);
    img_characteristic_->setObjectName(QStringLiteral("img_characteristic"));
    img_stresses_ = new CheckDiagram(runContext.loaded.dictionary, this);
    img_stresses_->setObjectName(QStringLiteral("img_stresses"));
    img_life_ = new CheckDiagram(runContext.loaded.dictionary, this);
    img_life_->setObjectName(QStringLiteral("img_life"));

    Bt_calc_ = namedButton(this, "Bt_calc", "Пересчитать");
    Bt_report_ = namedButton(this, "Bt_report", "Отчет");
    Bt_help_ = namedButton(this, "Bt_help", "Справка");
    Bt_close_ = namedButton(this, "Bt_close", "Закрыть");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Bt_calc_);
    buttons->addWidget(Bt_report_);
    buttons->addStretch(1);
    buttons->addWidget(Bt_help_);
    buttons->addWidget(Bt_close_);
    auto* figures = new QVBoxLayout;
    figures->addWidget(grd_points_, 2);
    auto* texts = new QHBoxLayout;
    texts->addWidget(mem_figures_, 1);
    texts->addWidget(lst_verdicts_, 1);
    figures->addLayout(texts, 3);
    auto* top = new QHBoxLayout;
    // Stretch 0 leaves the input column at its own width; the table and texts take what a wider
    // window adds.
    top->addWidget(inputs, 0);
    top->addLayout(figures, 1);
    auto* diagrams = new QHBoxLayout;
    diagrams->addWidget(img_characteristic_);
    diagrams->addWidget(img_stresses_);
    diagrams->addWidget(img_life_);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top, 1);
    whole->addLayout(diagrams, 1);
    whole->addLayout(buttons);
    resize(1180, 820);

    onClick(Bt_calc_, [this] { Bt_calcClick(); });
    onClick(Bt_report_, [this] { Bt_reportClick(); });
    onClick(Bt_help_, [this] { showHelpTopic(run(), helpTopic()); });
    onClick(Bt_close_, [this] { reject(); });
    // activated comes only from the user's choice. showResult rewrites the text of the first item,
    // and that must not start another check.
    connect(cmb_series_, &QComboBox::activated, this,
            [this] { guarded(run(), [this] { cmb_seriesChange(); }); });
}

QLineEdit* TFr_din_check::field(const char* name, bool editable) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(!editable);
    // The boxes that only show data take no focus, so Tab moves through the editable ones alone.
    if (!editable) {
        edit->setFocusPolicy(Qt::NoFocus);
    }
    return edit;
}

void TFr_din_check::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Translation and the first check run once. The captions must be translated first, because
    // showResult then writes texts that are already translated.
    if (!shown_) {
        shown_ = true;
        translateWindow(this, run().loaded.dictionary);
        // The column heads are table items and not widgets, so they are translated here one by
        // one.
        for (int col = 0; col < grd_points_->columnCount(); ++col) {
            QTableWidgetItem* head = grd_points_->horizontalHeaderItem(col);
            head->setText(translated(run(), fromQt(head->text())));
        }
        Bt_calcClick();
    }
}

// Every call starts again from the design's record, so clearing a box is enough to return to the
// record's or the check's own value.
check::CheckInputs TFr_din_check::readInputs() const {
    check::CheckInputs in =
        check::checkInputsFromRecord(run().design.paramBlock, readNumber(fromQt(edt_Rm_->text())));
    // At the first item the series stays as checkInputsFromRecord left it. The index is tested,
    // not the text, because showResult changes that item's caption.
    if (cmb_series_->currentIndex() != kSeriesByShape) {
        in.series = check::seriesFromLetter(fromQt(cmb_series_->currentText()));
    }
    // Friction from the boxes when either holds a figure; both empty take the series' middle.
    if (!edt_wM_->text().trimmed().isEmpty() || !edt_wR_->text().trimmed().isEmpty()) {
        in.friction =
            check::Friction{readNumber(fromQt(edt_wM_->text())), readNumber(fromQt(edt_wR_->text()))};
    }
    // A box that holds only spaces counts as empty, and the field then keeps what the record gave.
    // The cycle count below follows the same rule.
    if (!edt_tr_->text().trimmed().isEmpty()) {
        in.reducedThickness = readNumber(fromQt(edt_tr_->text()));
    }
    if (!edt_cycles_->text().trimmed().isEmpty()) {
        in.cycles = readNumber(fromQt(edt_cycles_->text()));
    }
    return in;
}

void TFr_din_check::Bt_calcClick() {
    const check::CheckInputs in = readInputs();
    // The spring's data are shown before the check runs, so they can be read even when the check
    // ends in a message.
    edt_De_->setText(toQt(num(in.De, 2)));
    edt_Di_->setText(toQt(num(in.Di, 2)));
    edt_t_->setText(toQt(num(in.t, 2)));
    // h0 is not a field of the inputs but comes from l0 - t: with l0 = 2.75 and t = 2 the box
    // shows an h0 of 0.75, with three decimals.
    edt_l0_->setText(toQt(num(in.l0, 2) + " / " + num(in.l0 - in.t, 3)));
    edt_E_->setText(toQt(num(in.E, 0) + " / " + num(in.mu, 2)));
    edt_package_->setText(toQt(std::to_string(in.seriesCount) + ", " + std::to_string(in.parallelCount)));
    // A missing s1 is shown as zero, a missing s2 as a dash.
    edt_s_->setText(toQt(num(in.s1.value_or(0), 3) + " / " + (in.s2 ? num(*in.s2, 3) : std::string("—"))));
    const check::CheckOutcome outcome = check::runCheck(in);
    if (!outcome.result) {
        // The pattern is translated first and the figures are put in afterwards, so one dictionary
        // entry serves all figures.
        showTranslatedMessage(
            run(), check::fillPattern(run().loaded.translate(outcome.errorPattern), outcome.errorFigures),
            MessageIcon::Warning);
        return;
    }
    result_ = *outcome.result;
    showResult(*result_);
}

void TFr_din_check::cmb_seriesChange() {
    // Another series has other friction and another t′: the boxes go back to that series' own.
    edt_wM_->clear();
    edt_wR_->clear();
    edt_tr_->clear();
    // The boxes must be empty before this call, or readInputs would carry the old series' figures
    // over as the engineer's own. Rm and the cycle count stay as typed.
    Bt_calcClick();
}

void TFr_din_check::showResult(const check::CheckResult& r) {
    const RunContext& rc = run();
    edt_group_->setText(
        toQt(std::to_string(r.group) + (r.disc.flats ? ", t′ = " + num(r.disc.tEff, 3) : "")));
    // The values the check used appear as placeholders. The engineer sees them, but the text stays
    // empty, so readInputs does not take them for typed figures at the next check.
    edt_wM_->setPlaceholderText(toQt(num(r.friction.wM, 4)));
    edt_wR_->setPlaceholderText(toQt(num(r.friction.wR, 4)));
    // Without flats there is no reduced thickness to show, and a placeholder left by an earlier
    // result is removed.
    edt_tr_->setPlaceholderText(r.disc.flats ? toQt(num(r.disc.tEff, 3)) : QString());
    // The caption is built anew from its base words each time, for example "по h0/t: B", so
    // letters from earlier checks do not pile up.
    cmb_series_->setItemText(kSeriesByShape, translated(rc, "по h0/t") + QStringLiteral(": ") +
                                                 QChar(check::seriesLetter(r.seriesFromShape)));

    grd_points_->setRowCount(static_cast<int>(r.points.size()));
    for (int row = 0; row < static_cast<int>(r.points.size()); ++row) {
        const check::DiscPoint& p = r.points[static_cast<std::size_t>(row)];
        // The order must follow the column heads set in the constructor, and the loop below counts
        // on exactly ten entries.
        const std::string cells[] = {
            p.label,           num(p.s, 3),      num(p.F, 1),       num(p.R, 1),        num(p.W, 1),
            num(p.sigmaOM, 0), num(p.sigmaI, 0), num(p.sigmaII, 0), num(p.sigmaIII, 0), num(p.sigmaIV, 0)};
        for (int col = 0; col < 10; ++col) {
            auto* item = new QTableWidgetItem(toQt(cells[col]));
            item->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignRight | Qt::AlignVCenter);
            // The table owns its items: setItem deletes the one that stood in the cell before, so
            // repeated checks leak nothing.
            grd_points_->setItem(row, col, item);
        }
    }

    // Only the words go through the dictionary. The keys include the colon, and the figures are
    // added after the translation.
    const auto line = [&](std::string_view words, const std::string& figures) {
        return rc.loaded.translate(words) + " " + figures;
    };
    std::string life;
    // The missing cycle count must be tested first, because the last branch reads the optional
    // without a further test.
    if (!r.life.cycles) {
        life = rc.loaded.translate("не оценивается (группа 3)");
    } else if (r.life.unlimited) {
        life = check::fillPattern(rc.loaded.translate("%1 и более"), {"2·10⁶"});
    } else {
        life = num(*r.life.cycles, 0);
    }
    const std::string lines[] = {
        line("Серия:", std::string(1, check::seriesLetter(r.series)) + "; K1..K4: " + num(r.k.K1, 4) + "; " +
                           num(r.k.K2, 4) + "; " + num(r.k.K3, 4) + "; " + num(r.k.K4, 4)),
        line("Пакет L0 / Lc, мм:", num(r.package.L0, 2) + " / " + num(r.package.Lc, 2)),
        line("Ход пакета до плоского положения, мм:", num(r.package.travel, 3)),
        line("Сила пакета при s2, Н:", num(r.package.nominalForce, 1)),
        line("Нагружение / разгрузка при s2, Н:",
             num(r.package.loadingForce, 1) + " / " + num(r.package.unloadingForce, 1)),
        line("Нагружение / разгрузка по краям диапазона трения, Н:",
             num(r.package.loadingForceLow, 1) + " … " + num(r.package.loadingForceHigh, 1) + " / " +
                 num(r.package.unloadingForceLow, 1) + " … " + num(r.package.unloadingForceHigh, 1)),
        line("Трение wM / wR:", num(r.friction.wM, 4) + " / " + num(r.friction.wR, 4)),
        line("F при 0.75·h0 по полю допуска, Н:", num(r.band.Flow, 1) + " … " + num(r.band.Fhigh, 1)),
        line("Допускаемое отклонение, Н:",
             num(r.band.permittedLow, 1) + " … " + num(r.band.permittedHigh, 1)),
        line("Цикл: нижнее / верхнее напряжение, МПа:",
             num(r.life.sigmaU, 0) + " / " + num(r.life.sigmaO, 0) + " (" + r.life.governingPoint + ")"),
        line("Долговечность N:", life),
    };
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\n";
    }
    mem_figures_->setPlainText(QString::fromStdString(text));

    lst_verdicts_->clear();
    for (const check::Verdict& v : r.verdicts) {
        // As with the error message, the pattern is translated before its figures go in; the tick
        // or cross is put in front and is not part of the dictionary key.
        const std::string words = check::fillPattern(rc.loaded.translate(v.pattern), v.figures);
        lst_verdicts_->addItem(toQt(std::string(v.ok ? "✓ " : "✗ ") + words));
    }
    // All three diagrams are built from the same result as the table, so the figures and the
    // curves belong together.
    img_characteristic_->setChart(report::checkCharacteristicChart(r));
    img_stresses_->setChart(report::checkStressChart(r));
    img_life_->setChart(report::checkLifeChart(r));
}

void TFr_din_check::Bt_reportClick() {
    // Before the first successful check there is nothing to report, and the click does nothing.
    if (result_) {
        run().openers.checkReport(run(), *result_);
    }
}

void openCheckWindow(RunContext& run) {
    // The window lives on the stack of this call, so its result_ and its controls go when
    // runWindow returns.
    TFr_din_check window(run, activeWindow(run));
    runWindow(run, window);
}

} // namespace spr::forms
