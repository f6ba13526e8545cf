// The teacher's video dialogue page: pair layout for one or two lines and script table for more;
// "Dialog" moving the video to its target and fading the script and "Tips" in, once only; "Tips"
// only for lines with notes, opening all of them; pair avatars from downloads or safe updatable
// files; and the script width on phones, which keeps the table clear of the moved video.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/dialogue/PLEDialogueHelper.h"
#include "src/pages/dialogue/VideoDialogueHelper.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "src/templates/teacher/TeacherVideoDialogueTemplate.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace video_dialogue_page_test {

using Page = TeacherVideoDialogueTemplate;
// The id is both a name that getResourcePath must accept and the value the avatar cases give Amy,
// so the file stored under it counts as her download.
const std::string kAmyPicture = "c3000000000000000000000000000001";

// A malformed fixture is recorded as a failure with its text, but the parsed value is still
// returned, so the caller goes on.
base::Value parse(const std::string& json) {
    auto parsed = base::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << json;
    return parsed.value;
}

// A video dialogue of `n` lines; the lines named in `noted` carry a note.
std::string record(int n, std::vector<int> noted = {}, const std::string& actors = "{}") {
    // Speakers repeat every three lines: a two-line record holds only Tom and Amy, and the fourth
    // line of a five-line one is Tom's again.
    const char* speakers[] = {"Tom", "Amy", "Ben"};
    std::string list;
    for (int i = 0; i < n; ++i) {
        if (!list.empty()) list += ",";
        list += std::string(R"({"actor":")") + speakers[i % 3] + R"(","script":"Line )" +
                std::to_string(i + 1) + R"(","translation":"第)" + std::to_string(i + 1) + R"(句")";
        // `noted` counts from zero while the visible texts count from one, so {0, 2} produces
        // "Note 1" and "Note 3". A line not named gets no note_text key at all, rather than an
        // empty one.
        if (std::find(noted.begin(), noted.end(), i) != noted.end())
            list += R"(,"note_text":"Note )" + std::to_string(i + 1) + "\"";
        list += "}";
    }
    // `actors` is pasted in unquoted, so it has to be a complete JSON object; the default "{}"
    // means that no speaker has a picture of their own.
    return R"({"type":0,"subtype":11,"type_string":"content_scene_video","checksum":"v1",)"
           R"("video":"c3000000000000000000000000000009","actors":)" +
           actors + R"(,"list":[)" + list + "]}";
}

class VideoDialoguePageTest : public pageviewstest::World {
  protected:
    // Follows the route from record to page: the creator names the template class, the registry
    // supplies its maker, and the result must be of that class. It returns a value, so it can't
    // use gtest's ASSERT macros; it returns null on a wrong class, and callers assert on that.
    std::shared_ptr<Page> show(const std::string& json) {
        const base::Value info = parse(json);
        EXPECT_EQ(TeacherPageCreator::templateClassNameForRecord(info),
                  "TeacherVideoDialogueTemplate");
        auto maker = TeacherTemplateRegistry::makerFor("TeacherVideoDialogueTemplate");
        EXPECT_TRUE(maker) << "registered with the page creator";
        auto page = std::dynamic_pointer_cast<Page>(maker(window_->bounds(), info, 0));
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        window_->addSubview(page);
        driver_.runFor(0.2);
        return page;
    }
    // Waits 0.6 seconds so that the move and the fades are over when the caller looks; the button
    // is still there after 0.25 seconds and gone by 0.55.
    void pressDialog(const std::shared_ptr<Page>& page) {
        ASSERT_TRUE(page->dialogButton());
        ASSERT_TRUE(driver_.tap(page->dialogButton()));
        driver_.runFor(0.6);
    }
    // Puts a picture where a download of that id would lie. The directory, which is the path up to
    // its last slash, is made before the file is written.
    static void storePicture(const std::string& id) {
        auto path = PathTools::getResourcePath(id);
        ASSERT_TRUE(path);
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        gfx::Bitmap pixels(64, 64);
        pixels.fill(gfx::Color::fromRGB255(220, 120, 90));
        ASSERT_TRUE(gfx::Image::fromBitmap(std::move(pixels))->writePng(*path));
    }
    // `name` includes the extension and is placed under "actor/" in the updatable files, the place
    // where the page looks for avatars that were not downloaded.
    static void storeActorFile(const std::string& name) {
        const auto path = *PathTools::getSandBoxUpdatableResourcePathBySubpath("actor/" + name);
        base::FileManager::createDirectory(path.substr(0, path.rfind('/')));
        // The picture to copy is found through the source directory in the environment, or
        // relative to the working directory when that is not set.
        const char* root = std::getenv("PELINOR_SOURCE_DIR");
        ASSERT_TRUE(base::FileManager::copy(
            std::string(root ? root : ".") + "/assets/images/pelinor1.png", path));
    }
};

