/*
 * Fetches a ranked score list and shows it in a table; outside the plain-list form it also fills a
 * second table with ten figures about the current student. getLeaderBoardInfo starts a chain on
 * one communicator, whose tag tells handleRequestCompletion which reply has come: 0 for the list,
 * 1 for the figures. The list reply rebuilds the tables through createLeaderList, and the figures
 * reply then overwrites part of statistics_ and the achievement record. Both tables share one
 * frame and one data source, so callbacks tell them apart by pointer and the segment switch only
 * fades between them.
 */
#include "src/rewards/LeaderBoardViewController.h"

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/rewards/LeaderListCell.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentStorageWrapper.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/SegmentedControl.h"
#include "ui/TableViewCell.h"

namespace {
// Indexed by statistics row, so the order must match learningStatisticTitleArray and statistics_.
// The entries are stems: the cell code appends "_me", and off the pad first tries "_iPhone" after
// that.
const std::vector<std::string> kStatisticImages = {
    "crown",       "word-statistic",   "sentence-statistic", "read-wordcount",
    "listen-time", "speech-statistic", "use-time",           "course-statistic",
    "gold-coin",   "orange-star"};

// The reply value as it reads ("310", "2.5", "12小时27分钟").
std::string boardText(const base::Value& v) {
    // Null, a missing key, an array or a dictionary gives empty text rather than an error.
    if (v.isString() || v.isNumber()) return v.stringValue();
    return {};
}

// Accepts a number or numeric text, because ids and counts are compared and stored as integers.
// std::stoll reads only the leading digits, so "12" and "12.5" both give 12; text without leading
// digits, or too large for 64 bits, throws and ends as 0.
std::int64_t boardInteger(const base::Value& v) {
    if (v.isNumber()) return v.integerValue();
    if (v.isString()) {
        try {
            return std::stoll(v.stringValue());
        } catch (...) {
        }
    }
    return 0;
}

// Null when nobody is signed in; callers then show 0 or empty text and skip saving.
std::shared_ptr<Achievement> boardAchievement() {
    const auto& user = CurrentStudent::currentUser();
    return user ? user->achievement() : nullptr;
}

// Passes through boardInteger so that an id saved as text still equals a numeric "userId" in a
// list row.
std::int64_t boardUserId() {
    return boardInteger(CommonInfoPersistenceManager::getSavedUserId());
}
}  // namespace

// Row labels for the statistics table, one for each of the kStatisticRows rows. The static vector
// is built once, which keeps the returned reference valid.
const std::vector<std::string>& LeaderBoardViewController::learningStatisticTitleArray() {
    static const std::vector<std::string> titles = {
        "当前等级",   "单词数",     "短句数", "阅读量", "总听力时长",
        "总口语时长", "总学习时长", "课程数", "金币",   "星星"};
    return titles;
}

std::shared_ptr<LeaderBoardViewController> LeaderBoardViewController::init(bool onlyShowRankList) {
    auto controller = ui::ViewController::make<LeaderBoardViewController>();
    controller->onlyShowRankList_ = onlyShowRankList;
    return controller;
}

// The communicator was handed this controller as its delegate, so its environment is cleared
// before the controller goes away.
LeaderBoardViewController::~LeaderBoardViewController() {
    if (communicator_) communicator_->clearEnvironment();
}

