// The interface translator on Qt widgets: a window's own texts and every message text go through
// the dictionary of the design state before they are shown.
//
// Module texts are UTF-8 with CR LF between lines; Qt shows "\n". toQt and fromQt convert, so that
// a two-line caption is looked up under its key with "||", whichever side it comes from.
//
// translateWindow applies, to the window and to every widget and action it holds (child windows
// translate themselves when they are shown), the first rule that matches:
//   QAbstractItemView   column titles of the model's horizontal header, then the entries of the
//                       pick lists and key lists it carries (kPickListsProperty, kKeyListsProperty:
//                       a QVariantList with one QStringList per column), then the tool tip
//   QTabWidget          every tab's text, then the tool tip; its pages are walked as usual
//   QTabBar             every tab, keeping the current tab
//   QComboBox           every item, keeping the current index (and a typed text), then the tool tip
//   RadioGroup          every item, keeping the checked one, then the title, then the tool tip
//   QPlainTextEdit, QTextEdit  the whole text as one text (lines as "||"), then the tool tip
//   QStatusBar          the text of every QLabel on it (its panels), then the tool tip
//   anything else       its caption (button and label text, group box and menu title, action text)
//                       and its hint (tool tip; status tip of an action), each only when it holds
//                       something other than blanks
// The window's own title and tool tip, and the texts of the composite kinds, are translated
// whatever they hold.
#pragma once

#include "core/dictionary.h"
#include "core/loaded_data.h"
#include "core/spring_design.h"

#include <QString>
#include <memory>
#include <string>
#include <string_view>

class QTranslator;
class QWidget;

namespace spr::forms {

inline constexpr const char* kPickListsProperty = "sprPickLists";
inline constexpr const char* kKeyListsProperty = "sprKeyLists";

QString toQt(std::string_view moduleText);
std::string fromQt(const QString& text);

// translateText of the module, on a module text or on a text as a widget holds it.
QString translateText(const LoadedData& data, std::string_view moduleText);
QString translateText(const Dictionary& dictionary, const QString& text);

void translateWindow(QWidget* window, const Dictionary& dictionary);

// While it lives, Qt's own texts (the file and print dialogs, its standard buttons and menus)
// speak the module's language: Russian from Qt's translations (qtbase_ru.qm, in Qt's translations
// folder or in `libraryDir`) unless the dictionary gives the interface another language, whose
// Qt texts are Qt's own English.
class QtTextsLanguage {
public:
    QtTextsLanguage(const Dictionary& dictionary, const std::string& libraryDir);
    ~QtTextsLanguage();
    QtTextsLanguage(const QtTextsLanguage&) = delete;
    QtTextsLanguage& operator=(const QtTextsLanguage&) = delete;

    // The interface is Russian: the dictionary leaves the module's texts as they are.
    static bool russian(const Dictionary& dictionary);
    bool installed() const { return translator_ != nullptr; }

private:
    std::unique_ptr<QTranslator> translator_;
};

} // namespace spr::forms