TEST_F(VideoDialoguePageTest, UpToTwoLinesFacePairwiseAndLongerDialoguesGetTheScriptTable) {
    struct Case {
        int lines;
        std::int64_t type;
    };
    // Two and three lines are the two sides of the boundary; one and five show that the layout
    // stays the same further away from it.
    for (const auto& c : std::vector<Case>{{1, Page::kPairLayout},
                                           {2, Page::kPairLayout},
                                           {3, Page::kTableLayout},
                                           {5, Page::kTableLayout}}) {
        SCOPED_TRACE(c.lines);
        auto page = show(record(c.lines));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->dialogueType(), c.type);
        EXPECT_EQ(page->backgroundColor(), gfx::Color::black());
        EXPECT_FALSE(page->additionalInfoButton()) << "no page-information button here";
        EXPECT_EQ(page->videoDialogueHelper()->dataArray().size(), std::size_t(c.lines));
        // The two layouts exclude each other: a page has either the table or the pair's content
        // view, and the other accessor gives null. Both start at alpha 0 because the script
        // appears only after "Dialog".
        if (c.type == Page::kTableLayout) {
            ASSERT_TRUE(page->tableView());
            EXPECT_FALSE(page->contentView());
            EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), std::size_t(c.lines));
            EXPECT_DOUBLE_EQ(page->tableView()->frame().width(), 1024 - 160);
            EXPECT_EQ(page->tableView()->alpha(), 0);
            EXPECT_FALSE(page->moviePlayer()->gestureRecognizers().empty()) << "draggable";
        } else {
            ASSERT_TRUE(page->contentView());
            EXPECT_FALSE(page->tableView());
            EXPECT_EQ(page->contentView()->alpha(), 0);
            ASSERT_EQ(page->pairTextViews().size(), std::size_t(c.lines));
            // The first line answers from the right, the second from the left, below it.
            const gfx::Rect first = page->pairTextViews()[0]->frame();
            // The text ends at 944, where the 40 wide avatar begins, and the avatar ends at 984,
            // so they touch without overlapping.
            EXPECT_DOUBLE_EQ(first.maxX(), 1024 - 80);
            EXPECT_DOUBLE_EQ(first.minY(), 40);
            EXPECT_EQ(page->pairTextViews()[0]->textAlignment(), gfx::TextAlignment::Right);
            EXPECT_DOUBLE_EQ(page->pairAvatars()[0]->frame().maxX(), 1024 - 40);
            if (c.lines == 2) {
                const gfx::Rect second = page->pairTextViews()[1]->frame();
                EXPECT_DOUBLE_EQ(second.minX(), 80);
                // The second line is placed from the bottom of the first, so its top moves with
                // the height of the first text. Its avatar spans 40 to 80, mirroring the right
                // side.
                EXPECT_DOUBLE_EQ(second.minY(), first.maxY() + 34);
                EXPECT_DOUBLE_EQ(page->pairAvatars()[1]->frame().minX(), 40);
                EXPECT_DOUBLE_EQ(page->pairAvatars()[1]->frame().minY(), second.minY() + 5);
            }
        }
        // All cases share one window, so each page is taken out before the next is shown.
        page->removeFromSuperview();
    }
}

