// The recommended course's cover and the section entries of a course cover: the type picture the
// updatable list names (and each way of falling back to the vocabulary picture), the difficulty
// as a share of the stars, start and skip, and a section entry's title, flag, bobbing picture and
// taps. Screenshots of the cover on a tablet and a phone, and of a row of section entries.

#include <gtest/gtest.h>

#include <cmath>

#include "../net/NetTestWorld.h"
#include "TestNavigator.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/library/CourseHomeViewController.h"
#include "src/library/CourseSectionView.h"
#include "src/library/RecommendCourseManager.h"
#include "src/library/StudentCourseGetter.h"
#include "src/library/StudentCourseInfo.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/UserCommonStorageManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace course_home_test {

using base::Value;

class SkipListener : public ui::ViewController, public StudyLineScreen {
  public:
    void askForNextCourseSkip(bool skip) override { asked.push_back(skip); }
    void askForNextCourseSkip_finished(bool, bool) override {}
    std::vector<bool> asked;
};

class CourseHomeTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        // The student's screens stand upright.
        ui::DeviceProfile::current().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        signInAsStudent();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        // The courses these tests open are the student's already: they open without a purchase.
        StudentStorageWrapper::sharedInstance()->initStorage();
        for (const char* id : {"c1", "c2", "c3"})
            ASSERT_TRUE(StudentStorageWrapper::sharedInstance()->saveMyCourseRecord(id));
        window_->setFrame(ui::DeviceProfile::current().screenBounds());
        navigator_ = TestNavigator::install();
        navigator_->studentCourse = [this](const Value& course,
                                           const std::shared_ptr<ui::ViewController>&) {
            opened_.push_back(course.get("id").stringValue());
        };
    }
    void TearDown() override {
        navigator_.reset();
        StudentGlobal::sharedInstance().setStudyType(0);
        nav_.reset();
        NetUIWorld::TearDown();
    }
    // The downloaded copy of the type-picture list ("" removes it).
    static void writeTypeList(const std::string& text) {
        const std::string path =
            PathTools::getUpdatableResourcePath() + "/" + CourseHomeViewController::kTypeImageList;
        base::FileManager::remove(path);
        if (text.empty()) return;
        base::FileManager::createDirectory(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(base::FileManager::writeFileAtomically(path, text));
    }
    static std::shared_ptr<StudentCourseInfo> course() {
        auto c = std::make_shared<StudentCourseInfo>();
        c->courseId = "c2";
        c->title = "Unit 2 Animals on the Farm and in the Zoo";
        c->type = "对话";
        c->difficulty = "2.5";
        c->price = 0;
        return c;
    }
    std::shared_ptr<CourseHomeViewController> showCover() {
        auto cover = CourseHomeViewController::create();
        cover->setCourseInfo(course());
        nav_ = ui::NavigationController::create(cover);
        window_->setRootViewController(nav_);
        driver_.runFor(0.5);
        return cover;
    }

    std::shared_ptr<ui::NavigationController> nav_;
    std::shared_ptr<TestNavigator> navigator_;
    std::vector<std::string> opened_;
    ui::testing::UIDriver driver_;
};