ui::InterfaceOrientationMask LeaderBoardViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void LeaderBoardViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    // Sized from the screen rather than from the current view height: a 568-point screen gives 568
    // - 44 - 20 = 504. The plain list later takes this whole height.
    view()->setFrame({0, 0, view()->bounds().width(), screen.height() - 44 - 20});
    const bool pad = DeviceTools::isPad();
    rowHeight_ = pad                             ? 84
                 : DeviceTools::is5p5InchPhone() ? 72
                 : DeviceTools::is4p7InchPhone() ? 70.38
                                                 : 60;
    // The number of rows counted as one screenful. showLeaderListPrompt and moveLeaderListByRank
    // scroll only beyond it, so it should be revisited when row or table heights change.
    showListCountPerScreen_ = (pad || DeviceTools::is4InchPhone()) ? 9 : 6;
    // The full form's figures are white on the screen's dark panel.
    view()->setBackgroundColor(onlyShowRankList_ ? gfx::Color::white()
                                                 : gfx::Color::fromRGB255(38, 52, 74));
    if (!onlyShowRankList_) {
        const gfx::Size size = pad ? gfx::Size{270, 36} : gfx::Size{180, 24};
        // Centred by hand, for example (320 - 180) / 2 = 70 on a 320-point view; the two flexible
        // margins below keep it centred when the width changes.
        segControl_ = ui::SegmentedControl::create({(view()->bounds().width() - size.width) / 2,
                                                    pad ? 24.0 : 16.0, size.width, size.height});
        segControl_->insertSegmentWithTitle_atIndex_animated(kListTitle, 0, false);
        segControl_->insertSegmentWithTitle_atIndex_animated(kStatisticTitle, 1, false);
        segControl_->setTintColor(gfx::Color::white());
        gfx::TextAttributes normal, selected;
        normal.font = selected.font = gfx::Font::systemFont(pad ? 14 : 12);
        normal.foregroundColor = gfx::Color::white();
        selected.foregroundColor = gfx::Color::black();
        segControl_->setTitleTextAttributes_forState(normal, ui::ControlState::Normal);
        segControl_->setTitleTextAttributes_forState(selected, ui::ControlState::Selected);
        segControl_->setSelectedSegmentIndex(0);
        segControl_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                         ui::Autoresizing::FlexibleRightMargin);
        // The controller owns the control and the control keeps the action, so a strong capture
        // would form a cycle and the controller would never be destroyed.
        std::weak_ptr<LeaderBoardViewController> weak = sharedAs<LeaderBoardViewController>();
        segControl_->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->segDidSelected();
            },
            ui::ControlEvent::ValueChanged);
        view()->addSubview(segControl_);
    }
    // Weak again, so that the notification centre's handler does not keep a closed screen alive.
    std::weak_ptr<LeaderBoardViewController> weak = sharedAs<LeaderBoardViewController>();
    coinObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgDidUpdateGoldCoin, [weak](const auto&) {
            if (auto self = weak.lock()) self->handleCoinUpdated();
        });
}

// Each call drops the previous communicator and starts the chain afresh at tag 0. The delegate and
// the tag are set before the request goes out, since handleRequestCompletion relies on both.
void LeaderBoardViewController::getLeaderBoardInfo() {
    if (communicator_) communicator_->clearEnvironment();
    communicator_ = std::make_shared<StudentServerCommunicator>();
    communicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<LeaderBoardViewController>()),
        view());
    communicator_->setTag(0);
    communicator_->getLeaderBoardInfo();
}

void LeaderBoardViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // A reply that is not a dictionary is dropped without a message and leaves the tables as they
    // are.
    if (!reply.isDictionary() || !communicator_) return;
    if (communicator_->tag() == 0) {
        const base::Value list = reply.get("list");
        if (list.isArray()) {
            // A fresh array, so a repeated request replaces the old rows instead of adding to
            // them. It is filled before createLeaderList, whose new table reads its rows from it.
            userInfoArray_ = base::Value::array();
            for (std::size_t i = 0; i < list.count(); ++i) userInfoArray_.append(list.at(i));
            createLeaderList();
        }
        if (!onlyShowRankList_) {
            // The tag changes before the second request is sent; otherwise its reply would be
            // taken for another list. The figures are requested even when the first reply held no
            // list array.
            communicator_->setTag(1);
            communicator_->getLearningStatistic();
        }
        return;
    }
    // The learning figures: each key present replaces its row and the record's field.
    auto achievement = boardAchievement();
    // Ties a reply key to its statistics row and to the setter that stores the same text in the
    // achievement record. A new figure needs only a new entry, provided its row matches the title
    // order.
    struct Figure {
        const char* key;
        std::size_t row;
        void (Achievement::*set)(std::optional<std::string>);
    };
    static const Figure figures[] = {{"readWordCount", 3, &Achievement::setReadWordCount},
                                     {"listeningTime", 4, &Achievement::setListeningTime},
                                     {"recordTime", 5, &Achievement::setRecordTime},
                                     {"useTime", 6, &Achievement::setUseTime}};
    // Without a list array createLeaderList has not run, so the rows may not exist yet and the
    // indexed writes below would go out of bounds.
    if (statistics_.size() < kStatisticRows) initStatistics();
    for (const auto& f : figures) {
        const base::Value v = reply.get(f.key);
        // An absent figure keeps the row's earlier text and leaves the record's field untouched.
        if (v.isNilOrNull()) continue;
        statistics_[f.row] = boardText(v);
        // shared_ptr has no ->* operator, so the member pointer is applied to the raw pointer.
        if (achievement) (achievement.get()->*f.set)(statistics_[f.row]);
    }
    const base::Value completed = reply.get("completed");
    if (!completed.isNilOrNull()) {
        // The course count is stored as an integer while its row keeps the reply's own text: a
        // reply of "12" saves 12 and shows "12".
        if (achievement) achievement->setFinishedCourseCount(boardInteger(completed));
        statistics_[7] = boardText(completed);
    }
    if (achievement) achievement->save();
    if (statTable_) statTable_->reloadData();
}

void LeaderBoardViewController::handleRequestFail(net::HttpRequest&) {
    AutoRemoveMessageView::show_withContainerView_completion(kFailText, view(), {});
}

