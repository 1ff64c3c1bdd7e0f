// The picker: a search box over the catalogue table, OK and Cancel.
#include "picker.h"

#include "core/dictionary.h"
#include "core/paths.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace spr::smaterial {
namespace {

// The stand-in speaks the language of the module's dictionary beside it, when there is one.
QString translated(const char* text) {
    // Loaded once, by the first text that needs translating, and shared by both windows from then
    // on. A dictionary file changed later has no effect until the library is loaded anew.
    static const Dictionary dictionary = [] {
        Dictionary d;
        d.load(moduleDirectory() + "spring.dic");
        return d;
    }();
    return QString::fromStdString(dictionary.translate(text))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Ten significant digits hide the rounding noise of the unit conversion, so a density of 7.85e-06
// times 1e9 shows as 7850. The decimal separator is a point here, unlike the comma in the answer
// text.
QString cell(double value) {
    return QString::number(value, 'g', 10);
}

// Grades are written in Cyrillic and typed just as often on a Latin keyboard: letters of the same
// shape count as one, in any letter case.
QString searchForm(const QString& text) {
    // The two strings are paired by position and must keep the same length and order: Latin "h" at
    // index 4 becomes Cyrillic "н" at index 4. Both hold lower case only, which is why the text is
    // lowered before the lookup.
    static const QString latin = QStringLiteral("abcehkmoptxy");
    static const QString cyrillic = QStringLiteral("авсенкмортху");
    QString out = text.toLower();
    for (QChar& ch : out) {
        if (const auto at = latin.indexOf(ch); at >= 0) {
            ch = cyrillic[at];
        }
    }
    return out;
}

// The catalogue keeps kg/mm³, the unit of the exchange; people read kg/m³, as the module shows it.
constexpr double kPerCubicMetre = 1e9;

} // namespace

// Builds the table from the catalogue, connects the signals and then preselects the requested
// material. Row i of the table stands for materials_[i], and chosen() relies on that, so the rows
// must not be sorted or removed; the search only hides them. The parameter has been moved from, so
// the body reads materials_ instead.
PickerDialog::PickerDialog(std::vector<Material> materials, const std::string& requestedName, QWidget* parent)
    : QDialog(parent), materials_(std::move(materials)) {
    setObjectName(kPickerName);
    setWindowTitle(translated("Выбор материала"));
    setModal(true);

    search_ = new QLineEdit(this);
    search_->setObjectName(kSearchName);
    search_->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(translated("Поиск:"), this);
    searchLabel->setBuddy(search_);

    const QStringList titles = {translated("Материал"),
                                translated("Номер"),
                                translated("Стандарт"),
                                translated("Плотность,||кг/м^3"),
                                translated("Модуль||упругости, МПа"),
                                translated("Коэффициент||Пуассона"),
                                translated("Расчетное||напряжение, МПа"),
                                translated("Предел||прочности, МПа"),
                                translated("Рабочая||температура, °C"),
                                translated("Толщина,||мм")};
    table_ = new QTableWidget(static_cast<int>(materials_.size()), static_cast<int>(titles.size()), this);
    table_->setObjectName(kTableName);
    table_->setHorizontalHeaderLabels(titles);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    int requestedRow = -1;
    for (int row = 0; row < static_cast<int>(materials_.size()); ++row) {
        const Material& m = materials_[static_cast<std::size_t>(row)];
        const QStringList texts = {QString::fromStdString(m.name),
                                   QString::fromStdString(m.number),
                                   QString::fromStdString(m.standard),
                                   cell(m.density * kPerCubicMetre),
                                   cell(m.modulus),
                                   cell(m.poisson),
                                   cell(m.designStress),
                                   QString::fromStdString(m.tensileStrength),
                                   QString::fromStdString(m.workingTemperature),
                                   QString::fromStdString(m.thicknessRange)};
        for (int column = 0; column < texts.size(); ++column) {
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));
        }
        // The name must match exactly, without the letter folding of the search. With duplicate
        // names the first row wins.
        if (m.name == requestedName && requestedRow < 0) {
            requestedRow = row;
        }
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(translated("OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(kOkName);
    ok_->setDefault(true);
    auto* cancel = buttons->addButton(translated("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(kCancelName);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click accepts directly and so bypasses the OK button; the check keeps the dialog
    // from being accepted without a material.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (chosen()) {
            accept();
        }
    });
    connect(search_, &QLineEdit::textChanged, this, [this] { applySearch(); });
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { updateOk(); });