// The list names the picture of a type; everything else falls back to the vocabulary picture.
TEST_F(CourseHomeTest, TheTypePictureComesFromTheListOrFallsBack) {
    const std::string fallback = "recommend_course_cihui.png";
    const struct Case {
        const char* what;
        const char* list;  // "" : no downloaded list (the bundle's copy is read)
        const char* type;
        const char* picture;
    } cases[] = {
        {"the bundle's list names the type", "", "对话", "recommend_course_duihua.png"},
        {"a bare name", R"([{"type":"对话","name":"recommend_course_duihua"}])", "对话",
         "recommend_course_duihua.png"},
        {"a name with its .png", R"([{"type":"x","name":"recommend_course_duihua.png"}])", "x",
         "recommend_course_duihua.png"},
        {"a number type matches its text", R"([{"type":1,"name":"recommend_course_duihua"}])", "1",
         "recommend_course_duihua.png"},
        {"the first match wins",
         R"([{"type":"对话","name":"recommend_course_cihui"},{"type":"对话","name":"recommend_course_duihua"}])",
         "对话", fallback.c_str()},
        {"no match", R"([{"type":"语法","name":"recommend_course_duihua"}])", "对话",
         fallback.c_str()},
        {"a picture the app does not carry", R"([{"type":"对话","name":"course_type_9.png"}])",
         "对话", fallback.c_str()},
        {"a damaged list", R"([{"type":"对话","name":)", "对话", fallback.c_str()},
        {"not a list", R"({"type":"对话","name":"recommend_course_duihua"})", "对话",
         fallback.c_str()},
    };
    for (const auto& c : cases) {
        writeTypeList(c.list);
        EXPECT_EQ(CourseHomeViewController::getTypeImageNameByType(c.type), c.picture) << c.what;
    }
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    writeTypeList("");
    EXPECT_EQ(CourseHomeViewController::getTypeImageNameByType("对话"),
              "recommend_course_duihua_iPhone.png");
    EXPECT_EQ(CourseHomeViewController::getTypeImageNameByType("语法"),
              "recommend_course_cihui_iPhone.png");
}

// The cover shows the course; the type picture and the start button open it, with the skip count
// back at 0; "跳过" asks the study line for the next course.
TEST_F(CourseHomeTest, TheCoverOpensOrSkipsItsCourse) {
    writeTypeList("");
    UserCommonStorageManager::sharedInstance().saveStudentSkipCourseCount(3);
    auto listener = ui::ViewController::make<SkipListener>();
    StudentGlobal::sharedInstance().setStudyLineViewController(listener);
    StudentGlobal::sharedInstance().setStudyType(2);
    auto cover = showCover();

    EXPECT_EQ(cover->nameLabel()->text(), course()->title);
    EXPECT_EQ(cover->typeLabel()->text(), "课程类型  对话");
    // 2.5 of 5 stars: half the star row.
    const gfx::Rect full = cover->fullStarsView()->frame();
    const gfx::Rect row = cover->difficultyView()->frame();
    EXPECT_GT(full.width(), 0);
    EXPECT_NEAR(full.width(), cover->fullStarsView()->subviews().front()->frame().width() / 2,
                0.01);
    EXPECT_NEAR(cover->difficultyView()->frame().minY(), cover->nameLabel()->frame().maxY() + 30,
                0.01);
    EXPECT_LE(full.maxX(), row.width());
    // The dialogue picture, at half its pixel size.
    const auto shown = cover->typeButton()->imageForState(ui::ControlState::Normal);
    const auto named = gfx::Image::imageNamed("recommend_course_duihua.png");
    ASSERT_TRUE(shown && named);
    EXPECT_EQ(&shown->bitmap(), &named->bitmap());
    EXPECT_EQ(shown->size().width, named->pixelWidth() / 2.0);
    EXPECT_EQ(cover->typeButton()->frame().size, shown->size());
    // Nothing overlaps: name, stars and type above the type picture, which is above the start.
    EXPECT_LT(cover->typeLabel()->frame().maxY(), cover->typeButton()->frame().minY());
    EXPECT_LT(cover->typeButton()->frame().maxY(), cover->startButton()->frame().minY());
    ASSERT_TRUE(nav_->topViewController()->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(nav_->topViewController()->navigationItem()->rightBarButtonItem()->customView(),
              cover->skipButton());
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("course_home_tablet.png")));

    ASSERT_TRUE(driver_.tap(cover->startButton()));
    ASSERT_TRUE(driver_.settle([&] { return opened_.size() == 1; }));
    EXPECT_EQ(opened_.back(), "c2");
    EXPECT_EQ(UserCommonStorageManager::sharedInstance().getStudentSkipCourseCount(), 0);
    ASSERT_TRUE(driver_.tap(cover->typeButton()));
    ASSERT_TRUE(driver_.settle([&] { return opened_.size() == 2; }));

    ASSERT_TRUE(driver_.tapText(CourseHomeViewController::kSkipTitle));
    EXPECT_EQ(listener->asked, (std::vector<bool>{true}));
}

