// The windows of the stand-in materials module: the picker and the about box.
#pragma once

#include "smaterial/standin.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace spr::smaterial {

class PickerDialog : public QDialog {
public:
    PickerDialog(std::vector<Material> materials, const std::string& requestedName, QWidget* parent);

    // The material of the current row, none when no row is current.
    std::optional<Material> chosen() const;

private:
    void applySearch();
    void updateOk();

    std::vector<Material> materials_;
    QLineEdit* search_;
    QTableWidget* table_;
    QPushButton* ok_;
};

// "О программе" for the module whose library file is `moduleFile`.
class AboutDialog : public QDialog {
public:
    AboutDialog(const std::string& moduleFile, QWidget* parent);
};

} // namespace spr::smaterial
