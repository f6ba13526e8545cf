#include "src/stats/ClassStatisticsDisplayView.h"

#include <sys/stat.h>

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/TestReset.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/stats/ClassStatisticsManager.h"
#include "src/stats/ClassStatisticsReport.h"
#include "src/stats/CourseCoverScoreCell.h"
#include "src/stats/LearningCountManager.h"
#include "src/storage/BackgroundArchives.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

using base::Value;

namespace {

constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

// Whether the value reads as a non-empty text (a string is not copied to find out).
bool hasText(const Value& value) {
    return value.isString() ? !value.string().empty() : !value.stringValue().empty();
}

}  // namespace

// The class's cached list: its dictionaries, their avatars, and by id the first of them and the
// next with the same id, so that a statistic's rows find their members in constant time.
struct ClassReportMembers {
    std::vector<Value> members;
    std::vector<Value> figures;  // "figure_url" when it reads as a text, else nil
    std::unordered_map<std::int64_t, std::size_t> firstWithId;
    std::vector<std::size_t> nextWithSameId;  // kNoRow after the last

    explicit ClassReportMembers(const Value& list) {
        for (const Value& member : list.items()) {
            if (!member.isDictionary()) continue;
            members.push_back(member);
            const Value figure = member.get("figure_url");
            figures.push_back(hasText(figure) ? figure : Value());
        }
        nextWithSameId.assign(members.size(), kNoRow);
        firstWithId.reserve(members.size());
        // From the last member back, each one comes before those of its id already seen.
        for (std::size_t m = members.size(); m-- > 0;) {
            const auto [first, fresh] =
                firstWithId.try_emplace(members[m].get("id").longLongValue(), m);
            if (!fresh) nextWithSameId[m] = std::exchange(first->second, m);
        }
    }
};

