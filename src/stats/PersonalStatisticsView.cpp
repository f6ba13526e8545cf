/*
 * Shows one student's totals: avatar and name at the top, then a goal view or the total score, and
 * a white panel behind two tables of name and value rows. create sets the names, asks the server
 * and builds the views; values stay blank until handleRequestCompletion passes a dictionary to
 * reloadViewWithInfo. Names, pictures and values are parallel lists per side, matched by row
 * index, so a change to one needs the same change in the others. One object serves both tables and
 * tells them apart by address.
 */
#include "src/stats/PersonalStatisticsView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/classes/Student.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/stats/StatisticsStyle.h"
#include "src/stats/StudyGoalProgressView.h"
#include "src/stats/StudyStatisticsViewController.h"
#include "src/stats/WordsStatisticsDisplayViewController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PopoverController.h"

using base::Value;
using namespace statistics_style;

namespace {
const gfx::Color kGrey230 = gfx::Color::fromRGB255(230, 230, 230);
constexpr double kTableWidth = 436;
constexpr double kTableHeight = 280;
constexpr double kBottomGap = 107;

// The answer keys of the rows, in row order.
const char* const kLeftKeys[] = {"level_name", "record_time", "listening_time", "use_time", "gold"};
// The order has to match rightNames_ and rightPictures_ in initDatas: "word_count" goes with the
// vocabulary row, "gem" with the last one. The left keys are tied to their lists in the same way.
const char* const kRightKeys[] = {"word_count", "read_word_count", "phrase_count", "completed",
                                  "gem"};
}  // namespace

// ---- Cell ------------------------------------------------------------------------------------

PersonalStatisticsCell::PersonalStatisticsCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

// Makes a new cell for each call, so a cell gets its labels just once; running the init on the
// same cell again would stack a second set.
std::shared_ptr<PersonalStatisticsCell> PersonalStatisticsCell::create(const std::string& item,
                                                                       const std::string& imageName,
                                                                       const std::string& value,
                                                                       double lineWidth) {
    auto cell = ui::View::make<PersonalStatisticsCell>();
    cell->initUIWithItem_image_value_lineWidth(item, imageName, value, lineWidth);
    return cell;
}

void PersonalStatisticsCell::initUIWithItem_image_value_lineWidth(const std::string& item,
                                                                  const std::string& image,
                                                                  const std::string& value,
                                                                  double lineWidth) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto picture = gfx::Image::imageNamed(image))
        imageView()->setImage(picture->scaledToWidth(45));
    const gfx::Font font(lightPingFang(), 18);
    itemLabel_ = ui::Label::create();
    itemLabel_->setFont(font);
    itemLabel_->setTextColor(gfx::Color::black());
    itemLabel_->setText(item);
    itemLabel_->sizeToFit();
    // Fitted first, because the value is placed from this label's right edge: a name 100 wide ends
    // at 175, and the value starts at 180.
    itemLabel_->setFrame({75, 23, itemLabel_->frame().width(), itemLabel_->frame().height()});
    contentView()->addSubview(itemLabel_);
    valueLabel_ = ui::Label::create();
    valueLabel_->setFont(font);
    valueLabel_->setTextColor(gfx::Color::fromRGB255(128, 128, 128));
    valueLabel_->setText(value);
    valueLabel_->sizeToFit();
    valueLabel_->setFrame({itemLabel_->frame().maxX() + 5, 23, valueLabel_->frame().width(),
                           itemLabel_->frame().height()});
    contentView()->addSubview(valueLabel_);
    auto line = ui::View::create({0, 55, lineWidth, 1});
    line->setBackgroundColor(kGrey230);
    contentView()->addSubview(line);
    // The row is recognised by its text, compared with the constant that initDatas puts in
    // rightNames_. A tap on the button leads to
    // tableView_accessoryButtonTappedForRowWithIndexPath.
    if (item == PersonalStatisticsView::kVocabularyName)
        setAccessoryType(ui::TableViewCellAccessoryType::DetailButton);
}

// ---- View ------------------------------------------------------------------------------------