// Fills all ten rows from local data, in title order. Rows 3 to 6 start at "0" and wait for the
// server's figures; the others come from the achievement record and the word store, with 0 or
// empty text when these are missing.
void LeaderBoardViewController::initStatistics() {
    auto achievement = boardAchievement();
    auto store = StudentStorageWrapper::sharedInstance();
    statistics_ = {achievement ? achievement->levelDescription().value_or("") : std::string(),
                   std::to_string(store ? store->getTotalLearnedWordCount() : 0),
                   std::to_string(store ? store->getTotalLearnedPhraseCount() : 0),
                   "0",
                   "0",
                   "0",
                   "0",
                   std::to_string(achievement ? achievement->finishedCourseCount() : 0),
                   std::to_string(achievement ? achievement->getTotalCoin() : 0),
                   std::to_string(achievement ? achievement->totalStar() : 0)};
}

// Rebuilds the tables from scratch for every list reply. The plain form gets one table over the
// full view; the full form gets two in the same place below the switch, the statistics one on top
// but transparent.
void LeaderBoardViewController::createLeaderList() {
    const bool pad = DeviceTools::isPad();
    const gfx::Rect b = view()->bounds();
    const double height = onlyShowRankList_               ? b.height()
                          : pad                           ? 700
                          : DeviceTools::is3p5InchPhone() ? 280
                                                          : 342;
    const double top = onlyShowRankList_ ? 0 : (pad ? 84 : 56);
    // Captures by reference, which is fine because the lambda is used only within this call. Both
    // tables get this controller as data source and delegate.
    auto makeTable = [&] {
        auto table = ui::TableView::create({0, top, b.width(), height}, ui::TableViewStyle::Plain);
        table->setBackgroundColor(gfx::Color::clear());
        table->setBackgroundView(nullptr);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        PLECommonTools::setExtraCellLineHidden(table);
        table->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(
            sharedAs<LeaderBoardViewController>()));
        table->setDelegate(
            std::static_pointer_cast<ui::TableViewDelegate>(sharedAs<LeaderBoardViewController>()));
        view()->addSubview(table);
        return table;
    };
    // The old tables must leave the view first, or they would stay visible under the new ones,
    // whose background is clear.
    if (listTable_) listTable_->removeFromSuperview();
    if (statTable_) statTable_->removeFromSuperview();
    listTable_ = makeTable();
    statTable_.reset();
    if (!onlyShowRankList_) {
        // Runs before the statistics table is made, because the row count stays 0 until
        // statistics_ holds all ten entries.
        initStatistics();
        statTable_ = makeTable();
        statTable_->setAlpha(0);
    }
}

std::size_t LeaderBoardViewController::tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                                       std::size_t) {
    if (&tableView == listTable_.get()) return userInfoArray_.count();
    // All or nothing: a partly filled statistics_ would let the cell code index past its end.
    return statistics_.size() >= kStatisticRows ? kStatisticRows : 0;
}

