// The Qt help viewer: the topic asked for, links between topics, one viewer per window.
#include "core/paths.h"
#include "forms/help.h"
#include "forms_fixture.h"

#include <QListWidget>
#include <QTextBrowser>

namespace spr::forms::test {
namespace {

// Opens help topics through the real Qt service and inspects the viewer it creates, then checks
// the HTML made for a topic and the message for a topic the file lacks. The viewer is a child of
// the window that asked for help, which is how a second request finds and reuses it. Links carry
// the scheme "topic:" before the name of the target, and following one changes the viewer's
// current topic. The HTML tests parse a small help text of their own and so need no file.
TEST(HelpViewer, ShowsTheTopicWithItsLinksFollowed) {
    const std::string path = (runtimeDirectory() / "spring.hlp").string();
    const HelpFileLoad load = readHelpFile(path);
    ASSERT_TRUE(load.ok()) << load.error;
    QDialog owner;
    owner.setObjectName("Fr_dial_win");
    QtPlatformService service;
    service.showHelp(&owner,
                     HelpRequest{QString::fromStdString(path), "Hlp_SprPlatProjekt", "Справка", "См. также:"},
                     load.file);
    auto* viewer = owner.findChild<HelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "Справка");
    // Not modal, so the user can go on working in the owner while reading.
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->currentTopic(), "Hlp_SprPlatProjekt");
    auto* text = control<QTextBrowser>(viewer, "HelpText");
    EXPECT_TRUE(text->toPlainText().contains("Проектирование тарельчатых пружин"));
    EXPECT_TRUE(text->toPlainText().contains("Количество пружин в пакете"));
    EXPECT_EQ(control<QListWidget>(viewer, "HelpTopics")->count(), static_cast<int>(load.file.topics.size()));

    // Emits the browser's signal directly, as a click on a link would, so the test does not depend
    // on where the link lies on the page.
    emit text->anchorClicked(QUrl("topic:Hlp_SpringPlat_constr"));
    EXPECT_EQ(viewer->currentTopic(), "Hlp_SpringPlat_constr");
    EXPECT_TRUE(text->toPlainText().contains("Параметры построения"));

    // F1 again in the same window reuses its viewer.
    service.showHelp(&owner,
                     HelpRequest{QString::fromStdString(path), "Hlp_SpringPlat_Typ", "Справка", "См. также:"},
                     load.file);
    // A different topic is asked for this time, so one viewer with a changed topic proves reuse
    // and not a request that was ignored.
    EXPECT_EQ(owner.findChildren<HelpViewer*>().size(), 1);
    EXPECT_EQ(viewer->currentTopic(), "Hlp_SpringPlat_Typ");
}

// The page of topic A of a help file whose texts hold markup characters and whose A links to B.
QString topicAHtml() {
    // The title and the list item hold characters that have a meaning in HTML. The link to B must
    // show B's title, which is found by looking the topic up in the same file.
    const HelpFileLoad load =
        parseHelpFile("@topic A\n@title <A>\n- x < y\n@see B\n@topic B\n@title Второй\n", "t");
    EXPECT_TRUE(load.ok());
    const HelpTopic* a = load.file.find("A");
    return a != nullptr ? helpTopicHtml(*a, load.file, "См. также:") : QString();
}

TEST(HelpViewer, TopicHtmlEscapesText) {
    const QString html = topicAHtml();
    EXPECT_TRUE(html.contains("&lt;A&gt;"));
    EXPECT_TRUE(html.contains("<li>x &lt; y</li>"));
}

TEST(HelpViewer, TopicHtmlListsLinks) {
    EXPECT_TRUE(topicAHtml().contains("href=\"topic:B\">Второй</a>"));
}

class HelpTopicTest : public FormsTest {};

TEST_F(HelpTopicTest, TopicMissingFromTheFileSaysWhich) {
    // The help file is sought beneath this directory, which is set by hand because no main window
    // run does it here.
    run.loaded.libraryDir = run.libraryDirectory;
    platform.expectMessageContaining("в файле справки нет раздела Hlp_Nothing");
    showHelpTopic(run, "Hlp_Nothing");
    EXPECT_TRUE(platform.helpShown().empty());
}

} // namespace
} // namespace spr::forms::test
