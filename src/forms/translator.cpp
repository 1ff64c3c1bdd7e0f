// The translator's walk over a window: rules by widget kind, composites translated as a whole and
// not entered, child windows left to translate themselves.
#include "forms/translator.h"

#include "forms/radio_group.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTranslator>

namespace spr::forms {
namespace {

// True at the first character that is neither a space nor NUL; an empty text gives false, while a
// tab or a line break counts as content.
bool holdsSomething(const QString& text) {
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QChar(0)) {
            return true;
        }
    }
    return false;
}

// Recursive walk: children() goes through the direct children of an object, widget() translates
// one of them and answers whether children() should descend into it. The dictionary is held by
// reference and must outlive the walk.
class Walk {
public:
    explicit Walk(const Dictionary& d) : dict_(d) {}

    QString tr(const QString& text) const { return translateText(dict_, text); }

    void children(QObject* parent) {
        for (QObject* child : parent->children()) {
            if (auto* w = qobject_cast<QWidget*>(child)) {
                // A QMenu counts as a window although it has a parent, so it is let through here;
                // otherwise its title and actions would stay untranslated. Children that are
                // neither widgets nor actions, such as layouts, are passed over.
                if (w->isWindow() && qobject_cast<QMenu*>(w) == nullptr) {
                    continue;
                }
                if (widget(w)) {
                    children(w);
                }
            } else if (auto* a = qobject_cast<QAction*>(child)) {
                action(a);
            }
        }
    }

private:
    void hint(QWidget* w) const { w->setToolTip(tr(w->toolTip())); }

    // "Caption" and "Hint" of an ordinary element, through the property that holds each.
    void guardedProperty(QObject* o, const char* name) const {
        const QVariant value = o->property(name);
        // An object without the property returns an invalid QVariant, which ends here too, so the
        // caller may name a property without checking that it exists.
        if (value.typeId() != QMetaType::QString) {
            return;
        }
        const QString text = value.toString();
        if (holdsSomething(text)) {
            o->setProperty(name, tr(text));
        }
    }

    void action(QAction* a) const {
        // A menu's own action is a child of that menu, so the walk meets it after widget() has set
        // the title. Translating its text as well would look up the already translated title a
        // second time.
        if (auto* menu = qobject_cast<QMenu*>(a->parent()); menu != nullptr && menu->menuAction() == a) {
            return; // the menu's title stands for it
        }
        guardedProperty(a, "text");
        guardedProperty(a, "statusTip");
    }

    void itemView(QAbstractItemView* view) const {
        if (QAbstractItemModel* model = view->model()) {
            for (int c = 0; c < model->columnCount(); ++c) {
                const QVariant title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole);
                if (title.isValid()) {
                    // The title goes back through the model, so a model has to implement
                    // setHeaderData to show it, as ResultsModel does.
                    model->setHeaderData(c, Qt::Horizontal, tr(title.toString()), Qt::DisplayRole);
                }
            }
        }
        for (const char* property : {kPickListsProperty, kKeyListsProperty}) {
            const QVariant lists = view->property(property);
            if (!lists.isValid()) {
                continue;
            }
            // toList() and toStringList() return copies, so the translated columns are collected
            // in a new list and the whole property is written back. Column order and entry order
            // stay as they were.
            QVariantList out;
            for (const QVariant& column : lists.toList()) {
                QStringList entries = column.toStringList();
                for (QString& e : entries) {
                    e = tr(e);
                }
                out.push_back(entries);
            }
            view->setProperty(property, out);
        }
        hint(view);
    }

    void combo(QComboBox* box) const {
        const int index = box->currentIndex();
        // Decided before any item is renamed, while text and item are still comparable. In an
        // editable box on item "1:2" with "1:3" in the edit field, typed is true; with "1:2" there
        // it is false and the field follows the translated item.
        const bool typed = box->isEditable() && box->currentText() != box->itemText(index);
        const QString editText = box->currentText();
        for (int i = 0; i < box->count(); ++i) {
            box->setItemText(i, tr(box->itemText(i)));
        }
        box->setCurrentIndex(index);
        // Comes last, because renaming or selecting the current item rewrites the edit field. The
        // typed text is put back untranslated, being the user's value.
        if (typed) {
            box->setEditText(editText);
        }
        hint(box);
    }

    // Returns whether the walk goes on into the widget's children.
    bool widget(QWidget* w) {
        // The first matching kind wins. Composite kinds return false so that the walk doesn't
        // enter their inner widgets, such as a combo box's edit field or a tab widget's tab bar,
        // whose texts were dealt with here or belong to the user.
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            itemView(view);
            return false;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setTabText(i, tr(tabs->tabText(i)));
            }
            hint(tabs);
            // The pages lie inside an inner stacked widget that the walk doesn't enter, so each is
            // walked from here.
            for (int i = 0; i < tabs->count(); ++i) {
                children(tabs->widget(i));
            }
            return false;
        }
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            const int current = bar->currentIndex();
            for (int i = 0; i < bar->count(); ++i) {
                bar->setTabText(i, tr(bar->tabText(i)));
            }
            bar->setCurrentIndex(current);
            return false;
        }
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            combo(box);
            return false;
        }
        if (auto* group = qobject_cast<RadioGroup*>(w)) {
            const int index = group->itemIndex();
            for (int i = 0; i < group->count(); ++i) {
                group->setItemText(i, tr(group->itemText(i)));
            }
            group->setItemIndex(index);
            group->setTitle(tr(group->title()));
            hint(group);
            return false;
        }
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            // setPlainText replaces the whole document, so cursor position and undo history are
            // lost; the translation belongs before the user starts editing.
            memo->setPlainText(tr(memo->toPlainText()));
            hint(memo);
            return false;
        }
        if (auto* memo = qobject_cast<QTextEdit*>(w)) {
            memo->setPlainText(tr(memo->toPlainText()));
            hint(memo);
            return false;
        }
        if (auto* status = qobject_cast<QStatusBar*>(w)) {
            // The search is recursive, so labels nested in other widgets of the bar are found too.
            // Widgets of other kinds on the bar are not visited.
            for (QLabel* panel : status->findChildren<QLabel*>()) {
                panel->setText(tr(panel->text()));
            }
            hint(status);
            return false;
        }
        if (qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QLabel*>(w) != nullptr) {
            guardedProperty(w, "text");
        } else if (qobject_cast<QGroupBox*>(w) != nullptr || qobject_cast<QMenu*>(w) != nullptr) {
            guardedProperty(w, "title");
        } else if (qobject_cast<QToolBar*>(w) != nullptr) {
            // Its title names it in the context menu of the window's bars.
            guardedProperty(w, "windowTitle");
        }
        guardedProperty(w, "toolTip");
        // Line edits and spin boxes hold the user's values, not texts of the window.
        return qobject_cast<QLineEdit*>(w) == nullptr && qobject_cast<QAbstractSpinBox*>(w) == nullptr;
    }

    const Dictionary& dict_;
};

} // namespace