namespace {

const gfx::Color kBarGrey = gfx::Color::fromRGB255(217, 218, 219);
const gfx::Color kTitleGrey = gfx::Color::fromRGB255(102, 102, 102);

// By device class: tablet, 5.5-inch, 4.7-inch, smaller phones.
double displayByDevice(double tablet, double phone55, double phone47, double small) {
    if (DeviceTools::isPad()) return tablet;
    if (DeviceTools::is5p5InchPhone()) return phone55;
    if (DeviceTools::is4p7InchPhone()) return phone47;
    return small;
}

// The last class list read, kept while its file is the one read: the course cover rebuilds its
// report view at every refresh, and decoding a large class's list each time cost more than
// making the rows. A save writes the list into a new file (a new file number, and most often a
// new size and time), which is then read again. Main thread only, as the views are.
struct FileStamp {
    dev_t device = 0;
    ino_t file = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size,
                     std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

struct KeptClassList {
    std::string path;
    FileStamp stamp;
    std::shared_ptr<const ClassReportMembers> members;
};

KeptClassList& keptClassList() {
    static KeptClassList kept;
    return kept;
}

const base::TestResetRegistration kKeptClassListReset("ClassStatisticsDisplayView class list",
                                                      base::ResetLayer::App,
                                                      [] { keptClassList() = {}; });

// The class's cached list (no members when there is no list).
std::shared_ptr<const ClassReportMembers> classMembers(const std::string& classId) {
    const std::int64_t id = Value(classId).longLongValue();
    const std::string path =
        TeacherCourseInfoPersistenceManager::getStudentListInfoFilePathByClassId(id);
    // A list still being written is newer than the file's stamp says: read it, keep nothing.
    const std::optional<FileStamp> stamp =
        background_archives::waiting(path) ? std::nullopt : fileStamp(path);
    KeptClassList& kept = keptClassList();
    if (stamp && kept.members && kept.path == path && kept.stamp == *stamp) return kept.members;
    auto members = std::make_shared<const ClassReportMembers>(
        TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(id));
    if (stamp && !members->members.empty()) kept = {path, *stamp, members};
    return members;
}

// A student's id and the number of a row of theirs.
using StudentRow = std::pair<std::int64_t, std::size_t>;

// The rows as (id under `key`, row number) pairs, sorted.
std::vector<StudentRow> studentRows(const std::vector<Value>& rows, std::string_view key) {
    std::vector<StudentRow> ids;
    ids.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        ids.emplace_back(rows[r].get(key).longLongValue(), r);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The first row of the student `id` in sorted pairs, if any.
std::optional<std::size_t> firstRowOf(const std::vector<StudentRow>& ids, std::int64_t id) {
    const auto it = std::lower_bound(ids.begin(), ids.end(), StudentRow{id, 0});
    if (it == ids.end() || it->first != id) return std::nullopt;
    return it->second;
}

// The order a selection by first maximum gives the scores, as positions into `scores`: for each
// place from the first, the first of the highest scores at or after it is swapped into it (so
// equal scores need not keep their order: 7, 7, 9 gives 9, the second 7, the first 7). Done
// score by score rather than place by place, in n log n where the selection takes n squared: the
// rows of the highest score left take the next places in the order of the places they hold then
// (a row of that score moves only when it is placed), and the row on each place taken moves to
// the place the row taking it held.
std::vector<std::size_t> selectionByFirstMaximum(const std::vector<std::int64_t>& scores) {
    const std::size_t n = scores.size();
    std::vector<std::size_t> rowAt(n), placeOf(n), byScore(n);
    std::iota(rowAt.begin(), rowAt.end(), 0);
    std::iota(placeOf.begin(), placeOf.end(), 0);
    // The rows by score, highest first: counted out when the scores span a short range (as marks
    // out of 100 do), sorted otherwise.
    if (n > 0) {
        const auto [low, high] = std::minmax_element(scores.begin(), scores.end());
        // Below the highest score, in unsigned arithmetic, which cannot overflow.
        const auto below = [top = static_cast<std::uint64_t>(*high)](std::int64_t score) {
            return top - static_cast<std::uint64_t>(score);
        };
        if (below(*low) < 4 * std::uint64_t(n) + 128) {
            std::vector<std::size_t> next(below(*low) + 1, 0);
            for (const std::int64_t score : scores) ++next[below(score)];
            std::size_t place = 0;
            for (std::size_t& count : next) place += std::exchange(count, place);
            for (std::size_t r = 0; r < n; ++r) byScore[next[below(scores[r])]++] = r;
        } else {
            std::iota(byScore.begin(), byScore.end(), 0);
            std::sort(byScore.begin(), byScore.end(),
                      [&scores](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
        }
    }
    std::vector<std::size_t> places;
    for (std::size_t start = 0; start < n;) {
        std::size_t end = start;
        places.clear();
        for (; end < n && scores[byScore[end]] == scores[byScore[start]]; ++end)
            places.push_back(placeOf[byScore[end]]);
        if (!std::is_sorted(places.begin(), places.end())) std::sort(places.begin(), places.end());
        for (std::size_t i = start; i < end; ++i) {
            const std::size_t from = places[i - start];
            if (from == i) continue;
            const std::size_t chosen = rowAt[from], displaced = rowAt[i];
            rowAt[i] = chosen;
            placeOf[chosen] = i;
            rowAt[from] = displaced;
            placeOf[displaced] = from;
        }
        start = end;
    }
    return rowAt;
}

}  // namespace

std::shared_ptr<ClassStatisticsDisplayView> ClassStatisticsDisplayView::
    initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
        const gfx::Rect& frame, const Value& learningArray,
        const std::optional<std::string>& wordRecordType, const Value& studentDictionary,
        const std::string& currentClass, const std::optional<std::string>& currentType,
        std::int64_t displayType, const Value& learnedStudents) {
    auto view = ui::View::make<ClassStatisticsDisplayView>(frame);
    view->initDataByType(displayType);
    if (learningArray.isArray()) view->learningArray_ = learningArray;
    view->wordRecordType_ = wordRecordType;
    if (studentDictionary.isDictionary()) {
        // A report of the view's own that shares the rows, which the view never changes (a row
        // that takes the class list's avatar is copied first).
        view->studentDictionary_ = class_statistics_report::shareRows(studentDictionary);
    }
    view->currentClass_ = currentClass;
    view->currentType_ = currentType;
    if (learnedStudents.isArray()) view->learnedStudents_ = learnedStudents;

    for (const Value& name : view->studentDictionary_.get("type").items())
        if (name.isString()) view->typeArray_.push_back(name.stringValue());
    if (!view->learningArray_.empty() && wordRecordType &&
        std::find(view->typeArray_.begin(), view->typeArray_.end(), *wordRecordType) ==
            view->typeArray_.end())
        view->typeArray_.push_back(*wordRecordType);

    view->createScoreBackView();
    view->createScoreTableView();
    view->createLearningTableView();
    view->createTypeView();
    if (view->typeArray_.empty()) {
        view->studentArray_ = view->getStudentArrayByType(std::nullopt);
        view->scoreTableView_->reloadData();
    }
    return view;
}

void ClassStatisticsDisplayView::initDataByType(std::int64_t displayType) {
    displayType_ = displayType;
    const double w = bounds().width();
    const bool pad = DeviceTools::isPad();
    if (displayType == 1) {
        nameColor_ = gfx::Color::fromRGB255(51, 51, 51);
        scoreBackFrame_ = {120, 220, 516, 510};
        typeViewOffsetY_ = 107;
        typeViewHeight_ = 44;
        totalTypeCount_ = 6;
        return;
    }
    nameColor_ = gfx::Color::black();
    totalTypeCount_ = 7;
    if (pad) {
        scoreBackFrame_ = {224, 163, 656, 535};
        learningFrame_ = {80, 170, w - 190, 520};
        typeViewOffsetY_ = 64;
        typeViewHeight_ = 35;
        return;
    }
    learningFrame_ = {DeviceTools::is3p5InchPhone() ? 30.0 : 40.0, 105, w - 95, 190};
    if (DeviceTools::is3p5InchPhone())
        scoreBackFrame_ = {70, 81, 360, 210};
    else if (DeviceTools::is5p5InchPhone())
        scoreBackFrame_ = {144, 104, 460, 270};
    else if (DeviceTools::is4p7InchPhone())
        scoreBackFrame_ = {131.376, 95.013, 422.28, 246.33};
    else
        scoreBackFrame_ = {112, 81, 360, 210};
    typeViewOffsetY_ = displayByDevice(64, 47, 42.228, 36);
    typeViewHeight_ = displayByDevice(35, 26, 23.46, 20);
}

void ClassStatisticsDisplayView::createScoreBackView() {
    scoreBackView_ = ui::View::create(scoreBackFrame_);
    scoreBackView_->setBackgroundColor(gfx::Color::clear());
    const double w = scoreBackFrame_.width(), h = scoreBackFrame_.height();
    for (int k = 0; k <= 4; ++k) {
        const double x = k * w / 4;
        auto line = ui::View::create({x, 0, 1, h - 17});
        line->setBackgroundColor(gfx::Color::fromRGB255(204, 204, 204));
        scoreBackView_->addSubview(line);
        auto tip = ui::Label::create();
        tip->setText(std::to_string(25 * k));
        tip->setTextColor(gfx::Color::fromRGB255(179, 179, 179));
        tip->setFont(gfx::Font::systemFont(12));
        tip->sizeToFit();
        tip->setCenter({x, h - tip->bounds().height() / 2});
        scoreBackView_->addSubview(tip);
        scoreTipArray_.push_back(tip);
    }
    addSubview(scoreBackView_);
}

void ClassStatisticsDisplayView::createScoreTableView() {
    const bool pad = DeviceTools::isPad();
    const gfx::Rect area = scoreBackFrame_;
    scoreTableView_ =
        ui::TableView::create({area.x() - (pad ? 91 : 55), area.y() + (pad ? 20 : 16),
                               area.width() + (pad ? 144 : 100), area.height() - (pad ? 61 : 40)},
                              ui::TableViewStyle::Plain);
    scoreTableView_->setBackgroundColor(gfx::Color::clear());
    scoreTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    scoreTableView_->setShowsVerticalScrollIndicator(false);
    const auto self = sharedAs<ClassStatisticsDisplayView>();
    scoreTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    scoreTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    addSubview(scoreTableView_);
}

void ClassStatisticsDisplayView::createLearningTableView() {
    const bool pad = DeviceTools::isPad();
    if (learningTableView_) learningTableView_->removeFromSuperview();
    // The taught words and sentences wrap, each row as high as its text needs.
    learningCountManager_ =
        LearningCountManager::initWithArray_tableViewFrame(learningArray_, learningFrame_);
    learningTableView_ = learningCountManager_->createLeaningTableView();
    learningTableView_->setBackgroundColor(gfx::Color::clear());
    learningTableView_->setHidden(true);
    addSubview(learningTableView_);

    if (!countLabel_) {
        countLabel_ = ui::Label::create();
        countLabel_->setTextColor(gfx::Color::fromRGB255(83, 88, 95));
        countLabel_->setFont(gfx::Font("Helvetica-Light", pad ? 18 : 13));
        countLabel_->setText("本课讲授词句    个");
        countLabel_->sizeToFit();
        addSubview(countLabel_);
    }
    countLabel_->setText("本课讲授词句" + std::to_string(learningArray_.count()) + "个");
    countLabel_->sizeToFit();
    const gfx::Size size = countLabel_->bounds().size;
    countLabel_->setFrame({learningFrame_.x(), learningFrame_.y() - (pad ? 20 : 14) - size.height,
                           size.width, size.height});
    countLabel_->setHidden(true);
}

void ClassStatisticsDisplayView::createTypeView() {
    if (typeView_) typeView_->removeFromSuperview();
    typeButtons_.clear();
    const double w = bounds().width();
    typeView_ = ui::View::create({0, typeViewOffsetY_, w, typeViewHeight_});
    typeView_->setBackgroundColor(kBarGrey);
    addSubview(typeView_);
    const double slot = w / static_cast<double>(totalTypeCount_);
    const auto self = sharedAs<ClassStatisticsDisplayView>();
    std::weak_ptr<ClassStatisticsDisplayView> weakSelf = self;
    for (std::size_t i = 0; i < typeArray_.size(); ++i) {
        auto button = ui::Button::create({i * slot, 0, slot, typeViewHeight_});
        button->setTag(static_cast<int>(i));
        button->setTitle_forState(typeArray_[i], ui::ControlState::Normal);
        button->setTitleColor_forState(kTitleGrey, ui::ControlState::Normal);
        if (DeviceTools::isPhone()) button->titleLabel()->setFont(gfx::Font::systemFont(11));
        button->addAction(
            [weakSelf, i](ui::Control&) {
                if (auto me = weakSelf.lock()) me->didSelectedType(i);
            },
            ui::ControlEvent::TouchUpInside);
        typeView_->addSubview(button);
        auto line = ui::View::create({(i + 1) * slot - 1, 0, 1, typeViewHeight_});
        line->setBackgroundColor(gfx::Color::lightGray());
        typeView_->addSubview(line);
        typeButtons_.push_back(button);
    }
    if (typeButtons_.empty()) return;
    std::size_t index = 0;
    if (currentType_) {
        auto it = std::find(typeArray_.begin(), typeArray_.end(), *currentType_);
        if (it != typeArray_.end()) index = static_cast<std::size_t>(it - typeArray_.begin());
    }
    didSelectedType(index);
}

void ClassStatisticsDisplayView::didSelectedType(std::size_t index) {
    if (index >= typeButtons_.size()) return;
    auto& statistics = ClassStatisticsManager::sharedInstance();
    const std::string& name = typeArray_[index];
    for (std::size_t i = 0; i < typeButtons_.size(); ++i) {
        const bool chosen = i == index;
        typeButtons_[i]->setBackgroundColor(chosen ? statistics.getColorByType(name) : kBarGrey);
        typeButtons_[i]->setTitleColor_forState(chosen ? gfx::Color::white() : kTitleGrey,
                                                ui::ControlState::Normal);
    }
    currentType_ = name;
    if (wordRecordType_ && name == *wordRecordType_) {
        if (!learningArray_.empty()) showLearningTableView();
    } else {
        hideLearningTableView();
        // A statistic's rows are made when it is first shown; coming back to it shows them again.
        Value rows = rowsByType_.get(name);
        if (!rows.isArray()) {
            rows = getStudentArrayByType(name);
            rowsByType_.set(name, rows);
        }
        studentArray_ = rows;
        scoreTableView_->reloadData();
        if (!studentArray_.empty())
            scoreTableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
                {0, 0}, ui::TableViewScrollPosition::Top, false);
    }
    if (statistics.getTypeTemplate(name) == std::optional<std::string>("Speech"))
        showExplainViewForSpeechStatistics();
    else
        hideExplainViewForSpeechStatistics();
}

void ClassStatisticsDisplayView::showLearningTableView() {
    learningTableView_->setHidden(false);
    countLabel_->setHidden(false);
    scoreTableView_->setHidden(true);
    scoreBackView_->setHidden(true);
    bringSubviewToFront(learningTableView_);
    learningTableView_->reloadData();
    learningTableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
        {0, 0}, ui::TableViewScrollPosition::Top, false);
}

void ClassStatisticsDisplayView::hideLearningTableView() {
    learningTableView_->setHidden(true);
    countLabel_->setHidden(true);
    scoreTableView_->setHidden(false);
    scoreBackView_->setHidden(false);
}

void ClassStatisticsDisplayView::showExplainViewForSpeechStatistics() {
    const bool pad = DeviceTools::isPad();
    if (!explainLabel_) {
        explainLabel_ = ui::Label::create();
        explainLabel_->setText(
            "本统计包括iPad、iPhone和Android手机版。标准度指英美人能听懂的程度。");
        explainLabel_->setTextColor(gfx::Color::fromRGB255(179, 179, 179));
        explainLabel_->setFont(gfx::Font("STHeitiSC-Light", pad ? 14 : 9));
        explainLabel_->sizeToFit();
        const gfx::Size size = explainLabel_->bounds().size;
        explainLabel_->setCenter(
            {bounds().width() / 2, bounds().height() - (pad ? 16 : 5) - size.height / 2});
        addSubview(explainLabel_);
    }
    if (!correctRateLabel_) {
        correctRateLabel_ = ui::Label::create();
        correctRateLabel_->setText("标准度 ");
        correctRateLabel_->setTextColor(gfx::Color::black());
        correctRateLabel_->setFont(gfx::Font("STHeitiSC-Light", 14));
        correctRateLabel_->sizeToFit();
        const gfx::Rect table = scoreTableView_->frame();
        const gfx::Size size = correctRateLabel_->bounds().size;
        // Over the column of the shares, right of the scale, its foot the gap above the table.
        correctRateLabel_->setFrame({table.maxX() - size.width,
                                     table.y() - (pad ? 34 : 17) - size.height, size.width,
                                     size.height});
        addSubview(correctRateLabel_);
    }
    explainLabel_->setHidden(false);
    correctRateLabel_->setHidden(false);
    for (const auto& tip : scoreTipArray_) tip->setHidden(true);
}

void ClassStatisticsDisplayView::hideExplainViewForSpeechStatistics() {
    if (explainLabel_) explainLabel_->setHidden(true);
    if (correctRateLabel_) correctRateLabel_->setHidden(true);
    for (const auto& tip : scoreTipArray_) tip->setHidden(false);
}

Value ClassStatisticsDisplayView::getStudentArrayByType(
    const std::optional<std::string>& name) const {
    if (!classMembers_) classMembers_ = classMembers(currentClass_);

    std::vector<Value> rows;
    if (name) {
        const Value& reportRows = studentDictionary_.get(*name);
        rows.reserve(reportRows.count() + learnedStudents_.count() + classMembers_->members.size());
        for (const Value& row : reportRows.items())
            if (row.isDictionary()) rows.push_back(row);
    }
    // Students who took the lesson without a row of this statistic are still learning it.
    if (!learnedStudents_.empty()) {
        const std::vector<StudentRow> reportIds = studentRows(rows, "user_id");
        for (const Value& student : learnedStudents_.items()) {
            if (firstRowOf(reportIds, student.get("id").longLongValue())) continue;
            Value copy = student.copy();
            copy.set("user_name", student.get("real_name"));
            copy.set("user_id", student.get("id"));
            rows.push_back(copy);
        }
    }

    // Each member's first row, the report's before those of the students still learning.
    const ClassReportMembers& classList = *classMembers_;
    std::vector<std::size_t> rowOfMember(classList.members.size(), kNoRow);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto first = classList.firstWithId.find(rows[r].get("user_id").longLongValue());
        // Members of one id take their first row together.
        if (first == classList.firstWithId.end() || rowOfMember[first->second] != kNoRow) continue;
        for (std::size_t m = first->second; m != kNoRow; m = classList.nextWithSameId[m])
            rowOfMember[m] = r;
    }

