/*
 * Builds the student's table from a fixed list of rows and opens a screen, alert or outside link
 * for the row tapped. The row titles double as keys: rowTitle looks one up and
 * tableView_didSelectRowAtIndexPath compares it with literals. Relationship notices fill
 * notifications_, which marks the teacher row and is handed to the teacher list;
 * updateMyAppLinkRowsCount decides whether the last section has its row, and has to run before a
 * reload for the table to show the result. Most screens go through push, which prefers the home
 * navigation controller over the tab's own.
 */
#include "src/settings/MineViewController.h"

#include <map>

#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/Strings.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "net/URL.h"
#include "services/UsageAnalytics.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/account/CurrentStudent.h"
#include "src/account/MyAccountViewController.h"
#include "src/account/StudentUser.h"
#include "src/classes/LookForTeacherViewController.h"
#include "src/classes/MyTeacherTableViewController.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/CourseHistoryDateViewController.h"
#include "src/library/StudentCategoryViewController.h"
#include "src/net/NetworkTools.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/WebInterfaceUrl.h"
#include "src/settings/AboutUsViewController.h"
#include "src/settings/AchievementViewController.h"
#include "src/settings/FeedbackViewController.h"
#include "src/settings/HowToStudyEnglishViewController.h"
#include "src/settings/MySettingViewController.h"
#include "src/settings/OrvelWebViewController.h"
#include "src/settings/SettingTableViewController.h"
#include "src/settings/StudentPreferenceSettingController.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarItem.h"

namespace {
// The title is both the text shown and the key the tap handler compares, so a changed title has to
// be changed there too.
struct MineRow {
    const char* title;
    const char* icon;
};
// Sections 1 to 5 (section 0 is the profile).
const std::vector<std::vector<MineRow>>& mineRows() {
    // The outer index is the table's section number. The empty first entry stands for the profile
    // section and keeps the others aligned: rows[2][0] is "我的老师", section 2, row 0.
    static const std::vector<std::vector<MineRow>> rows = {
        {},
        {{"我的成就", "my-achievement.png"},
         {"我的错题本", "wrong-note.png"},
         {"我的学习成绩", "my-score.png"},
         {"我的学习历史", "my-history.png"},
         {"我的学习设置", "my-preference.png"}},
        {{"我的老师", "my-teacher.png"}, {"找老师", "add-class.png"}},
        {{"这样学英语才有效", "my-study-method.png"}},
        {{"设置", "two-gears.png"},
         {"关于我们", "aboutus.png"},
         {"给我们打分", "rateus.png"},
         {"反馈", "feedback.png"}},
        {{"洋葱数学-初中数学太有趣", "yangcong-icon.jpg"}}};
    return rows;
}

// The name picks only the typeface; the size depends on the device alone, so the title and detail
// texts of a row match in size. Devices that pass none of the tests get 14.518.
gfx::Font mineRowFont(const char* name) {
    double size = 14.518;
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone())
        size = 17;
    else if (DeviceTools::is4p7InchPhone())
        size = 17.029614;
    return gfx::Font::fontWithName(PLECommonTools::getPingFangFontNameByName(name), size);
}

// Ids come as strings or as numbers, so 1024 and "1024" both give "1024". A value of another kind
// gives an empty text, which callers take as having no id.
std::string mineUserIdText(const base::Value& id) {
    if (id.isString()) return id.stringValue();
    if (id.isNumber()) return std::to_string(id.integerValue());
    return {};
}
}  // namespace

// The tests run in order and the first match wins; a device matching none gets 24.766.
double MyProfileViewCell::iconSide() {
    if (DeviceTools::isPad()) return 32;
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone()) return 29;
    if (DeviceTools::is4p7InchPhone()) return 29.050518;
    return 24.766;
}

// The base class places the icon and title first, and their frames are then corrected. An icon
// laid out 40 wide with a side of 29 gives a shift of -11: a title at x 70, 200 wide, moves to 59
// and becomes 211 wide, so its right edge stays at 270. In a content view 44 high the icon's top
// is (44 - 29) / 2 = 7.5. When the icon already has the right width the shift is 0, so repeated
// layouts do not drift.
void MyProfileViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double side = iconSide();
    // Without an image there is no icon to square, and the base layout stands.
    if (!imageView() || !imageView()->image()) return;
    const gfx::Rect f = imageView()->frame();
    const double shift = side - f.width();
    imageView()->setFrame({f.x(), (contentView()->bounds().height() - side) / 2, side, side});
    if (textLabel()) {
        const gfx::Rect t = textLabel()->frame();
        textLabel()->setFrame({t.x() + shift, t.y(), t.width() - shift, t.height()});
    }
}