QString toQt(std::string_view moduleText) {
    // The size is passed along because a string_view need not end in a zero byte.
    QString text = QString::fromUtf8(moduleText.data(), static_cast<qsizetype>(moduleText.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string fromQt(const QString& text) {
    QString t = text;
    // Existing CR LF pairs are first reduced to LF; otherwise the next step would turn "a\r\nb"
    // into "a\r\r\nb" and the dictionary key would not match.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t.toStdString();
}

QString translateText(const LoadedData& data, std::string_view moduleText) {
    return toQt(data.translate(moduleText));
}

QString translateText(const Dictionary& dictionary, const QString& text) {
    // The widget's text is brought to module form for the lookup and the result back to Qt form,
    // so a caption with "\n" finds the key stored for CR LF.
    return toQt(dictionary.translate(fromQt(text)));
}

// The window itself is handled here because children() starts one level below it. Each call looks
// up the texts as they stand, so a second call would take translated texts as keys; Tfr_scale
// therefore calls it at its first show only.
void translateWindow(QWidget* window, const Dictionary& dictionary) {
    Walk walk(dictionary);
    window->setWindowTitle(walk.tr(window->windowTitle()));
    window->setToolTip(walk.tr(window->toolTip()));
    walk.children(window);
}

} // namespace spr::forms

namespace spr::forms {

bool QtTextsLanguage::russian(const Dictionary& dictionary) {
    // A dictionary that gives "Отмена" another word speaks another language.
    return dictionary.translate("Отмена") == "Отмена";
}

// translator_ stays empty, and installed() false, when the interface is not Russian, no
// application object exists or neither folder has the file.
QtTextsLanguage::QtTextsLanguage(const Dictionary& dictionary, const std::string& libraryDir) {
    if (!russian(dictionary) || QCoreApplication::instance() == nullptr) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("qtbase_ru");
    // Qt's own folder is tried first; the library folder is read only when that load fails.
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        translator->load(name, QString::fromStdString(libraryDir))) {
        QCoreApplication::installTranslator(translator.get());
        // installTranslator doesn't take ownership, so the object is kept in translator_ for as
        // long as it is installed. Moving the unique_ptr leaves the object's address unchanged.
        translator_ = std::move(translator);
    }
    // Without the file Qt's texts stay English: nothing of the module's own is lost.
}

QtTextsLanguage::~QtTextsLanguage() {
    if (translator_ != nullptr) {
        // Runs before the member is destroyed, so the application lets go of the translator while
        // it still exists.
        QCoreApplication::removeTranslator(translator_.get());
    }
}

} // namespace spr::forms