std::shared_ptr<PersonalStatisticsView> PersonalStatisticsView::create(
    const gfx::Rect& frame, std::shared_ptr<Student> studentInfo) {
    // The steps run outside the constructor because they hand out shared pointers to the view,
    // which need an owner first. The student is set before them, since initDatas takes the id from
    // it and createTitleViews the avatar and name.
    auto view = ui::View::make<PersonalStatisticsView>(frame);
    view->student_ = std::move(studentInfo);
    view->initDatas();
    view->createTabelViews();
    view->createTitleViews();
    return view;
}

PersonalStatisticsView::~PersonalStatisticsView() {
    if (communicator_) communicator_->clearEnvironment();
    if (popover_) popover_->dismissPopoverAnimated(false);
}

void PersonalStatisticsView::initDatas() {
    leftValues_.clear();
    rightValues_.clear();
    communicator_ = std::make_shared<TeacherServerCommunicator>();
    // An id of 0 stands for no student: nothing is requested and no loading view is started, but
    // the names below are still set.
    const std::int64_t id = student_ ? student_->studentId() : 0;
    if (id != 0) {
        if (auto svc = StudyStatisticsViewController::current()) svc->startLoadingView();
        communicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                                 sharedAs<PersonalStatisticsView>()),
                                             nullptr);
        communicator_->getAchievementByStudentId(std::to_string(id));
    }
    // Five per side, like the key lists. reloadViewWithInfo tests for this size, so adding a row
    // here means changing that test too.
    leftNames_ = {"等级：", "总口语时长：", "总听力时长：", "总学习时长：", "金币："};
    leftPictures_ = {"crown_me", "speech-statistic_me", "listen-time_me", "use-time_me",
                     "gold-coin_me"};
    rightNames_ = {kVocabularyName, "阅读量：", "短句数：", "课程数：", "星星："};
    rightPictures_ = {"word-statistic_me", "read-wordcount_me", "sentence-statistic_me",
                      "course-statistic_me", "orange-star_me"};
}

void PersonalStatisticsView::createTabelViews() {
    setBackgroundColor(kGrey230);
    const gfx::Rect b = bounds();
    const double top = b.height() - kBottomGap - kTableHeight;
    panel_ = ui::View::create({(b.width() - 940) / 2, top, 940, kTableHeight});
    panel_->setBackgroundColor(gfx::Color::white());
    panel_->layer()->setCornerRadius(10);
    panel_->setClipsToBounds(true);
    addSubview(panel_);
    auto makeTable = [this](double x, double y) {
        auto table =
            ui::TableView::create({x, y, kTableWidth, kTableHeight}, ui::TableViewStyle::Plain);
        table->setScrollEnabled(false);
        table->setShowsVerticalScrollIndicator(false);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->setBackgroundColor(gfx::Color::clear());
        PLECommonTools::setExtraCellLineHidden(table);
        const auto self = sharedAs<PersonalStatisticsView>();
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
        addSubview(table);
        return table;
    };
    // The tables are children of the view, not of the panel, and are added after it so that they
    // lie on top. In a view 1024 wide the panel spans 42 to 982 and the tables 76 to 512 and 512
    // to 948, which puts the divider in the middle. Their x is fixed, while the panel is centred
    // by width.
    leftTable_ = makeTable(76, top);
    rightTable_ = makeTable(76 + kTableWidth, top);
    divider_ = ui::View::create({leftTable_->frame().maxX(), top, 1, kTableHeight});
    divider_->setBackgroundColor(kGrey230);
    addSubview(divider_);
}