std::shared_ptr<ui::TableViewCell> LeaderBoardViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const bool pad = DeviceTools::isPad();
    if (&tableView == listTable_.get()) {
        auto reused = tableView.dequeueReusableCellWithIdentifier(LeaderListCell::kReuseIdentifier);
        auto cell = std::dynamic_pointer_cast<LeaderListCell>(reused);
        // Covers both an empty reuse queue and a cell of another type, since the cast yields null
        // in either case.
        if (!cell) cell = LeaderListCell::create();
        cell->setBackgroundColor(gfx::Color::clear());
        const base::Value row = userInfoArray_.at(indexPath.row);
        // Compared as integers, so a reply id of "42" matches a saved 42.
        const bool isSelf = boardInteger(row.get("userId")) == boardUserId();
        const base::Value number = row.get("number");
        // The server's place wins when present, which allows tied places; otherwise the place is
        // the row position, so row 0 shows 1.
        const std::int64_t place = number.isNilOrNull()
                                       ? static_cast<std::int64_t>(indexPath.row) + 1
                                       : boardInteger(number);
        cell->fillCellWithName_score_headImageString_index_isSelf_isOnlyShowRankList(
            isSelf ? "我" : boardText(row.get("nickname")), boardText(row.get("score")),
            boardText(row.get("figureUrl")), place, isSelf, onlyShowRankList_);
        // Keeps the row position and not the displayed place, because scrolling counts rows and
        // the two can differ.
        if (isSelf) myRank_ = static_cast<std::int64_t>(indexPath.row) + 1;
        return cell;
    }
    // Built anew for each request, since the subviews are added here and a reused cell would
    // collect a second set.
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Laid out in the content view's own width; the autoresizing follows the table's.
    const double width = cell->contentView()->bounds().width();
    auto line = ui::View::create({0, rowHeight_ - 1, width, 1});
    line->setBackgroundColor(gfx::Color::white());
    line->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    cell->contentView()->addSubview(line);
    const double bandHeight = pad ? 67 : 47;
    auto band = ui::View::create({0, (rowHeight_ - bandHeight) / 2, width, bandHeight});
    band->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    cell->contentView()->addSubview(band);
    const std::string base = kStatisticImages[indexPath.row] + "_me";
    auto image = gfx::Image::imageNamed(pad ? base : base + "_iPhone");
    // Falls back to the common picture when there is no phone variant.
    if (!image) image = gfx::Image::imageNamed(base);
    auto icon = ui::ImageView::create(image);
    if (image) {
        const gfx::Size s = image->size();
        // Half the picture's longer side, capped to leave 8 points of the band. On a phone the cap
        // is 47 - 8 = 39: a 60 by 40 picture gives 30, a 100 by 80 one gives 39 instead of 50.
        const double side = std::min(bandHeight - 8, std::max(s.width, s.height) / 2);
        // Places the icon by its centre, so icons of different sizes line up: side 30 on a phone
        // starts at 26 - 15 = 11.
        icon->setFrame({(pad ? 61 : 26) - side / 2, (bandHeight - side) / 2, side, side});
    }
    band->addSubview(icon);
    const gfx::Font font = gfx::Font::fontWithName("STHeitiSC-Light", pad ? 24 : 18);
    auto title = ui::Label::create({pad ? 100.0 : 54.0, 0, width / 2, bandHeight});
    title->setFont(font);
    title->setTextColor(gfx::Color::white());
    title->setText(learningStatisticTitleArray()[indexPath.row]);
    band->addSubview(title);
    const gfx::Size valueSize = pad ? gfx::Size{436, 75} : gfx::Size{140, 45};
    auto value =
        ui::Label::create({width - (pad ? 36 : 14) - valueSize.width,
                           (bandHeight - valueSize.height) / 2, valueSize.width, valueSize.height});
    value->setFont(font);
    value->setTextColor(gfx::Color::white());
    value->setTextAlignment(gfx::TextAlignment::Right);
    // Keeps the value at the right edge when the row grows beyond the width the cell was created
    // with.
    value->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    value->setText(statistics_[indexPath.row]);
    band->addSubview(value);
    return cell;
}

void LeaderBoardViewController::segDidSelected() {
    if (segControl_ && segControl_->selectedSegmentIndex() == 1)
        showLearningStatistic();
    else
        showLeaderBoard();
}

// Fades the list in, then prompts once the fade has ended. The animation holds its own table
// pointers, so a rebuild in between does no harm, and either may be null before the first list
// reply.
void LeaderBoardViewController::showLeaderBoard() {
    auto list = listTable_;
    auto stat = statTable_;
    std::weak_ptr<LeaderBoardViewController> weak = sharedAs<LeaderBoardViewController>();
    ui::View::animate(
        0.5, 0, {},
        [list, stat] {
            if (list) list->setAlpha(1);
            if (stat) stat->setAlpha(0);
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->showLeaderListPrompt();
        });
}

void LeaderBoardViewController::showLearningStatistic() {
    auto list = listTable_;
    auto stat = statTable_;
    ui::View::animate(0.5, [list, stat] {
        if (list) list->setAlpha(0);
        if (stat) stat->setAlpha(1);
    });
}

// Hints that the list scrolls, and moves towards the student's own row only when the list is
// longer than one screenful.
void LeaderBoardViewController::showLeaderListPrompt() {
    if (!listTable_) return;
    listTable_->flashScrollIndicators();
    if (static_cast<std::int64_t>(userInfoArray_.count()) > showListCountPerScreen_)
        moveLeaderListByRank(myRank_);
}

// Scrolls by the rows beyond the first screenful: rank 12 with 9 per screen and 84-point rows
// gives (12 - 9) * 84 = 252, which puts row 4 at the top. A rank of 0, meaning no own row
// recorded, also returns here.
void LeaderBoardViewController::moveLeaderListByRank(std::int64_t rank) {
    if (!listTable_ || rank <= showListCountPerScreen_) return;
    listTable_->setContentOffset_animated(
        {0, static_cast<double>(rank - showListCountPerScreen_) * rowHeight_}, true);
}

// Updates only the coin row, number 8. Before the statistics exist nothing is lost, as
// initStatistics reads the coin total itself.
void LeaderBoardViewController::handleCoinUpdated() {
    if (statistics_.size() < kStatisticRows) return;
    auto achievement = boardAchievement();
    statistics_[8] = std::to_string(achievement ? achievement->getTotalCoin() : 0);
    if (statTable_)
        statTable_->reloadRowsAtIndexPaths_withRowAnimation({{0, 8}},
                                                            ui::TableViewRowAnimation::None);
}

void LeaderBoardViewController::goBack() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