// Observing starts here and not in viewDidLoad, so notices that arrive before the table exists are
// still recorded. The handler therefore has to cope with a null tableView_.
std::shared_ptr<MineViewController> MineViewController::initWithStyle(ui::TableViewStyle style) {
    auto controller = ui::ViewController::make<MineViewController>();
    controller->style_ = style;
    // The observers hold the controller weakly so that the notification centre does not keep it
    // alive; a notice that comes after its end is dropped.
    std::weak_ptr<MineViewController> weak = controller;
    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {notify::kMsgFindNewRelationShip, notify::kMsgFindNewRelationShipDone})
        controller->observers_.push_back(
            center.addObserver(name, [weak](const base::Notification& n) {
                if (auto self = weak.lock()) self->handleRelationshipNotification(n.object);
            }));
    return controller;
}

MineViewController::~MineViewController() {
    // The communicator exists only if viewDidLoad began an avatar download, and it was given this
    // controller as its delegate, so it is told to let go before the controller is gone.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

ui::InterfaceOrientationMask MineViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

// The table itself is the controller's view. style_ is read here once, so it has to be set before
// the view is first loaded, as initWithStyle does.
void MineViewController::loadView() {
    tableView_ = ui::TableView::create(ui::Screen::mainScreen().bounds(), style_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void MineViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle("我");
    // The row count is worked out before the data source is attached, so the table's first
    // question about the last section gets the right answer.
    updateMyAppLinkRowsCount();
    PLECommonTools::setExtraCellLineHidden(tableView_);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    const auto self = sharedAs<MineViewController>();
    // The controller has several base classes, so the shared pointer is cast to the one interface
    // each setter takes.
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // A student logged in through QQ or WeChat shows that platform's avatar.
    const auto qqFigure = CommonInfoPersistenceManager::getQQFigureUrl();
    if (CommonInfoPersistenceManager::getIsSnsLogin() && qqFigure && !qqFigure->empty()) {
        serverCommunicator_ = std::make_shared<ServerCommunicator>();
        serverCommunicator_->prepare_loadingInView(
            std::static_pointer_cast<ServerCommunicatorDelegate>(self), nullptr);
        serverCommunicator_->setTag(0);
        serverCommunicator_->getDataFromUrl(*qqFigure);
    }
    auto footer = std::make_shared<ui::View>(gfx::Rect{0, 0, tableView_->bounds().width(), 40});
    auto version = ui::Label::create({16, 0, footer->bounds().width() - 32, 40});
    const auto& bundle = base::Bundle::main();
    // Version 2.1 with build 35 reads "版本号:2.1(35)".
    version->setText("版本号:" + bundle.shortVersion() + "(" + bundle.buildVersion() + ")");
    version->setTextColor(gfx::Color::gray());
    version->setFont(gfx::Font::systemFont(18));
    footer->addSubview(version);
    tableView_->setTableFooterView(footer);
    base::NotificationCenter::defaultCenter().post(notify::kMsgTapShelfViewToHideHelpers);
    tableView_->reloadData();
}

void MineViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The home screen hides its bar; the tab and what it opens have one.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    // The online parameter, the current user, the nickname and the avatar may have changed while
    // another screen was in front. The count is refreshed first, then the reload asks for all the
    // cells again.
    updateMyAppLinkRowsCount();
    if (tableView_) tableView_->reloadData();
}

void MineViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// The row needs all three: a version string offered online that ranks newer than the running one,
// a current user, and that user being in middle school. A missing or non-string parameter leaves
// the row out. The user is tested for null before isMiddleSchool is asked.
void MineViewController::updateMyAppLinkRowsCount() {
    const base::Value offered =
        services::UsageAnalytics::sharedInstance().getConfigParams(kPartnerAppParameter);
    const auto& user = CurrentStudent::currentUser();
    const bool newer =
        offered.isString() && PLECommonTools::isVersion_newerThanVersion(
                                  offered.stringValue(), base::Bundle::main().shortVersion());
    myAppLinkRowsCount_ = newer && user && user->isMiddleSchool() ? 1 : 0;
}

void MineViewController::handleRelationshipNotification(const base::Value& object) {
    // Each notice replaces the whole list, so one whose object is not an array, or is an empty
    // array, clears the "new" mark.
    notifications_.clear();
    if (object.isArray()) {
        for (std::size_t i = 0; i < object.count(); ++i) {
            const base::Value item = object.at(i);
            const base::Value source = item.get("source");
            if (!source.isDictionary()) continue;
            const base::Value type = source.get("type");
            // Entries that come from a student are left out; one with a missing or non-string type
            // is kept. So {id 7, type "STUDENT"} is skipped and {id 8, no type} adds "8", provided
            // the entry has a source dictionary.
            if (type.isString() && type.stringValue() == "STUDENT") continue;
            const std::string id = mineUserIdText(item.get("id"));
            if (!id.empty()) notifications_.push_back(id);
        }
    }
    if (tableView_) tableView_->reloadData();
    // A teacher list that already exists is updated at once; otherwise it gets the ids when its
    // row is first tapped.
    if (myTeacherVC_) myTeacherVC_->setNotificationIds(notifications_);
}

std::size_t MineViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                std::size_t section) {
    if (section == 0) return 1;
    // The static list always holds the partner row, so this section's count must come from the
    // flag and not from the list's size.
    if (section == 5) return static_cast<std::size_t>(myAppLinkRowsCount_);
    return section < mineRows().size() ? mineRows()[section].size() : 0;
}