TEST_F(VideoDialoguePageTest, DialogMovesTheVideoAsideAndFadesTheScriptInOnceOnly) {
    struct Case {
        int lines;
        gfx::Rect target;
    };
    // The pair's video target is centred, from x 132 to 892, with the script above or behind it.
    // The table's target runs from 594 to 944, towards the right edge.
    for (const auto& c : std::vector<Case>{{2, {(1024 - 760) / 2.0, 90, 760, 426}},
                                           {3, {1024 - 430, 88, 350, 250}}}) {
        SCOPED_TRACE(c.lines);
        auto page = show(record(c.lines, {0}));
        ASSERT_TRUE(page);
        const gfx::Rect first = page->moviePlayer()->frame();
        EXPECT_EQ(first, (gfx::Rect{(1024 - 866) / 2.0, 126, 866, 486}));
        // Held in its own pointer because the page drops its button after the move, and the test
        // still has to see that it left the view tree.
        const auto dialog = page->dialogButton();
        ASSERT_TRUE(dialog);
        EXPECT_NEAR(dialog->frame().maxX(), 1024 - 32, 1e-9);
        EXPECT_NEAR(dialog->frame().maxY(), 768 - 36, 1e-9);
        // The first line has a note, so "Tips" is merely transparent here and can fade in with the
        // script.
        EXPECT_EQ(page->notesButton()->alpha(), 0);

        ASSERT_TRUE(driver_.tap(dialog));
        // The first wait ends during the move and the second, at 0.55 seconds in all, after it.
        // Together they show that the button is removed at the end and not on the tap.
        driver_.runFor(0.25);
        EXPECT_TRUE(page->dialogButton()) << "gone only when the move has ended";
        driver_.runFor(0.3);
        EXPECT_FALSE(page->dialogButton());
        EXPECT_FALSE(dialog->superview());
        EXPECT_EQ(page->moviePlayer()->frame(), c.target);
        // The last subview is drawn on top, so the moved video covers the script where they
        // overlap.
        EXPECT_EQ(page->subviews().back(), page->moviePlayer()) << "in front of the script";
        const std::shared_ptr<ui::View> script =
            page->tableView() ? std::static_pointer_cast<ui::View>(page->tableView())
                              : std::static_pointer_cast<ui::View>(page->contentView());
        EXPECT_EQ(script->alpha(), 1);
        EXPECT_EQ(page->notesButton()->alpha(), 1);
        EXPECT_FALSE(page->notesButton()->isHidden());
        // Called directly, since there is no button left to tap. The wait gives a wrongly started
        // second move time to show itself in the frame.
        page->showDialogue();
        driver_.runFor(0.6);
        EXPECT_EQ(page->moviePlayer()->frame(), c.target) << "a second call changes nothing";
        page->removeFromSuperview();
    }
}

TEST_F(VideoDialoguePageTest, TipsComesOnlyWithNotesAndOpensTheNotesOfEveryLine) {
    auto plain = show(record(3));
    ASSERT_TRUE(plain);
    pressDialog(plain);
    // Hidden and transparent mean different things for this button: hidden says that the dialogue
    // has no notes, alpha 0 that "Dialog" has not been pressed yet. Dialog changes only the
    // second.
    EXPECT_TRUE(plain->notesButton()->isHidden()) << "no notes, no Tips, even after Dialog";
    plain->removeFromSuperview();

    auto noted = show(record(3, {0, 2}));
    ASSERT_TRUE(noted);
    EXPECT_TRUE(noted->notesButton()->isHidden() == false && noted->notesButton()->alpha() == 0);
    pressDialog(noted);
    ASSERT_TRUE(driver_.tap(noted->notesButton()));
    driver_.runFor(0.5);
    ASSERT_TRUE(noted->dialogueHelper());
    ASSERT_TRUE(noted->dialogueHelper()->notesView());
    // A line break stands before each note, hence the one at the start. The second line has no
    // note and leaves no blank line between the others.
    EXPECT_EQ(noted->dialogueHelper()->notesTextView()->text(), "\nNote 1\nNote 3");
    EXPECT_EQ(noted->dialogueHelper()->notesView()->superview(), noted);
}

