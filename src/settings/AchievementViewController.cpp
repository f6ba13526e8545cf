/*
 * Shows the student's learning record as a table of scores, study totals and rewards, and lets the
 * student share it. The stored record fills the table first; the service's reply then updates the
 * record, and the table is reloaded. One function, rowInfo(), defines title, value and picture for
 * each position, and both the drawing of cells and the handling of taps go through it. The record
 * must exist before the table asks for rows, which is why the factory reads it at once. A coin
 * notification refreshes just the coin row.
 */
#include "src/settings/AchievementViewController.h"

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/TextUtf.h"
#include "net/HttpRequest.h"
#include "services/UsageAnalytics.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/rewards/LeaderBoardViewController.h"
#include "src/settings/PreferenceManager.h"
#include "src/settings/ShareManager.h"
#include "src/stats/WordsStatisticsDisplayViewController.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {
constexpr const char* kAchievementCell = "AchievementCell";

// Sizes differ by device class; a device that none of the checks recognises gets the last value.
double achievementTitleFontSize() {
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone()) return 17;
    if (DeviceTools::is4p7InchPhone()) return 17.029614;
    return 14.518;
}

double achievementExplanationFontSize() {
    if (DeviceTools::isPad()) return 16;
    if (DeviceTools::is5p5InchPhone()) return 15.528;
    if (DeviceTools::is4p7InchPhone()) return 14.076;
    return 12;
}

std::string achievementCountText(std::int64_t n) {
    return std::to_string(n);
}
}  // namespace

// Sets the style before the view can load, since loadView() creates the table with it. Reading the
// record here makes achievement_ non-null, which rowInfo() relies on when it dereferences it.
std::shared_ptr<AchievementViewController> AchievementViewController::initWithStyle(
    ui::TableViewStyle style) {
    auto controller = ui::ViewController::make<AchievementViewController>();
    controller->style_ = style;
    controller->readAchievement();
    return controller;
}

// The communicator was given this controller as its delegate, so it is cleared before the
// controller goes. It exists only once the view has loaded, hence the check.
AchievementViewController::~AchievementViewController() {
    if (communicator_) communicator_->clearEnvironment();
}

void AchievementViewController::readAchievement() {
    // A record that cannot be read back (none stored yet, or no user folder) leaves the one
    // shown, so the service's figures still show.
    if (auto stored = StudentCourseInfoPersistenceManager::getAchievement())
        achievement_ = std::move(stored);
    else if (!achievement_)
        achievement_ = std::make_shared<Achievement>();
}

// The table itself is the controller's view, so it needs no layout of its own beyond the resizing
// mask.
void AchievementViewController::loadView() {
    tableView_ = ui::TableView::create(ui::Screen::mainScreen().bounds(), style_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

ui::InterfaceOrientationMask AchievementViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void AchievementViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle(kTitle);
    const auto self = sharedAs<AchievementViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    communicator_ = std::make_shared<StudentServerCommunicator>();
    // The delegate must be in place before the request is started, as the answer comes back
    // through handleRequestCompletion().
    communicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(self),
                                         nullptr);
    communicator_->getAchievementInfo();
    services::UsageAnalytics::sharedInstance().event(kVisitEvent);
    std::weak_ptr<AchievementViewController> weak = self;
    // The observer captures the controller weakly, so the notification centre does not keep a
    // closed page alive; a post that comes too late finds nothing to lock and is ignored.
    coinObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgDidUpdateGoldCoin, [weak](const auto&) {
            if (auto self = weak.lock()) self->handleCoinUpdated();
        });
    // Without a platform to share to there is no button at all, so shareAchievements() is not
    // reachable from the bar.
    if (PLECommonTools::hasSharePlatform()) {
        auto image =
            gfx::Image::imageNamed(PLECommonTools::getImageNameByDeviceBasedOnPad("share_button"));
        auto button = ui::Button::create();
        if (image) {
            button->setImage_forState(image, ui::ControlState::Normal);
            const gfx::Size s = image->size();
            // The tablet shows the picture at half its size, the phone at full size; an 88 by 60
            // picture becomes a 44 by 30 button on a tablet.
            const double f = DeviceTools::isPad() ? 0.5 : 1;
            button->setFrame({0, 0, s.width * f, s.height * f});
        } else {
            button->setTitle_forState("分享", ui::ControlState::Normal);
            button->setTitleColor_forState(gfx::Color::fromRGB255(0, 122, 255),
                                           ui::ControlState::Normal);
            button->setFrame({0, 0, 44, 30});
        }
        button->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->shareAchievements();
            },
            ui::ControlEvent::TouchUpInside);
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(button));
    }
    // Fills the table from the record at hand, so the page is not blank while the request is
    // running.
    tableView_->reloadData();
}

