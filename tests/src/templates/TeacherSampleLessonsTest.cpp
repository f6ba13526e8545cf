// Every sample lesson the teacher edition offers (every book's lessons for teachers), as the local
// learning service hands it to the sample teacher with its exam items merged in: each tab of the
// course screen (course pages, listening test, after-class exam) is turned page by page by the real
// page engine with the real templates, the lesson's pictures, sounds and videos downloaded and a
// class on file, from the title page to the closing count page, on the tablet and the 4.7-inch
// phone. Every page must show content in its area: a text, a course picture or a player, that no
// full-page white cover hides. The background picture, the corner function buttons and the
// page-turn arrows do not count.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "SampleLessonsTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "devserver/Server.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/exam/data/TeacherExamManager.h"
#include "src/pages/TeacherPageList.h"
#include "src/pages/TeacherPageManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace teacher_sample_lessons_test {

using base::Value;
namespace fs = std::filesystem;

constexpr const char* kSubPath = "select/7";

// What a page shows in its own area, in drawing order.
struct Shown {
    std::vector<std::string> texts;
    int pictures = 0;
    int players = 0;
    void clear() { *this = Shown(); }
    bool empty() const { return texts.empty() && pictures == 0 && players == 0; }
};

bool hasText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

// `scene`: the page's record names a picture of its own ("background", "image"), so a picture
// over the whole page may be its content; otherwise the first picture drawn over the whole page
// is a page's default background.
void look(const std::shared_ptr<ui::View>& view, const ui::View& page, bool scene, Shown& shown) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    const std::string cls = view->className();
    // The corner buttons and the page-turn arrows are the furniture of every page.
    if (cls == "CourseFunctionButton") return;
    const gfx::Rect frame = view->convertRect_toView(view->bounds(), &page);
    const gfx::Rect area = frame.intersection(page.bounds());
    if (area.width() < 1 || area.height() < 1) return;
    const double pageArea = page.bounds().width() * page.bounds().height();
    const bool coversPage = area.width() * area.height() >= 0.95 * pageArea;
    // An opaque view over the whole page hides what was drawn before it.
    if (coversPage && view.get() != &page && view->backgroundColor().a > 0.99) shown.clear();
    if (cls.find("Player") != std::string::npos || cls.find("Movie") != std::string::npos)
        ++shown.players;
    const bool big = area.width() >= 40 && area.height() >= 40;
    const auto parent = view->superview();
    const bool background = coversPage && !scene && parent && !parent->subviews().empty() &&
                            parent->subviews().front() == view;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) {
        if (hasText(label->text())) shown.texts.push_back(label->text());
    } else if (auto text = std::dynamic_pointer_cast<ui::TextView>(view)) {
        if (hasText(text->text())) shown.texts.push_back(text->text());
    } else if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) {
        if (image->image() && big && !background) ++shown.pictures;
    } else if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
        if ((button->currentImage() || button->currentBackgroundImage()) && big) ++shown.pictures;
        if (button->titleLabel() && hasText(button->titleLabel()->text()))
            shown.texts.push_back(button->titleLabel()->text());
    }
    for (const auto& sub : view->subviews()) look(sub, page, scene, shown);
}

class TeacherSampleLessonsTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        TeacherStorageWrapper::sharedInstance()->initStorage();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        ASSERT_TRUE(cache->createRootCacheFolder());
        cache->createCatalogCacheFolders();
        TeacherGlobal::sharedInstance().setSubPathOfCacheCourse(std::string(kSubPath));
        TeacherTemplateRegistry::registerTemplates();
        ASSERT_TRUE(server_.start(0));
        client_ = std::make_unique<httplib::Client>(server_.baseURL());
        token_ = server_.issueToken("teacher");
        // A class on file: the course cover and the closing count page are part of the lesson.
        ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(
            Value::array({Value::dictionary({{"id", 301}, {"name", "三年级一班"}})})));
    }
    void TearDown() override {
        client_.reset();
        server_.stop();
        World::TearDown();
    }

    Value getJson(const std::string& path) {
        auto r = client_->Get(path + "?access_token=" + token_);
        if (!r || r->status != 200) return Value();
        return base::Json::parse(r->body).value;
    }

    // The lessons of every book that are offered to teachers (also inside groups).
    std::vector<std::string> sampleLessons() const {
        std::vector<std::string> ids;
        std::function<void(const Value&)> walk = [&](const Value& list) {
            for (const auto& lesson : list.items()) {
                if (lesson.get("list").isArray()) {
                    walk(lesson.get("list"));
                } else if (lesson.get("teacher").boolValue()) {
                    const std::string id = lesson.get("id").stringValue();
                    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
                }
            }
        };
        for (const auto& file : fs::directory_iterator(server_.contentRoot() + "/books"))
            walk(base::Json::readFile(file.path().string()).value.get("list"));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The lesson's resources put where a course download leaves them.
    void download(const std::string& lesson) {
        samplelessons::placeLessonResources(getJson("/course/" + lesson + "/data"),
                                            server_.contentRoot());
    }

    // The course document as the course choice caches it: the teacher's course data with the
    // lesson's exam items merged in.
    Value courseDocument(const std::string& lesson) {
        const Value doc = getJson("/teacher/exercise/" + lesson);
        if (!doc.isDictionary()) return Value();
        const Value items = getJson("/pebase/lesson/" + lesson + "/challenge");
        const Value merged = items.isArray() || items.isDictionary()
                                 ? TeacherExamManager::mergedCourseDocument(items, doc)
                                 : doc;
        EXPECT_TRUE(
            TeacherCourseInfoCacheManager::sharedInstance()->cacheCourseInfo_subPath_courseId(
                merged, kSubPath, lesson));
        return merged;
    }

    // Why the page on show, made from `record` (nil for an extra page), does not show content;
    // empty when it does.
    std::string emptiness(const std::shared_ptr<ui::View>& page, const Value& record) {
        if (!page) return "no page is shown";
        auto names = [&](const char* key) {
            const Value v = record.get(key);
            return v.isString() && !v.stringValue().empty();
        };
        const bool scene = names("background") || names("image");
        Shown shown;
        look(page, *page, scene, shown);
        return shown.empty() ? "nothing but its background (" + page->className() + ")" : "";
    }

    // Turns forward and waits for the turn to finish; false when the engine refused it.
    bool turn(TeacherPageManager& engine) {
        const std::int32_t before = engine.currentTestIndex();
        bool done = false;
        engine.showNextPage_completion(0, [&] { done = true; });
        for (int i = 0; i < 200 && !done; ++i) base::RunLoop::main().runFor(0.1);
        return done && engine.currentTestIndex() != before;
    }

    devserver::Server server_;
    std::unique_ptr<httplib::Client> client_;
    std::string token_;
};

TEST_F(TeacherSampleLessonsTest, EveryPageOfEverySampleLessonShowsContent) {
    const auto lessons = sampleLessons();
    ASSERT_GT(lessons.size(), 10u);
    for (const char* device : {"tablet", "phone-4.7"}) {
        useLandscapeProfile(device);
        auto parent = ui::View::create(DeviceTools::getDeviceViewHorizontalFrame());
        window_->addSubview(parent);
        std::size_t turned = 0;
        for (const auto& lesson : lessons) {
            const Value doc = courseDocument(lesson);
            if (!doc.isDictionary()) continue;
            download(lesson);
            // As the lesson list sets them when the teacher picks the lesson.
            TeacherGlobal::sharedInstance().setCurrentCategoryId(lesson);
            TeacherGlobal::sharedInstance().setCurrentCategoryName(doc.get("name").stringValue());
            for (const auto& type : doc.get("types").items()) {
                const std::int64_t pageType = type.longLongValue();
                if (pageType != 0 && pageType != 9 && pageType != 10) continue;
                auto engine = TeacherPageManager::create(doc, lesson, pageType, parent);
                // An after-class exam without items opens the exam maker instead.
                if (!engine->hasContent()) {
                    engine->clear();
                    continue;
                }
                engine->removeCurrentView();
                engine->setCurrentTestIndex(0);
                ASSERT_TRUE(turn(*engine) || engine->currentView())
                    << device << ": " << lesson << " tab " << pageType << " shows no first page";
                const std::int32_t last =
                    engine->totalTestCountInModule() + engine->pageIndexOffset() - 1;
                for (;;) {
                    const std::int32_t index = engine->currentTestIndex();
                    driver_.layout();
                    const Value record = engine->recordAtIndex(index);
                    EXPECT_EQ(emptiness(engine->currentView(), record), "")
                        << device << ": lesson " << lesson << ", tab " << pageType << ", page "
                        << index + 1 << " of " << last + 1;
                    ++turned;
                    if (index >= last || !turn(*engine)) break;
                }
                engine->clear();
            }
        }
        EXPECT_GT(turned, 80u) << device;
        parent->removeFromSuperview();
    }
}

}  // namespace teacher_sample_lessons_test
