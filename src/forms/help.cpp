// The help call and the help viewer window.
#include "forms/help.h"

#include "core/paths.h"
#include "forms/platform_service.h"
#include "forms/run_context.h"
#include "forms/translator.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>

namespace spr::forms {
namespace {

// The help file's strings are read as UTF-8, which is what fromStdString expects.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

void showHelpTopic(RunContext& run, std::string_view topic) {
    const LoadedData& data = run.loaded;
    // The dictionary of another language names the help file in that language. The file is read
    // again for every call, so that a help file replaced during the run is the one shown.
    const std::string path = libraryPath(data.libraryDir, data.translate(kHelpFileName));
    const HelpFileLoad load = readHelpFile(path);
    if (!load.ok()) {
        showFailure(run, "Справка не открыта: файл справки не прочитан.", load.error);
        return;
    }
    // The topic is looked up before the platform is asked, so showHelp is reached only with a
    // topic the file holds. The message names both topic and path, since the path depends on the
    // dictionary's language.
    if (load.file.find(topic) == nullptr) {
        showTranslatedMessage(run,
                              data.translate("Справка не открыта: в файле справки нет раздела") + " " +
                                  std::string(topic) + "\r\n" + path,
                              MessageIcon::Stop);
        return;
    }
    run.platform.showHelp(activeWindow(run),
                          HelpRequest{q(path), q(std::string(topic)), translateText(data, "Справка"),
                                      translateText(data, "См. также:")},
                          load.file);
}

// One pass over the blocks, with inList telling whether a list is open. All texts are escaped, so
// a "<" or "&" in the help file shows as a character.
QString helpTopicHtml(const HelpTopic& topic, const HelpFile& file, const QString& seeAlsoTitle) {
    QString html = QStringLiteral("<h2>%1</h2>").arg(q(topic.title).toHtmlEscaped());
    bool inList = false;
    for (const HelpBlock& block : topic.blocks) {
        const QString text = q(block.text).toHtmlEscaped();
        // Neighbouring items share one list: two items followed by a paragraph give one list of
        // two entries, closed before the paragraph starts.
        if (block.kind == HelpBlock::Kind::Item) {
            if (!inList) {
                html += QStringLiteral("<ul>");
                inList = true;
            }
            html += QStringLiteral("<li>%1</li>").arg(text);
            continue;
        }
        if (inList) {
            html += QStringLiteral("</ul>");
            inList = false;
        }
        html += block.kind == HelpBlock::Kind::Heading ? QStringLiteral("<h3>%1</h3>").arg(text)
                                                       : QStringLiteral("<p>%1</p>").arg(text);
    }
    // A topic that ends with an item still has its list open here.
    if (inList) {
        html += QStringLiteral("</ul>");
    }
    if (!topic.seeAlso.empty()) {
        html += QStringLiteral("<p>%1</p><ul>").arg(seeAlsoTitle.toHtmlEscaped());
        for (const std::string& id : topic.seeAlso) {
            // An id the file does not hold is shown as its own link text; a click on it changes
            // nothing, because openTopic returns false. Both values go in through one arg call, so
            // a "%2" inside an id is not taken for a placeholder.
            const HelpTopic* other = file.find(id);
            html += QStringLiteral("<li><a href=\"topic:%1\">%2</a></li>")
                        .arg(q(id).toHtmlEscaped(), q(other != nullptr ? other->title : id).toHtmlEscaped());
        }
        html += QStringLiteral("</ul>");
    }
    return html;
}

HelpViewer::HelpViewer(QWidget* owner)
    : QDialog(owner), topics_(new QListWidget), browser_(new QTextBrowser) {
    setObjectName(QStringLiteral("HelpViewer"));
    setModal(false);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(topics_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);
    browser_->setObjectName(QStringLiteral("HelpText"));
    // The browser must not follow links by itself, as it would try to load "topic:ID" as a
    // document. The click arrives through anchorClicked instead, and links of another scheme are
    // ignored.
    browser_->setOpenLinks(false);
    topics_->setObjectName(QStringLiteral("HelpTopics"));
    resize(720, 480);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("topic")) {
            openTopic(url.path());
        }
    });
    connect(topics_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when no topic is current. Rows and file_.topics share one order, set in
        // setFile.
        if (row >= 0 && static_cast<std::size_t>(row) < file_.topics.size()) {
            openTopic(q(file_.topics[static_cast<std::size_t>(row)].id));
        }
    });
}

void HelpViewer::setFile(const HelpFile& file, const QString& title, const QString& seeAlsoTitle) {
    file_ = file;
    seeAlsoTitle_ = seeAlsoTitle;
    setWindowTitle(title);
    // Without the blocker, refilling the list could change its current row and open a topic. The
    // text shown stays until openTopic is called.
    const QSignalBlocker block(topics_);
    topics_->clear();
    for (const HelpTopic& t : file_.topics) {
        topics_->addItem(q(t.title.empty() ? t.id : t.title));
    }
}

bool HelpViewer::openTopic(const QString& id) {
    const std::string key = id.toStdString();
    // An unknown id leaves the open topic and current_ as they were.
    const HelpTopic* topic = file_.find(key);
    if (topic == nullptr) {
        return false;
    }
    current_ = id;
    browser_->setHtml(helpTopicHtml(*topic, file_, seeAlsoTitle_));
    const QSignalBlocker block(topics_);
    // The found topic lies inside file_.topics, so the pointer difference is its row: the third
    // topic gives 2. With signals blocked, the row handler does not open the topic a second time.
    topics_->setCurrentRow(static_cast<int>(topic - file_.topics.data()));
    return true;
}

} // namespace spr::forms