TEST_F(CourseHomeTest, APhoneCoverFitsItsPicturesAndAMissingDifficultyShowsNoStars) {
    writeTypeList("");
    for (const char* device : {"phone-4.7", "phone-3.5"}) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        ui::DeviceProfile::current().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        window_->setFrame(ui::DeviceProfile::current().screenBounds());
        auto cover = CourseHomeViewController::create();
        auto info = course();
        info->type = "词汇";
        info->difficulty = "0";
        cover->setCourseInfo(info);
        nav_ = ui::NavigationController::create(cover);
        window_->setRootViewController(nav_);
        driver_.runFor(0.5);
        EXPECT_EQ(cover->fullStarsView()->frame().width(), 0) << device;
        EXPECT_LT(cover->typeLabel()->frame().maxY(), cover->typeButton()->frame().minY())
            << device;
        EXPECT_LT(cover->typeButton()->frame().maxY(), cover->startButton()->frame().minY())
            << device;
        EXPECT_LE(cover->startButton()->frame().maxY(), cover->view()->bounds().height()) << device;
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("course_home_") + device + ".png")));
    }
}

// A section entry: its title below the picture, a flag added once, taps on the picture and on the
// title, and the bobbing of the self-study picture once the cover is in view.
TEST_F(CourseHomeTest, SectionEntries) {
    auto row = ui::View::create({0, 0, 500, 200});
    row->setBackgroundColor(gfx::Color::white());
    std::vector<std::pair<std::string, std::size_t>> chosen;
    std::vector<std::shared_ptr<CourseSectionView>> sections;
    const char* titles[] = {CourseSectionView::kSelfStudyTitle, "Word Training", "听力测验"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto section =
            CourseSectionView::initWithImageName_title("student_section_study.png", titles[i]);
        section->setIndex(i);
        section->setDidSelectedSection([&](const std::string& title, std::size_t index) {
            chosen.emplace_back(title, index);
        });
        section->setFrame(
            {20 + 150.0 * i, 30, section->frame().width(), section->frame().height()});
        row->addSubview(section);
        sections.push_back(section);
    }
    window_->addSubview(row);
    EXPECT_EQ(sections[0]->frame().size, gfx::Size(121, 140));
    for (const auto& s : sections) {
        EXPECT_NEAR(s->titleLabel()->frame().minY(), s->imageButton()->frame().maxY() + 10, 0.01);
        EXPECT_NEAR(s->titleLabel()->frame().midX(), s->imageButton()->frame().midX(), 0.01);
    }
    EXPECT_EQ(sections[1]->titleLabel()->text(), "Word Training") << "the title keeps its case";
    ASSERT_TRUE(sections[0]->animationImageView());
    EXPECT_FALSE(sections[1]->animationImageView());
    EXPECT_FALSE(sections[0]->animationImageView()->isUserInteractionEnabled());

    sections[2]->setFinished();
    sections[2]->setFinished();
    ASSERT_TRUE(sections[2]->flagImageView());
    std::size_t flags = 0;
    for (const auto& v : sections[2]->subviews()) flags += v == sections[2]->flagImageView();
    EXPECT_EQ(flags, 1u);

    // The self-study picture rests on the button until the cover is in view, then bobs up by 8
    // points and back, for as long as it shows.
    const gfx::Point rest = sections[0]->animationImageView()->center();
    EXPECT_FALSE(sections[0]->isAnimating());
    base::NotificationCenter::defaultCenter().post(
        CourseSectionView::kMsgShowCourseSectionAnimation);
    EXPECT_TRUE(sections[0]->isAnimating());
    EXPECT_FALSE(sections[1]->isAnimating());
    driver_.runFor(0.5);
    auto presented = [&] {
        return sections[0]->animationImageView()->layer()->presentationLayer();
    };
    ASSERT_TRUE(presented());
    EXPECT_NEAR(presented()->position().y, rest.y - 8, 0.5);
    driver_.runFor(0.5);
    EXPECT_NEAR(presented()->position().y, rest.y, 0.5);
    driver_.runFor(0.25);
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("course_sections.png")));

    ASSERT_TRUE(driver_.tap(sections[1]->imageButton()));
    ASSERT_TRUE(driver_.tap(sections[2]->titleLabel()));
    ASSERT_TRUE(driver_.tap(sections[0]->imageButton())) << "the bobbing picture lets taps through";
    using Chosen = std::vector<std::pair<std::string, std::size_t>>;
    EXPECT_EQ(chosen, (Chosen{{"Word Training", 1}, {"听力测验", 2}, {"自主学习", 0}}));

    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    auto phone = CourseSectionView::initWithImageName_title("student_section_study_iPhone.png",
                                                            CourseSectionView::kSelfStudyTitle);
    EXPECT_EQ(phone->frame().size, gfx::Size(91, 91));
    EXPECT_LE(phone->titleLabel()->frame().maxY(), 91);
    base::NotificationCenter::defaultCenter().post(
        CourseSectionView::kMsgShowCourseSectionAnimation);
    EXPECT_TRUE(phone->isAnimating());
    row->removeFromSuperview();
}

