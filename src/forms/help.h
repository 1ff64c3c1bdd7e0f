// Help topics: F1 and the help buttons of every window open a topic of "spring.hlp" beside the
// module in the help viewer.
#pragma once

#include "support/help_file.h"

#include <QDialog>
#include <string_view>

class QListWidget;
class QTextBrowser;

namespace spr::forms {

struct RunContext;

// The help file name is taken again from libraryDir for every call. A file that is missing or
// cannot be read, or a topic it does not hold, gives a message; the run goes on.
void showHelpTopic(RunContext& run, std::string_view topic);

// The topic as HTML: title, headings, paragraphs, lists and the links to other topics
// ("topic:ID").
QString helpTopicHtml(const HelpTopic& topic, const HelpFile& file, const QString& seeAlsoTitle);

// The help viewer: the list of topics and the open topic; links move between topics.
class HelpViewer : public QDialog {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* owner);
    void setFile(const HelpFile& file, const QString& title, const QString& seeAlsoTitle);
    bool openTopic(const QString& id);
    QString currentTopic() const { return current_; }

private:
    HelpFile file_;
    QString current_;
    QString seeAlsoTitle_;
    QListWidget* topics_;
    QTextBrowser* browser_;
};

} // namespace spr::forms
