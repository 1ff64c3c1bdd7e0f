// The results window TFr_tab_gost: the candidate springs of a calculation in a grid, the own
// variant, the details of a row and the acceptance of one of them.
#pragma once

#include "calc/results_table.h"
#include "forms/module_window.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <string>

class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace spr::forms {

inline constexpr const char* kResultsHelpTopic = "Hlp_SpringPlat_Select";

// The grid's view of the listed rows: the eight text fields as columns, the current row marked in
// the indicator column, nothing editable.
class ResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ResultsModel(ResultsTable& table, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The translator puts the column titles in through here.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // After the table was filled or a row appended.
    void reload();
    // The indicator follows the table's current row.
    void setCurrent(int row);

private:
    ResultsTable& table_;
    std::array<QString, 8> titles_;
};

class TFr_tab_gost : public ModuleWindow {
    Q_OBJECT
public:
    TFr_tab_gost(RunContext& run, QWidget* owner);
    ~TFr_tab_gost() override;

    ResultsTable& table() { return table_; }
    // Set when the user accepted a row (Yes), which also closes the window.
    bool springAccepted() const { return accepted_; }

    // Fills the table before the window is shown. When nothing qualifies it says so over the
    // calculation window and returns false: the window is then not to open, the engineer has to
    // change the inputs it was opened on.
    bool fillTable();
    void FormActivate();
    void DBGridEh1CellClick(const QModelIndex& index);
    void DBGridEh1DblClick();
    void btn_DaClick();
    void btn_detalClick();
    // "DIN EN 16984": the chosen row checked by DIN EN 16984 in its own window.
    void btn_dinClick();
    void RxSdBtnClick();
    void Btn_refusalClick();
    void Btn_helpClick();

    // The own-variant dialog appended a row: it is shown, current, and the row buttons are enabled.
    void ownVariantAppended();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRowButtonsEnabled(bool enabled);
    void showCurrentRow();
    void fitColumns();
    // The text of the verification window's maximum-travel box (empty in a design run).
    double maxTravel() const;

    ResultsTable table_;
    FillOutcome filled_;
    ResultsModel* model_ = nullptr;
    QTableView* DBGridEh1_ = nullptr;
    QPushButton* Bt_detail_ = nullptr;
    QPushButton* btn_detal_ = nullptr;
    QPushButton* btn_din_ = nullptr;
    QToolButton* RxSdBtn_ = nullptr;
    QLabel* lbl_ = nullptr;
    QPushButton* btn_Da_ = nullptr;
    QPushButton* Btn_refusal_ = nullptr;
    QPushButton* Btn_help_ = nullptr;
    bool shown_ = false;
    bool accepted_ = false;
};

} // namespace spr::forms