TEST_F(VideoDialoguePageTest, PairAvatarsComeFromDownloadsThenSafeActorFilesElseStayEmpty) {
    storePicture(kAmyPicture);
    storeActorFile("default_0.png");
    struct Case {
        std::string actors;
        bool firstShown, secondShown;
    };
    // Tom speaks first and Amy second, so the flags follow that order. In the last case both names
    // contain a path, and neither may lead to a picture although default_0.png is stored in the
    // actor directory.
    const std::vector<Case> cases = {
        // Tom: default_0 from the updatable files; Amy: her download.
        {R"({"Amy":")" + kAmyPicture + "\"}", true, true},
        // The app ships "actor/default_1.png"; a name with neither a download nor a file: an
        // empty circle.
        {"{}", true, true},
        {R"({"Amy":"nobody"})", true, false},
        {R"({"Tom":"../actor/default_0","Amy":"actor/default_0"})", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actors);
        auto page = show(record(2, {}, c.actors));
        ASSERT_TRUE(page);
        ASSERT_EQ(page->pairAvatars().size(), 2u);
        // Only the presence of a picture is compared, not which picture it is.
        EXPECT_EQ(page->pairAvatars()[0]->image() != nullptr, c.firstShown);
        EXPECT_EQ(page->pairAvatars()[1]->image() != nullptr, c.secondShown);
        EXPECT_DOUBLE_EQ(page->pairAvatars()[1]->bounds().width(), 40);
        // A radius of 20 is half the width of 40, which makes a circle; it is checked for avatars
        // without a picture too.
        EXPECT_DOUBLE_EQ(page->pairAvatars()[1]->layerRef().cornerRadius(), 20);
        page->removeFromSuperview();
    }
}

TEST_F(VideoDialoguePageTest, APairTooTallForItsAreaOnAPhoneScrollsToItsLastLine) {
    // The profile has to be in place before the page is made, because the layout is worked out
    // from the device.
    useLandscapeProfile("phone-4.7");
    auto page = show(R"({"type":0,"subtype":11,"type_string":"content_scene_video","list":[
        {"actor":"Tom","script":"Excuse me, could you tell me where the school library is, please?"},
        {"actor":"Amy","script":"It is next to the park."}]})");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->pairTextViews().size(), 2u);
    const auto area = page->contentView();
    const double last = page->pairTextViews()[1]->frame().maxY();
    // Guards the premise: if the lines fitted into the area, the content height below would say
    // nothing about scrolling.
    EXPECT_GT(last, area->bounds().height()) << "the fixture must overflow the area";
    EXPECT_DOUBLE_EQ(area->contentSize().height, last);
}

TEST_F(VideoDialoguePageTest, OnPhonesTheScriptFitsBesideTheMovedVideo) {
    struct Case {
        const char* device;
        double width;
    };
    // The widths are the screen's less the moved video's and 30, where 30 is the table's left
    // margin of 20 and a gap of 10. On phone-4 that is 568 - 267 - 30 = 271, and on phone-4.7
    // about 323.8. The phone-5.5 width is a fixed number.
    const std::vector<Case> cases = {{"phone-5.5", 342},
                                     {"phone-4.7", 667 - 267 * 1.173 - 30},
                                     {"phone-4", 568 - 267 - 30},
                                     {"phone-3.5", 480 - 267 - 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        useLandscapeProfile(c.device);
        auto page = show(record(3));
        ASSERT_TRUE(page);
        EXPECT_NEAR(page->tableViewWidth(), c.width, 1e-6);
        // The helper has to wrap the script to the same width as the table, otherwise rows would
        // be measured for another width than they are shown in.
        EXPECT_NEAR(page->videoDialogueHelper()->scriptMaxWidth(), c.width, 1e-6);
        pressDialog(page);
        const gfx::Rect table = page->tableView()->frame();
        const gfx::Rect video = page->moviePlayer()->frame();
        EXPECT_DOUBLE_EQ(table.minX(), 20);
        EXPECT_DOUBLE_EQ(table.minY(), 40);
        // With the video against the right edge, the table ends at 20 + 271 = 291 on phone-4 and
        // the video begins at 568 - 267 = 301, exactly the gap of 10. The small tolerance absorbs
        // rounding from the scaled sizes.
        EXPECT_LE(table.maxX() + 10, video.minX() + 1e-6) << "the script stays clear of the video";
        EXPECT_NEAR(video.maxX(), page->bounds().width(), 1e-6);
        EXPECT_LE(table.maxY(), page->notesButton()->frame().minY() + 1e-6);
        page->removeFromSuperview();
    }
}

}  // namespace video_dialogue_page_test
