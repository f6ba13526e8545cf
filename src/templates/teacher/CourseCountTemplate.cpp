#include "src/templates/teacher/CourseCountTemplate.h"

#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/TeacherGlobal.h"
#include "src/pages/CourseDataDocument.h"
#include "src/pages/GestureManager.h"
#include "src/templates/teacher/TeacherExtraPageStyle.h"
#include "ui/Label.h"

namespace course_count_template {

constexpr std::size_t kWordsShown = 16;

}  // namespace course_count_template

CourseCountTemplate::Statistics CourseCountTemplate::statisticsOf(
    const CourseDataDocument& course) {
    Statistics s;
    const base::Value exercises = course.exercises();
    for (const base::Value& record : exercises.items()) {
        ++s.pageCount;
        const std::int64_t type = CourseDataDocument::pageType(record);
        if (type == 0) {
            ++(CourseDataDocument::isWordPage(record) ? s.wordPages : s.contentPages);
        } else if (type >= 1 && type <= 8) {
            ++s.practicePages;
        } else if (type == 9 || type == 10) {
            ++s.testPages;
        }
    }
    s.testPages += static_cast<std::int64_t>(course.listening().count());
    return s;
}

std::shared_ptr<CourseCountTemplate> CourseCountTemplate::create(const gfx::Rect& frame,
                                                                 bool needShowStatistics,
                                                                 const base::Value& record) {
    auto view = ui::View::make<CourseCountTemplate>(frame, needShowStatistics, record);
    GestureManager::addSwipeGesture(view);
    return view;
}

void CourseCountTemplate::setUp() {
    ui::View::setUp();
    using namespace teacher_extra_page;
    setBackgroundColor(kBackground);
    const auto self = sharedAs<CourseCountTemplate>();
    const TeacherGlobal& global = TeacherGlobal::sharedInstance();
    if (const auto& course = global.currentCategoryId()) {
        statistics_ = statisticsOf(CourseDataDocument::getCachedCourse(*course));
    }
    if (auto given = record_.get("pageCount").asInt(); given && *given >= 0) {
        statistics_.pageCount = *given;
    }
    const double width = bounds().size.width;
    const double centerX = width / 2;

    addCenteredLabel(self, "本课结束", gfx::Font::boldSystemFont(44), kInk, centerX,
                     needShowStatistics_ ? 90 : 200, width - 160);
    double y = needShowStatistics_ ? 160 : 270;
    if (const auto name = global.currentCategoryName(); name && !name->empty()) {
        addCenteredLabel(self, *name, gfx::Font::systemFont(22), kMuted, centerX, y, width - 200);
    }
    y += 50;

    auto badge = ui::View::create({centerX - 80, y, 160, 160});
    badge->setBackgroundColor(kAccent);
    badge->layerRef().setCornerRadius(80);
    addSubview(badge);
    addCenteredLabel(badge, std::to_string(statistics_.pageCount), gfx::Font::boldSystemFont(60),
                     gfx::Color::white(), 80, 34, 150);
    addCenteredLabel(badge, "页", gfx::Font::systemFont(22), gfx::Color::white(), 80, 108, 150);
    y += 190;

    if (needShowStatistics_) {
        addStatistics(y);
    } else {
        addCenteredLabel(self, "同学们辛苦了！", gfx::Font::systemFont(26), kInk, centerX, y + 20,
                         width - 200);
    }
    addCenteredLabel(self, "向右滑动可以回看本课内容", gfx::Font::systemFont(20), kAccent, centerX,
                     bounds().size.height - 110, width - 200);
}

void CourseCountTemplate::addStatistics(double top) {
    using namespace teacher_extra_page;
    const auto self = sharedAs<CourseCountTemplate>();
    const double width = bounds().size.width;
    const struct {
        const char* title;
        std::int64_t count;
    } tiles[] = {{"单词", statistics_.wordPages},
                 {"课文", statistics_.contentPages},
                 {"练习", statistics_.practicePages},
                 {"测试", statistics_.testPages}};
    constexpr double kTileWidth = 170, kTileHeight = 110, kGap = 30;
    double x = (width - 4 * kTileWidth - 3 * kGap) / 2;
    for (const auto& tile : tiles) {
        auto box = ui::View::create({x, top, kTileWidth, kTileHeight});
        box->setBackgroundColor(gfx::Color::white());
        box->layerRef().setCornerRadius(14);
        box->layerRef().setBorderWidth(2);
        box->layerRef().setBorderColor(kChipOff);
        addSubview(box);
        addCenteredLabel(box, std::to_string(tile.count), gfx::Font::boldSystemFont(40), kAccent,
                         kTileWidth / 2, 14, kTileWidth - 20);
        addCenteredLabel(box, tile.title, gfx::Font::systemFont(20), kMuted, kTileWidth / 2, 70,
                         kTileWidth - 20);
        x += kTileWidth + kGap;
    }

    std::string words;
    std::size_t shown = 0;
    const auto& summary = TeacherGlobal::sharedInstance().pageSummaryArray().items();
    for (const base::Value& entry : summary) {
        const auto word = entry.asString();
        if (!word || word->empty()) continue;
        if (shown == course_count_template::kWordsShown) {
            words += "  …";
            break;
        }
        words += (shown ? "  " : "") + std::string(*word);
        ++shown;
    }
    if (!words.empty()) {
        addCenteredLabel(self, "本课单词：" + words, gfx::Font::systemFont(22), kInk, width / 2,
                         top + kTileHeight + 40, width - 200);
    }
}