void PersonalStatisticsView::createTitleViews() {
    const double width = bounds().width();
    avatarView_ = ui::ImageView::create(gfx::Rect{(width - 100) / 2, 90, 100, 100});
    // Half the side of 100, which together with the clipping makes the square a circle.
    avatarView_->layer()->setCornerRadius(50);
    avatarView_->setClipsToBounds(true);
    std::optional<std::string> avatar;
    if (student_ && !student_->avatar().empty()) avatar = student_->avatar();
    PLECommonTools::setImageView_image(avatarView_, avatar);
    addSubview(avatarView_);
    nameLabel_ = ui::Label::create({(width - 300) / 2, avatarView_->frame().maxY() + 9, 300, 24});
    nameLabel_->setTextColor(gfx::Color::fromRGB255(153, 153, 153));
    nameLabel_->setFont(gfx::Font(lightPingFang(), 21));
    nameLabel_->setTextAlignment(gfx::TextAlignment::Center);
    nameLabel_->setAdjustsFontSizeToFitWidth(true);
    if (student_)
        nameLabel_->setText(student_->realName().empty() ? student_->name() : student_->realName());
    addSubview(nameLabel_);
}

std::string PersonalStatisticsView::getRealStringByObj(const Value& value) {
    if (value.isNilOrNull()) return "";
    return value.stringValue();
}

double PersonalStatisticsView::goalProgress(const Value& goal) {
    const double total = goal.get("goal_step").doubleValue();
    // Written as a negation so that NaN is refused along with zero and negative totals. 3 steps of
    // 12 give 0.25; the result is not capped, so 15 of 12 give 1.25.
    if (!(total > 0)) return 0;
    return goal.get("current_step").doubleValue() / total;
}

// A dictionary under "goal" brings the goal view and a sixth row at the top of each table; without
// one the score is shown in large figures. Uses the tables, the panel and nameLabel_, so create
// has to be finished before an answer is handled.
void PersonalStatisticsView::reloadViewWithInfo(const Value& info) {
    leftValues_.clear();
    rightValues_.clear();
    for (const char* key : kLeftKeys) leftValues_.push_back(getRealStringByObj(info.get(key)));
    for (const char* key : kRightKeys) rightValues_.push_back(getRealStringByObj(info.get(key)));
    const Value goal = info.get("goal");
    if (goal.isDictionary()) {
        // The old goal view is taken out first, or a second answer with a goal would leave two on
        // top of each other.
        if (goalView_) goalView_->removeFromSuperview();
        const Value id = goal.get("id");
        goalView_ = StudyGoalProgressView::create(
            goalProgress(goal), false,
            id.isNilOrNull() ? std::nullopt : std::optional<std::string>(id.stringValue()));
        goalView_->setCenter({bounds().width() / 2,
                              nameLabel_->frame().maxY() + 35 + goalView_->frame().height() / 2});
        addSubview(goalView_);
        // Names are kept between calls, so the extra row goes in while the list still has five and
        // not again. The values were cleared above and get theirs on each call with a goal.
        if (leftNames_.size() == 5) {
            leftNames_.insert(leftNames_.begin(), "总积分：");
            leftPictures_.insert(leftPictures_.begin(), "totalscore_me");
            rightNames_.insert(rightNames_.begin(), "总前进：");
            rightPictures_.insert(rightPictures_.begin(), "goal-statistic_me");
        }
        leftValues_.insert(leftValues_.begin(), getRealStringByObj(info.get("score")));
        const std::string steps = getRealStringByObj(goal.get("current_step"));
        // The unit is added only when there is a number: 12 gives "12步", while a missing count
        // stays blank instead of showing the unit alone.
        rightValues_.insert(rightValues_.begin(), steps.empty() ? "" : steps + "步");
    } else {
        // Built once and kept; a later answer without a goal merely changes the text.
        if (!scoreLabel_) {
            // As high as a line of its font, so that the digits are not cut.
            const gfx::Font font("Helvetica-Light", 42);
            scoreLabel_ =
                ui::Label::create({(bounds().width() - 500) / 2, nameLabel_->frame().maxY() + 20,
                                   500, std::max(35.0, std::ceil(font.lineHeight()))});
            scoreLabel_->setTextColor(gfx::Color::black());
            scoreLabel_->setFont(font);
            scoreLabel_->setTextAlignment(gfx::TextAlignment::Center);
            scoreLabel_->setAdjustsFontSizeToFitWidth(true);
            addSubview(scoreLabel_);
            scoreCaption_ = ui::Label::create();
            scoreCaption_->setTextColor(gfx::Color::black());
            scoreCaption_->setFont(gfx::Font(lightPingFang(), 21));
            scoreCaption_->setText("总积分");
            scoreCaption_->sizeToFit();
            scoreCaption_->setCenter(
                {bounds().width() / 2,
                 scoreLabel_->frame().maxY() + 5 + scoreCaption_->frame().height() / 2});
            addSubview(scoreCaption_);
        }
        scoreLabel_->setText(getRealStringByObj(info.get("score")));
    }
    for (const auto& table : {leftTable_, rightTable_}) {
        // Reloading comes before the count, so that a row inserted above is included when the
        // table is fitted to rows times kRowHeight.
        table->reloadData();
        if (table->numberOfRowsInSection(0) > 0)
            PLECommonTools::resetViewFrame_frameOption_value(
                table, 3, static_cast<double>(table->numberOfRowsInSection(0)) * kRowHeight);
    }
    // Done after the tables, because the panel and divider take the left table's new height. The
    // two name lists are equally long, so the left side can stand for both.
    PLECommonTools::resetViewFrame_frameOption_value(panel_, 3, leftTable_->frame().height());
    PLECommonTools::resetViewFrame_frameOption_value(divider_, 3, leftTable_->frame().height());
}