// The self-study entry of a course cover, with the pictures the cover uses: the play button centred
// on the yellow badge is all that shows inside the badge's ring (nothing of the badge peeks out
// around it), and the entry's name is the label below.
TEST_F(CourseHomeTest, SelfStudyBadgeShowsOnlyThePlayButtonOnIt) {
    const gfx::Color fill = gfx::Color::fromRGB255(240, 184, 0);
    for (const char* device : {"tablet", "phone-4.7"}) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        auto row = ui::View::create({0, 0, 300, 200});
        row->setBackgroundColor(gfx::Color::white());
        auto section = CourseSectionView::initWithImageName_title(
            PLECommonTools::getImageNameByDeviceBasedOnPad("student_section_study"),
            CourseSectionView::kSelfStudyTitle);
        section->setFrame({40, 20, section->frame().width(), section->frame().height()});
        row->addSubview(section);
        window_->addSubview(row);
        driver_.runFor(0.1);
        ASSERT_TRUE(section->animationImageView()) << device;
        EXPECT_EQ(section->titleLabel()->text(), "自主学习") << device;
        const gfx::Rect badge =
            section->imageButton()->convertRect_toView(section->imageButton()->bounds(), nullptr);
        ASSERT_GT(badge.width(), 0) << device;
        const gfx::Rect play = section->animationImageView()->convertRect_toView(
            section->animationImageView()->bounds(), nullptr);
        EXPECT_NEAR(play.midX(), badge.midX(), 0.5) << device;
        EXPECT_NEAR(play.midY(), badge.midY(), 0.5) << device;

        // Every point between the play button's edge and the badge's inner ring is badge yellow.
        const auto shot = driver_.screenshot(2);
        ASSERT_TRUE(shot);
        const double inner = play.width() / 2 + 2;
        const double outer = badge.width() / 2 * 0.8 - 3;
        ASSERT_LT(inner, outer) << device;
        int stray = 0;
        for (double y = badge.minY(); y <= badge.maxY(); y += 0.5) {
            for (double x = badge.minX(); x <= badge.maxX(); x += 0.5) {
                const double d = std::hypot(x - badge.midX(), y - badge.midY());
                if (d < inner || d > outer) continue;
                const gfx::Color c = shot->colorAt({x, y});
                stray += std::abs(c.r - fill.r) > 0.08 || std::abs(c.g - fill.g) > 0.08 ||
                         std::abs(c.b - fill.b) > 0.08;
            }
        }
        EXPECT_EQ(stray, 0) << device << ": something shows around the play button";
        ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath(
            std::string("course_self_study_badge_") + device + ".png")));
        row->removeFromSuperview();
    }
}

}  // namespace course_home_test