bool AchievementViewController::hasSetGoal() const {
    const auto& user = CurrentStudent::currentUser();
    return user && user->hasSetGoal();
}

// These counts must match the cases in rowInfo(). The fourth row of the first section is the goal,
// which exists only when one is set; in rowInfo() the last row of each group is the default case,
// so a surplus row would repeat it instead of failing.
std::size_t AchievementViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                       std::size_t section) {
    if (section == 0) return hasSetGoal() ? 4 : 3;
    return section == 1 ? 7 : 2;
}

// Maps a position to its content. An absent value means that the figure is not known yet and shows
// the fetching text, while an empty string means that the row has no value by design. The fourth
// field turns on the disclosure arrow.
AchievementViewController::RowInfo AchievementViewController::rowInfo(
    const ui::IndexPath& indexPath) const {
    const Achievement& a = *achievement_;
    // Until the words are synchronised, the word and sentence counts would be incomplete, so those
    // two rows show the syncing text instead of a figure.
    const bool synced = StudentGlobal::sharedInstance().synchronizeWordFinished();
    auto count = [](std::int64_t n) { return std::optional<std::string>(achievementCountText(n)); };
    switch (indexPath.section) {
        case 0:
            switch (indexPath.row) {
                case 0:
                    // The total score is kept apart from the record; handleRequestCompletion()
                    // stores it when the reply carries one.
                    return {"总积分",
                            count(StudentCourseInfoPersistenceManager::getLastTotalScore()),
                            "totalscore"};
                case 1:
                    return {"等级", a.levelDescription(), "crown"};
                case 2:
                    return {"积分排行", std::string(), "rank-statistic", true};
                default: {
                    const auto& user = CurrentStudent::currentUser();
                    const auto pref = user ? user->preference() : nullptr;
                    // The length is counted in UTF-16 units: on a phone "123456" still gets its
                    // unit, "1234567" does not. On a tablet the unit is added whatever the length.
                    // Without a step count the value stays absent and the fetching text appears.
                    std::optional<std::string> step = pref ? pref->currentStep() : std::nullopt;
                    // A long step count on a phone goes without its unit to keep the row on
                    // one line.
                    if (step && !(DeviceTools::isPhone() && gfx::utf::toUtf16(*step).size() > 6))
                        step = *step + "步";
                    return {PreferenceManager::getCurrentUserGoalString().value_or(""), step,
                            "goal-statistic"};
                }
            }
        case 1:
            switch (indexPath.row) {
                case 0:
                    return {"词汇量", synced ? count(a.wordSummary()) : kSyncingText,
                            "word-statistic", true};
                case 1:
                    return {"学过的句子", synced ? count(a.phraseSummary()) : kSyncingText,
                            "sentence-statistic"};
                case 2:
                    return {"阅读量", a.readWordCount(), "read-wordcount"};
                case 3:
                    return {"总听力时长", a.listeningTime(), "listen-time"};
                case 4:
                    return {"总口语时长", a.recordTime(), "speech-statistic"};
                case 5:
                    return {"总学习时长", a.useTime(), "use-time"};
                default:
                    return {"课程数", count(a.finishedCourseCount()), "course-statistic"};
            }
        default:
            // The coin row's position, section 2 and row 0, is also written out in
            // handleCoinUpdated(); move both together.
            if (indexPath.row == 0) return {"金币", count(a.getTotalCoin()), "gold-coin"};
            return {"星星", count(a.totalStar()), "orange-star"};
    }
}