std::shared_ptr<ui::TableViewCell> PersonalStatisticsView::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const bool left = &tableView == leftTable_.get();
    const auto& names = left ? leftNames_ : rightNames_;
    const auto& pictures = left ? leftPictures_ : rightPictures_;
    const auto& values = left ? leftValues_ : rightValues_;
    const std::size_t row = indexPath.row;
    // A cell has to be returned even for a row past the names, hence the empty one. The values are
    // empty before the answer, so the size check below gives a blank instead of a read past the
    // end.
    if (row >= names.size()) return PersonalStatisticsCell::create("", "", "", 0);
    return PersonalStatisticsCell::create(names[row], row < pictures.size() ? pictures[row] : "",
                                          row < values.size() ? values[row] : "",
                                          tableView.frame().width());
}

void PersonalStatisticsView::tableView_accessoryButtonTappedForRowWithIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto words = WordsStatisticsDisplayViewController::create();
    words->setStudentId(std::to_string(student_ ? student_->studentId() : 0));
    // Closes a popover left from an earlier tap before popover_ is overwritten and the old one can
    // no longer be reached.
    clearPopoverController();
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    gfx::Rect anchor = cell ? cell->frame() : gfx::Rect{};
    // The cell's frame is in the table's coordinates, but the popover is presented in this view. A
    // row 436 wide at x 512 then has its anchor moved to 512 + 436 - 25 = 923, near the row's
    // right end.
    anchor = convertRect_fromView(anchor, &tableView);
    anchor.origin.x += anchor.width() - 25;
    popover_ = ui::PopoverController::create(words);
    popover_->setPopoverContentSize(WordsStatisticsDisplayViewController::kPopoverSize);
    popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        anchor, sharedAs<PersonalStatisticsView>(), ui::PopoverArrow::Right, true);
}

void PersonalStatisticsView::clearPopoverController() {
    if (!popover_) return;
    popover_->dismissPopoverAnimated(false);
    // Reset so that the next call and the destructor find nothing left to dismiss.
    popover_.reset();
}

void PersonalStatisticsView::handleRequestCompletion(net::HttpRequest& request) {
    // Stopped before parsing, so a reply that is no dictionary does not leave the loading view up;
    // such a reply changes nothing else.
    if (auto svc = StudyStatisticsViewController::current()) svc->stopLoadingView();
    const Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (reply.isDictionary()) reloadViewWithInfo(reply);
}

// Ends the loading view as a completed request does and leaves the rows as they were, with blank
// values if no answer came before.
void PersonalStatisticsView::handleRequestFail(net::HttpRequest&) {
    if (auto svc = StudyStatisticsViewController::current()) svc->stopLoadingView();
}
