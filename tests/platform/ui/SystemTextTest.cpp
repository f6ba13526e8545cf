// The toolkit's own button titles follow the language the app's bundle names in its Info.plist.

#include "ui/SystemText.h"

#include <gtest/gtest.h>

#include <string>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "testing/TestWorld.h"
#include "ui/BarButtonItem.h"
#include "ui/SearchBar.h"

namespace {

using base::Bundle;

// Runs the same checks under several bundle languages by writing a small Info.plist for each
// region and pointing the main bundle at its directory. Buttons and search bar are created anew
// after each switch, so their titles come from the bundle then in force. The main bundle is shared
// state, so its path is saved before a test and put back afterwards.
class SystemTextTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        saved_ = Bundle::main().path();
    }
    void TearDown() override {
        // Put back before the base class tears down, so a later test does not start with one of
        // these bundles.
        Bundle::main().setPath(saved_);
        TestWorld::TearDown();
    }
    // A bundle whose Info.plist names `region` (none when empty).
    void useBundleOfRegion(const std::string& region) {
        const std::string dir =
            base::Sandbox::root() + "/bundle-" + (region.empty() ? "none" : region);
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
        // An empty region leaves the key out altogether, which makes the last case a test of a
        // plist without a language: English is expected.
        if (!region.empty())
            plist += "<key>CFBundleDevelopmentRegion</key><string>" + region + "</string>";
        plist += "</dict></plist>\n";
        // A failed write returns from this helper before the path is switched.
        ASSERT_TRUE(base::FileManager::writeFileAtomically(dir + "/Info.plist", plist));
        Bundle::main().setPath(dir);
    }
    std::string saved_;
};

TEST_F(SystemTextTest, SystemButtonsSpeakTheBundlesLanguage) {
    struct Case {
        const char* region;
        const char* done;
        const char* edit;
        const char* cancel;
    };
    // The underscore and the hyphen form of a Chinese region must both give the Chinese titles.
    const Case cases[] = {
        {"zh_CN", "完成", "编辑", "取消"},
        {"zh-Hans", "完成", "编辑", "取消"},
        {"en", "Done", "Edit", "Cancel"},
        {"", "Done", "Edit", "Cancel"},
    };
    for (const auto& c : cases) {
        useBundleOfRegion(c.region);
        auto done = ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::Done);
        auto edit = ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::Edit);
        EXPECT_EQ(done->displayTitle(), c.done) << c.region;
        EXPECT_EQ(edit->displayTitle(), c.edit) << c.region;
        auto bar = ui::SearchBar::create();
        bar->setShowsCancelButton(true);
        // The && keeps a missing button from being dereferenced; it is reported as a failure
        // instead.
        EXPECT_TRUE(bar->cancelButton() && bar->cancelButton()->currentTitle() == c.cancel)
            << c.region;
        // A title the toolkit has no translation for, and an app's own title, stay as given.
        EXPECT_EQ(ui::systemText("Share"), "Share") << c.region;
        EXPECT_EQ(ui::BarButtonItem::create("保存")->displayTitle(), "保存") << c.region;
    }
}

}  // namespace