    auto* top = new QHBoxLayout;
    top->addWidget(searchLabel);
    top->addWidget(search_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);

    // This runs after the signals are connected and the table is filled. An unknown or empty
    // request that matches no name leaves the selection as it is.
    if (requestedRow >= 0) {
        table_->setCurrentCell(requestedRow, 0);
    }
    // When no row was preselected, no cell change has been signalled, so the button state has to
    // be set here once.
    updateOk();
    // The width is the sum of the columns fitted to their contents plus 40 pixels of allowance for
    // what surrounds them.
    int width = 40;
    for (int column = 0; column < table_->columnCount(); ++column) {
        width += table_->columnWidth(column);
    }
    resize(width, 460);
    search_->setFocus();
}

// Reads the answer from the table's current row each time instead of storing it, so it is also
// valid after exec() has returned. The material is handed out as a copy. A hidden row counts as no
// choice, because the user cannot see it.
std::optional<Material> PickerDialog::chosen() const {
    const int row = table_->currentRow();
    if (row < 0 || row >= static_cast<int>(materials_.size()) || table_->isRowHidden(row)) {
        return std::nullopt;
    }
    return materials_[static_cast<std::size_t>(row)];
}

// Rows whose name, number or standard hold the search text.
void PickerDialog::applySearch() {
    // Both sides of the comparison go through searchForm, so a Latin "ct" finds a Cyrillic "Ст".
    // Blanks around the typed text are ignored.
    const QString text = searchForm(search_->text().trimmed());
    int firstShown = -1;
    for (int row = 0; row < table_->rowCount(); ++row) {
        bool match = text.isEmpty();
        // Columns 0 to 2 are the name, number and standard. An empty search text has already set
        // match, so this loop is skipped and the row is shown.
        for (int column = 0; column < 3 && !match; ++column) {
            match = searchForm(table_->item(row, column)->text()).contains(text);
        }
        table_->setRowHidden(row, !match);
        if (match && firstShown < 0) {
            firstShown = row;
        }
    }
    // A current row that is still visible is kept, so typing more letters does not move the user's
    // choice. Otherwise the first visible row becomes current.
    const int current = table_->currentRow();
    if (current < 0 || table_->isRowHidden(current)) {
        if (firstShown >= 0) {
            table_->setCurrentCell(firstShown, 0);
        } else {
            // With no row left to show, the current cell is taken away too, which makes chosen()
            // empty and disables OK.
            table_->setCurrentCell(-1, -1);
            table_->clearSelection();
        }
    }
    updateOk();
}

// The button follows the same test that guards the double click, so both ways of accepting agree
// on what counts as a choice.
void PickerDialog::updateOk() {
    ok_->setEnabled(chosen().has_value());
}

AboutDialog::AboutDialog(const std::string& moduleFile, QWidget* parent) : QDialog(parent) {
    setObjectName(kAboutName);
    setWindowTitle(translated("О программе"));
    QString name = QString::fromStdString(moduleFile);
    // Cuts the last extension only: "a.b.dll" becomes "a.b". A name whose only dot comes first is
    // left whole, since cutting there would leave nothing.
    if (const auto dot = name.lastIndexOf('.'); dot > 0) {
        name.truncate(dot);
    }
    // The label shows rich text because of the bold tags, so the name is escaped; otherwise a "<"
    // or "&" in it would be read as markup.
    auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped()), this);
    title->setObjectName("lblModule");
    auto* what = new QLabel(translated("Проектирование тарельчатых пружин"), this);
    auto* version = new QLabel(translated("Версия") + " " + QStringLiteral(SPR_MODULE_VERSION), this);
    version->setObjectName("lblVersion");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(kOkName);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(what);
    layout->addWidget(version);
    layout->addWidget(buttons);
}

} // namespace spr::smaterial
