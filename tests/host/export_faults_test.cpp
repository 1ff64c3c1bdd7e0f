// The host program's exports when the disk is full or a link stands at the target: the failure is
// shown with its cause and the old file kept; a link is replaced, never written through.
#include "../report/temp_dir.h"
#include "module_fixture.h"
#include "vapi5_standin.h"

#include <QTest>
#include <filesystem>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

class ExportFaults : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        vapi2d5::resetHost();
        vapi5::resetHost();
        dir_ = testDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
        window_ = std::make_unique<host::HostWindow>(fixtureModule());
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        useFixture("detail");
        PlacementUser user(*window_, {vapi2d5::Point{200.0, 150.0}});
        ASSERT_TRUE(window_->runSpringCommand());
    }
    // The placed spring is unsaved, so closing asks about it. The answer must be in place before
    // close() is called.
    void TearDown() override {
        MessageAnswerer discard({"Не сохранять"});
        window_->close();
        window_.reset();
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::unique_ptr<host::HostWindow> window_;
};

TEST_F(ExportFaults, AFullDiskIsNamedAndALinkAtTheTargetIsReplacedForEveryFormat) {
    for (const char* format : {"pdf", "svg", "dxf"}) {
        SCOPED_TRACE(format);
        const std::string target = file(std::string("d.") + format);
        spit(target, "old export");
        {
            MessageAnswerer answer;
            bool exported = true;
            {
                // The limit of 100 bytes lasts for this block only, so the checks after it and the
                // second export run without it.
                const FileSizeLimit full(100);
                exported = window_->exportTo(QString::fromStdString(target));
            }
            EXPECT_FALSE(exported);
            ASSERT_EQ(answer.texts.size(), 1U);
            EXPECT_TRUE(answer.texts[0].contains(QStringLiteral("File too large")))
                << answer.texts[0].toStdString();
            EXPECT_EQ(slurp(target), "old export");
        }
        // create_symlink fails when its path already exists, so the old export has to go first.
        fs::remove(target);
        spit(file("victim"), "victim");
        fs::create_symlink(file("victim"), target);
        ASSERT_TRUE(window_->exportTo(QString::fromStdString(target)));
        EXPECT_FALSE(fs::is_symlink(target));
        // A complete export is larger than the 100 bytes allowed above, which shows that the limit
        // really cut the first attempt short.
        EXPECT_GT(fs::file_size(target), 100U);
        EXPECT_EQ(slurp(file("victim")), "victim");
    }
    // The exact list of names shows that neither attempt left a temporary file. Directory order is
    // unspecified, hence the sort.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) {
        left.push_back(e.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"d.dxf", "d.pdf", "d.svg", "victim"}));
}

} // namespace
} // namespace spr::test