// A position outside the list gives an empty title, which matches no branch of the tap handler.
std::string MineViewController::rowTitle(const ui::IndexPath& indexPath) const {
    const auto& rows = mineRows();
    if (indexPath.section == 0 || indexPath.section >= rows.size() ||
        indexPath.row >= rows[indexPath.section].size())
        return {};
    return rows[indexPath.section][indexPath.row].title;
}

std::shared_ptr<ui::TableViewCell> MineViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        // The profile cell is made anew each time instead of being dequeued: its avatar and name
        // are added as extra subviews, and a reused cell would gather a second set.
        auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "MineProfile");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        auto avatar = ui::ImageView::create();
        avatar->setFrame({20, 14, 60, 60});
        avatar->setClipsToBounds(true);
        // Half of the 60-point side, which together with the clipping makes the avatar a circle.
        avatar->layer()->setCornerRadius(30);
        const auto placeholder = PathTools::getUpdatableResourcePathBySubpath("figure/default.png");
        const auto figure = CommonInfoPersistenceManager::getFigureUrl();
        UIImageView_WebCache::setImageWithURL_placeholderImage(
            avatar, PLECommonTools::getMagicAvatarUrlStringByUrlString(figure.value_or("")),
            placeholder ? gfx::Image::fromFile(*placeholder) : nullptr);
        cell->contentView()->addSubview(avatar);
        auto name = ui::Label::create({90, 24, 200, 40});
        name->setFont(gfx::Font::fontWithName("Heiti SC", 20));
        name->setTextColor(gfx::Color::fromWhite(0.2));
        name->setText(CommonInfoPersistenceManager::getNickname().value_or(""));
        cell->contentView()->addSubview(name);
        return cell;
    }
    auto reused = tableView.dequeueReusableCellWithIdentifier(MyProfileViewCell::kReuseIdentifier);
    // A null result covers both an empty reuse queue and a cell of another class; either way a new
    // cell is made.
    auto cell = std::dynamic_pointer_cast<MyProfileViewCell>(reused);
    if (!cell) cell = MyProfileViewCell::create();
    // There is no bounds check here: it relies on tableView_numberOfRowsInSection never reporting
    // more rows than the list holds.
    const MineRow& row = mineRows()[indexPath.section][indexPath.row];
    cell->textLabel()->setText(row.title);
    cell->textLabel()->setFont(mineRowFont("PingFangSC-Regular"));
    cell->detailTextLabel()->setFont(mineRowFont("PingFangSC-Light"));
    cell->imageView()->setImage(gfx::Image::imageNamed(row.icon));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const bool teacherRow = indexPath.section == 2 && indexPath.row == 0;
    // Text and colour are set for every row, also when there is nothing to mark, because a reused
    // cell still carries what its former row showed.
    cell->detailTextLabel()->setText(teacherRow && !notifications_.empty() ? "new" : "");
    cell->detailTextLabel()->setTextColor(teacherRow ? gfx::Color::red() : gfx::Color::gray());
    return cell;
}

std::shared_ptr<ui::NavigationController> MineViewController::homeNavigation() const {
    if (auto home = StudentGlobal::sharedInstance().homeNavigationController()) return home;
    return navigationController();
}

// Does nothing when there is no navigation controller or no screen. With clearDelegate the
// navigation controller's delegate is removed before the push, so that delegate takes no part in
// it; it is not put back here.
void MineViewController::push(const std::shared_ptr<ui::ViewController>& screen,
                              bool clearDelegate) {
    auto nav = homeNavigation();
    if (!nav || !screen) return;
    if (clearDelegate) nav->setDelegate({});
    nav->pushViewController(screen, true);
}