    // A member listed in the report takes the class list's avatar (when it names one) and is
    // not listed again.
    std::vector<std::size_t> unlisted;
    for (std::size_t m = 0; m < classList.members.size(); ++m) {
        if (rowOfMember[m] == kNoRow) {
            unlisted.push_back(m);
        } else if (!classList.figures[m].isNil()) {
            Value row = rows[rowOfMember[m]].copy();
            row.set("figure_url", classList.figures[m]);
            rows[rowOfMember[m]] = row;
        }
    }

    if (name && !rows.empty()) {
        // Highest score first, equal scores as the selection by first maximum leaves them.
        std::vector<std::int64_t> scores;
        scores.reserve(rows.size());
        for (const Value& row : rows) scores.push_back(row.get("score").longLongValue());
        std::vector<Value> sorted;
        sorted.reserve(rows.capacity());
        for (const std::size_t r : selectionByFirstMaximum(scores))
            sorted.push_back(std::move(rows[r]));
        rows = std::move(sorted);
    }

    for (const std::size_t m : unlisted) {
        const Value& member = classList.members[m];
        Value row =
            Value::dictionary({{"score", "0"},
                               {"user_id", member.get("id")},
                               {"user_name", member.has("realname") ? member.get("realname")
                                                                    : member.get("username")},
                               {"finish_type", "unfinish"}});
        if (!classList.figures[m].isNil()) row.set("figure_url", classList.figures[m]);
        rows.push_back(std::move(row));
    }
    return Value::array(std::move(rows));
}

std::size_t ClassStatisticsDisplayView::tableView_numberOfRowsInSection(ui::TableView&,
                                                                        std::size_t) {
    return studentArray_.count();
}

std::shared_ptr<ui::TableViewCell> ClassStatisticsDisplayView::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CourseCoverScoreCell>(
        tableView.dequeueReusableCellWithIdentifier(CourseCoverScoreCell::kReuseIdentifier));
    if (!cell) cell = CourseCoverScoreCell::create();
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->finishLabel()->setHidden(true);
    cell->setNameColor(nameColor_);
    auto& statistics = ClassStatisticsManager::sharedInstance();
    const std::string type = currentType_.value_or("");
    if (statistics.getTypeTemplate(type) == std::optional<std::string>("Speech") &&
        !studentArray_.empty())
        cell->setRecordMaxScore(studentArray_.at(0).get("score").stringValue());
    cell->fillSubViewsWith_imageName_width(studentArray_.at(indexPath.row),
                                           statistics.getImageNameByType(type),
                                           scoreBackFrame_.width());
    return cell;
}

std::optional<double> ClassStatisticsDisplayView::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return DeviceTools::isPad() ? 44.0 : 32.0;
}