// Dresses a new or reused cell. A reused cell still carries the look of its former row, so
// picture, texts and accessory are all set again on each call.
std::shared_ptr<ui::TableViewCell> AchievementViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kAchievementCell);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kAchievementCell);
    const RowInfo info = rowInfo(indexPath);
    const bool pad = DeviceTools::isPad();
    const std::string base = info.imageName + "_me";
    // For "crown" a tablet looks for "crown_me" and a phone for "crown_me_iPhone".
    auto image = gfx::Image::imageNamed(pad ? base : base + "_iPhone");
    bool scale = pad;
    if (!image) {
        // Without a phone picture the tablet's is drawn at a phone's size.
        image = gfx::Image::imageNamed(base);
        scale = true;
    }
    // A phone picture that was found is used at its own size. Otherwise the width is fixed and the
    // height follows in proportion: a 70 by 60 picture becomes 35 by 30 on a tablet and 28 by 24
    // on a phone.
    if (image && scale) {
        const double width = pad ? 35 : 28;
        const gfx::Size s = image->size();
        image = PLECommonTools::resetImage_withSize(image, {width, s.height * width / s.width});
    }
    cell->imageView()->setImage(image);
    const std::string value = info.value.value_or(kFetchingText);
    const gfx::Font font = gfx::Font::fontWithName(
        PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), achievementTitleFontSize());
    cell->textLabel()->setFont(font);
    cell->textLabel()->setTextColor(gfx::Color::black());
    cell->detailTextLabel()->setFont(font);
    // Clears the two-coloured text that a star row may have left on a reused cell, before the
    // plain text is set.
    cell->textLabel()->setAttributedText(std::nullopt);
    std::string explanation;
    // A tablet joins title and value in the left label and empties the right one; a phone uses
    // both labels. The explanation begins with the same visible text, because it replaces the left
    // label's content in a star row without stars.
    if (pad) {
        // The leader-board row carries no value: its title stands alone, without a dangling colon.
        const std::string text = value.empty() ? info.title : info.title + "：" + value;
        cell->textLabel()->setText(text);
        cell->detailTextLabel()->setText("");
        explanation = text + "  " + kStarExplanation;
    } else {
        cell->textLabel()->setText(info.title);
        cell->detailTextLabel()->setText(value);
        explanation = std::string("星星") + kStarExplanation;
    }
    // A star row without stars says where stars come from.
    if (info.title == "星星" && value == "0") {
        // The whole text first gets the row's own font, then the explanation at its end is
        // overlaid with the grey colour and its own size.
        gfx::TextAttributes plain;
        plain.font = font;
        gfx::AttributedString text(explanation, plain);
        // The range for the attributes is counted in UTF-16 units, so the position is searched in
        // converted text; byte offsets of the UTF-8 string would be wrong for Chinese characters.
        const std::u16string whole = gfx::utf::toUtf16(explanation);
        const std::u16string part = gfx::utf::toUtf16(kStarExplanation);
        gfx::TextAttributes grey;
        grey.foregroundColor = gfx::Color::fromRGB255(159, 160, 160);
        grey.font =
            gfx::Font::fontWithName(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                                    achievementExplanationFontSize());
        // Searches from the end because the explanation is the tail of the text.
        const auto at = whole.rfind(part);
        if (at != std::u16string::npos) text.addAttributes(grey, base::Range{at, part.size()});
        cell->textLabel()->setAttributedText(text);
    }
    cell->setAccessoryType(info.disclosure ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                           : ui::TableViewCellAccessoryType::None);
    return cell;
}

void AchievementViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    // Rows are recognised by their title and not by their position, so the texts compared here
    // must stay equal to those in rowInfo(). Rows with other titles are only deselected.
    const std::string title = rowInfo(indexPath).title;
    auto nav = navigationController();
    if (title == "积分排行") {
        if (!nav) return;
        auto board = LeaderBoardViewController::init(true);
        nav->pushViewController(board, true);
        // Asked for after the push, so the board is already on the navigation stack when its
        // request starts.
        board->getLeaderBoardInfo();
    } else if (title == "词汇量") {
        // The statistics page opens only after synchronisation; before that the student gets a
        // prompt and stays here.
        if (!StudentGlobal::sharedInstance().synchronizeWordFinished()) {
            StudentGlobal::sharedInstance().promptWordSynchronizeIsNotFinished();
            return;
        }
        if (nav) nav->pushViewController(WordStatisticViewController::create(), true);
    }
}

void AchievementViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // An answer that is not a dictionary changes nothing, and the figures already shown remain.
    if (!reply.isDictionary()) return;
    const auto& user = CurrentStudent::currentUser();
    // With a student in memory, the student's own record takes the reply and becomes the one
    // shown, so page and student share one object.
    if (user && user->achievement()) {
        user->achievement()->setValueByDictionary(reply);
        achievement_ = user->achievement();
    } else {
        // No student record in memory: the shown record takes the answer and is saved.
        achievement_->setValueByDictionary(reply);
        StudentCourseInfoPersistenceManager::saveAchievement(achievement_);
    }
    // A reply without a numeric score leaves the last stored total in place instead of resetting
    // it.
    const base::Value score = reply.get("score");
    if (score.isNumber())
        StudentCourseInfoPersistenceManager::setLastTotalScore(score.integerValue());
    // Picks up the stored record if there is one; otherwise the record just updated stays on show.
    // This must come before the reload, which draws from it.
    readAchievement();
    if (tableView_) tableView_->reloadData();
}

// The notification carries no figure that is used here: the record is read again and only the coin
// row is redrawn, without animation.
void AchievementViewController::handleCoinUpdated() {
    readAchievement();
    if (tableView_)
        tableView_->reloadRowsAtIndexPaths_withRowAnimation({{2, 0}},
                                                            ui::TableViewRowAnimation::None);
}

void AchievementViewController::shareAchievements() {
    ShareManager::sharedInstance().shareAchievementsFromController(sharedAs<ui::ViewController>());
}

void AchievementViewController::goBack() {
    // Does nothing when the page is not inside a navigation controller.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