std::optional<std::string> MineViewController::scorePageAddress(const std::string& userId) {
    const std::string site = base::Settings::string("wechatWebSiteUrl");
    // kScorePagePath starts with a slash, so the setting should end without one.
    const std::string page =
        site.empty() ? WebInterfaceUrl::servicePage(kScorePagePath) : site + kScorePagePath;
    const auto url = net::URL::parse(page);
    if (!url || url->host().empty() || (url->scheme() != "http" && url->scheme() != "https"))
        return std::nullopt;
    // The id is encoded because a character such as & or # in it would otherwise cut the query
    // short.
    return page + "?id=" + base::percentEncode(userId);
}

void MineViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    // The profile has an empty title, so it is handled by its section before titles are compared.
    if (indexPath.section == 0) {
        push(MyAccountViewController::initWithStyle(ui::TableViewStyle::Grouped), true);
        return;
    }
    const std::string title = rowTitle(indexPath);
    if (title == "我的成就") {
        push(AchievementViewController::initWithStyle(ui::TableViewStyle::Grouped), true);
    } else if (title == "我的学习成绩") {
        const std::string id = mineUserIdText(CommonInfoPersistenceManager::getSavedUserId());
        // The missing login is checked before the network, so the student is told to log in even
        // when offline. Without a connection no page is opened.
        if (id.empty()) {
            UIAlertView_Blocks::showMsgBox_title_completion(kScoreLoginAlert, "提示", {});
            return;
        }
        if (!NetworkTools::isNetConnected()) return;
        const auto address = scorePageAddress(id);
        if (!address) {
            UIAlertView_Blocks::showMsgBox_title_completion(kScoreAddressAlert, "提示", {});
            return;
        }
        push(OrvelWebViewController::initWithURL(*address), true);
    } else if (title == "我的学习历史") {
        services::UsageAnalytics::sharedInstance().event("EnterStudyHistoryFromSetting");
        // Both shared objects are set before the history screen is created, so that its
        // construction already finds the new values.
        TestInfoManager::sharedInstance().setCurrentBookId(std::string("history"));
        CommonGlobal::sharedInstance().setIsForFavoriteShow(false);
        push(CourseHistoryDateViewController::initWithArray(), false);
    } else if (title == "我的学习设置") {
        auto preference = StudentPreferenceSettingController::create();
        preference->setCanBack(true);
        preference->setFullScreenFlag(true);
        push(preference, false);
    } else if (title == "我的错题本") {
        auto notebook = StudentCategoryViewController::create(base::Value::array());
        notebook->setCategoryType(StudentCategoryViewController::kWrongNoteType);
        push(notebook, false);
    } else if (title == "我的老师") {
        // The list is made on the first tap and the same object is pushed again later, which is
        // why it needs the current ids each time.
        if (!myTeacherVC_)
            myTeacherVC_ = MyTeacherTableViewController::initWithStyle(ui::TableViewStyle::Grouped);
        // The pending relationship notices go on to the application history.
        myTeacherVC_->setNotificationIds(notifications_);
        push(myTeacherVC_, true);
    } else if (title == "找老师") {
        push(LookForTeacherViewController::create(), true);
    } else if (title == "这样学英语才有效") {
        push(HowToStudyEnglishViewController::create(), true);
    } else if (title == "设置") {
        push(MySettingViewController::create(ui::TableViewStyle::Grouped), true);
    } else if (title == "关于我们") {
        push(AboutUsViewController::create(), false);
    } else if (title == "给我们打分") {
        PLECommonTools::gotoRate();
        if (auto collector = PLEDataCollector::sharedInstance())
            collector->recordUserReatUsEventWithRateType(std::string("settings"));
    } else if (title == "反馈") {
        FeedbackViewController::present(homeNavigation(), true);
        services::UsageAnalytics::sharedInstance().event(kFeedbackEvent);
    } else if (indexPath.section == 5) {
        ui::Application::sharedApplication().openURL(kPartnerAppUrl);
    }
}

// Receives the avatar that viewDidLoad asked for. The bytes are stored under one fixed name in the
// user's folder; without such a folder they are dropped.
void MineViewController::handleRequestCompletion(net::HttpRequest& request) {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return;
    const auto& bytes = request.responseData();
    PLECommonTools::saveData_toFile(base::Bytes(bytes.begin(), bytes.end()),
                                    *folder + "/MyFigureImage");
    if (tableView_) tableView_->reloadData();
}
