/*
 * Draws learned and total word counts as bars on two separate screens. The teacher's popover
 * builds its heading and loading view first, then asks the server; its lines appear once the reply
 * has been parsed into infos_ and updateUI turns that list into views. The student screen sends no
 * request: it reads the local store while its view is built and draws at once. The two kinds of
 * bar work in opposite ways: the popover lays white over a coloured strip for the share not
 * learned, while the student bar puts a coloured fill inside an outline.
 */
#include "src/stats/WordsStatisticsDisplayViewController.h"

#include <algorithm>
#include <cstdio>

#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/NavigationLoadingManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/stats/StatisticsStyle.h"
#include "src/storage/StudentStorageWrapper.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

using base::Value;
using namespace statistics_style;

namespace {
// The casts match %lld where std::int64_t is not long long, and 64 characters hold two full 64-bit
// numbers with the slash.
std::string countText(std::int64_t learned, std::int64_t total) {
    char text[64];
    std::snprintf(text, sizeof text, "%lld/%lld", static_cast<long long>(learned),
                  static_cast<long long>(total));
    return text;
}
}  // namespace

// ---- Teacher popover -------------------------------------------------------------------------

WordsStatisticsDisplayViewController::~WordsStatisticsDisplayViewController() {
    // The communicator is made in viewDidLoad, so a controller whose view never loaded has none to
    // clear.
    if (communicator_) communicator_->clearEnvironment();
}

// Matches the exact catalog text of the reply; with another spelling the line shows name and count
// but no visible bar.
std::optional<gfx::Color> WordsStatisticsDisplayViewController::getColorByTitle(
    const std::string& title) {
    if (title == "小学") return gfx::Color::fromRGB255(26, 173, 248);
    if (title == "初中") return gfx::Color::fromRGB255(99, 218, 57);
    if (title == "高中") return gfx::Color::fromRGB255(255, 149, 0);
    if (title == "托福") return gfx::Color::fromRGB255(255, 59, 48);
    return std::nullopt;
}

// 294 is the 296-point bar less one point at each end. With 300 of 1200 learned, the share left is
// 0.75 and the white part 220.5 wide. The clamp keeps the result within 0 to 294 when learned is
// negative or above total.
double WordsStatisticsDisplayViewController::unlearnedWidth(std::int64_t learned,
                                                            std::int64_t total) {
    if (total <= 0) return 294;
    const double share =
        std::clamp(static_cast<double>(total - learned) / static_cast<double>(total), 0.0, 1.0);
    return share * 294;
}

// The student id must be set before the view loads: the request goes out here, and a later
// setStudentId does not repeat it. The labels come first because the reply handler writes to them.
void WordsStatisticsDisplayViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initDatas();
    initUI();
    communicator_ = std::make_shared<TeacherServerCommunicator>();
    communicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                             sharedAs<WordsStatisticsDisplayViewController>()),
                                         nullptr);
    communicator_->getStudentWordStatisticByUserId(studentId_);
}

void WordsStatisticsDisplayViewController::initDatas() {
    setPreferredContentSize(kPopoverSize);
    infos_.clear();
}

void WordsStatisticsDisplayViewController::initUI() {
    view()->setBackgroundColor(gfx::Color::white());
    const gfx::Font font(lightPingFang(), 24);
    auto title = ui::Label::create();
    title->setFont(font);
    title->setTextColor(gfx::Color::black());
    title->setText("词汇总量");
    title->sizeToFit();
    title->setFrame({34, 25, title->frame().width(), title->frame().height()});
    view()->addSubview(title);
    // The width is fixed because the text arrives later; right alignment keeps the number's end in
    // place. The y is provisional until the label is centred on the heading.
    countLabel_ = ui::Label::create({title->frame().maxX() + 143, 25, 100, 24});
    countLabel_->setFont(font);
    countLabel_->setTextColor(gfx::Color::black());
    countLabel_->setTextAlignment(gfx::TextAlignment::Right);
    countLabel_->setCenter({countLabel_->center().x, title->center().y});
    view()->addSubview(countLabel_);
    loadingManager_ = std::make_shared<NavigationLoadingManager>();
    auto loading = loadingManager_->createLodingView();
    loading->setCenter({kPopoverSize.width / 2, kPopoverSize.height / 2});
    view()->addSubview(loading);
    loadingManager_->startLoadingAnimation();
}

bool WordsStatisticsDisplayViewController::isLoading() const {
    return loadingManager_ && loadingManager_->isAnimating();
}

void WordsStatisticsDisplayViewController::handleRequestCompletion(net::HttpRequest& request) {
    // Stopped before the reply is examined, so an unreadable reply also ends the loading state and
    // leaves the popover as it was.
    loadingManager_->stopLoadingAnimation();
    const Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (!reply.isDictionary()) return;
    // Total and list are taken independently: a reply with a total but no catalogs array updates
    // the number and leaves the lines alone.
    if (reply.has("total")) countLabel_->setText(reply.get("total").stringValue());
    const Value catalogs = reply.get("catalogs");
    if (!catalogs.isArray()) return;
    infos_.clear();
    for (const Value& item : catalogs.items()) {
        WordsStatisticsInfo info;
        info.title = item.get("catalog").stringValue();
        info.total = item.get("total").longLongValue();
        info.learned = item.get("learned").longLongValue();
        infos_.push_back(std::move(info));
    }
    updateUI();
}

void WordsStatisticsDisplayViewController::handleRequestFail(net::HttpRequest&) {
    loadingManager_->stopLoadingAnimation();
}

// Rebuilds the lines from infos_. The old views must leave the superview before lines_ drops them,
// or they would stay visible under the new ones.
void WordsStatisticsDisplayViewController::updateUI() {
    for (auto& line : lines_) line->removeFromSuperview();
    lines_.clear();
    for (std::size_t i = 0; i < infos_.size(); ++i) {
        const auto& info = infos_[i];
        auto line = createSingleCountViewWithTitle_color_learned_total(
            info.title, getColorByTitle(info.title), info.learned, info.total);
        // Lines start 54 points apart: four of them at 85, 139, 193 and 247, the last ending at
        // 280 inside the 296-point popover.
        line->setFrame({34, 85 + 54.0 * static_cast<double>(i), 340, 33});
        view()->addSubview(line);
        lines_.push_back(line);
    }
}

std::shared_ptr<ui::View>
WordsStatisticsDisplayViewController::createSingleCountViewWithTitle_color_learned_total(
    const std::string& title, const std::optional<gfx::Color>& color, std::int64_t learned,
    std::int64_t total) {
    auto line = ui::View::create({0, 0, 340, 33});
    auto name = ui::Label::create();
    name->setFont(gfx::Font(lightPingFang(), 18));
    name->setTextColor(gfx::Color::fromRGB255(77, 77, 77));
    name->setText(title);
    name->sizeToFit();
    name->setFrame({0, 0, name->frame().width(), name->frame().height()});
    line->addSubview(name);
    auto bar = ui::View::create({340 - kBarWidth, 5, kBarWidth, 9});
    // Clear when the name has no colour; the white part on top then vanishes against the white
    // popover.
    bar->setBackgroundColor(color.value_or(gfx::Color::clear()));
    line->addSubview(bar);
    const double white = unlearnedWidth(learned, total);
    // Anchored on the right, so the learned share shows at the left: 220.5 of white runs from x
    // 74.5 to 295. The uncovered point on each side keeps a coloured frame even at 0 learned, when
    // white starts at x 1.
    auto rest = ui::View::create({kBarWidth - 1 - white, 1, white, 7});
    rest->setBackgroundColor(gfx::Color::white());
    bar->addSubview(rest);
    auto count = ui::Label::create();
    count->setFont(gfx::Font(lightPingFang(), 16));
    count->setTextColor(gfx::Color::fromRGB255(153, 153, 153));
    count->setText(countText(learned, total));
    count->sizeToFit();
    count->setFrame({bar->frame().maxX() - count->frame().width(), bar->frame().maxY() + 3,
                     count->frame().width(), count->frame().height()});
    line->addSubview(count);
    return line;
}

// ---- Student screen --------------------------------------------------------------------------

std::shared_ptr<LearningStatisticBar> LearningStatisticBar::create(const gfx::Rect& frame,
                                                                   const std::string& title,
                                                                   std::int64_t total,
                                                                   std::int64_t learnedCount) {
    auto bar = ui::View::make<LearningStatisticBar>(frame);
    bar->title_ = title;
    bar->total_ = total;
    bar->learned_ = learnedCount;
    return bar;
}

// Two points go to the border, one on either side. An outline 202 wide with 50 of 200 learned
// gives 200 * 0.25 = 50. Outlines of 2 points or less return 0, so the width cannot turn negative.
double LearningStatisticBar::fillWidth(double outlineWidth, std::int64_t learned,
                                       std::int64_t total) {
    if (total <= 0 || outlineWidth <= 2) return 0;
    const double share =
        std::clamp(static_cast<double>(learned) / static_cast<double>(total), 0.0, 1.0);
    return (outlineWidth - 2) * share;
}

// The title's measured width decides the outline, and the outline decides the fill. A second call
// would add another set of subviews on top of the first.
void LearningStatisticBar::showByBarColor_borderColor(const gfx::Color& barColor,
                                                      const gfx::Color& borderColor) {
    const bool pad = DeviceTools::isPad();
    const double w = bounds().width();
    const double h = bounds().height();
    auto title = ui::Label::create({0, 0, 3 * h, h});
    title->setFont(gfx::Font::systemFont(pad ? 24 : 16));
    title->setTextColor(gfx::Color::darkGray());
    title->setText(title_);
    title->sizeToFit();
    title->setFrame(
        {0, (h - title->frame().height()) / 2, title->frame().width(), title->frame().height()});
    addSubview(title);
    // A bar 600 wide with a 50-point title leaves 540 after the 10-point gap; the floor of 0
    // covers a title wider than the bar.
    const double outlineWidth = std::max(0.0, w - title->frame().width() - 10);
    outline_ = ui::View::create({w - outlineWidth, 0, outlineWidth, h});
    outline_->setBackgroundColor(gfx::Color::clear());
    outline_->layer()->setBorderWidth(1);
    outline_->layer()->setBorderColor(borderColor);
    outline_->layer()->setCornerRadius(4);
    outline_->setClipsToBounds(true);
    addSubview(outline_);
    fill_ = ui::View::create({1, 1, fillWidth(outlineWidth, learned_, total_), h - 2});
    fill_->setBackgroundColor(barColor);
    fill_->layer()->setCornerRadius(4);
    outline_->addSubview(fill_);
    const double s = DeviceTools::getUIScale();
    countLabel_ = ui::Label::create({0, 0, 100, 20 * s});
    countLabel_->setFont(gfx::Font::systemFont(pad ? 18 : 12));
    countLabel_->setTextColor(gfx::Color::gray());
    countLabel_->setText(countText(learned_, total_));
    countLabel_->sizeToFit();
    // The count lies below the bar's own bounds, from h + 4 down, so whoever stacks these bars has
    // to leave room under each.
    countLabel_->setFrame({w - countLabel_->frame().width(), h + 4, countLabel_->frame().width(),
                           countLabel_->frame().height()});
    addSubview(countLabel_);
}

std::shared_ptr<WordStatisticInfoView> WordStatisticInfoView::create(const gfx::Rect& frame) {
    auto view = ui::View::make<WordStatisticInfoView>(frame);
    view->createStatisticByInfo();
    return view;
}

// Reads the store once while building, so later changes there do not reach the labels. Without a
// store the figures are 0 and the bars are drawn empty.
void WordStatisticInfoView::createStatisticByInfo() {
    const double s = DeviceTools::getUIScale();
    const gfx::Font font = gfx::Font::systemFont(DeviceTools::isPad() ? 42 : 24);
    const double width = bounds().width();
    auto title = ui::Label::create({60 * s, 40 * s, 100, 40 * s});
    title->setFont(font);
    title->setTextColor(gfx::Color::black());
    title->setText("词汇总量");
    title->sizeToFit();
    addSubview(title);
    auto store = StudentStorageWrapper::sharedInstance();
    totalLabel_ = ui::Label::create();
    totalLabel_->setFont(font);
    totalLabel_->setTextColor(gfx::Color::black());
    totalLabel_->setTextAlignment(gfx::TextAlignment::Right);
    totalLabel_->setText(std::to_string(store ? store->getTotalLearnedWordCount() : 0));
    totalLabel_->sizeToFit();
    totalLabel_->setFrame({width - 60 * s - totalLabel_->frame().width(), 40 * s,
                           totalLabel_->frame().width(), totalLabel_->frame().height()});
    addSubview(totalLabel_);
    struct List {
        const char* title;
        const char* table;
        gfx::Color fill, border;
    };
    const List lists[] = {
        {"托福", "TOEFLWords", gfx::Color::fromRGB255(245, 175, 190),
         gfx::Color::fromRGB255(232, 116, 130)},
        {"高中", "SeniorHighSchoolWords", gfx::Color::fromRGB255(252, 193, 99),
         gfx::Color::fromRGB255(252, 173, 69)},
        {"初中", "JuniorHighSchoolWords", gfx::Color::fromRGB255(149, 212, 252),
         gfx::Color::fromRGB255(114, 187, 232)},
        {"小学", "PrimarySchoolWords", gfx::Color::fromRGB255(231, 199, 249),
         gfx::Color::fromRGB255(200, 150, 224)},
    };
    double y = title->frame().maxY();
    for (const auto& list : lists) {
        const std::int64_t total = store ? store->getTotalWordCountForFixedWordList(list.table) : 0;
        const std::int64_t learned =
            store ? store->getTotalLearnedWordCountForFixedWordList(list.table) : 0;
        // The 60 * s gap leaves room for the count under the bar above. With s = 1 and a heading
        // ending at 70, the bars start at 130, 220, 310 and 400.
        auto bar = LearningStatisticBar::create({60 * s, y + 60 * s, width - 120 * s, 30 * s},
                                                list.title, total, learned);
        bar->showByBarColor_borderColor(list.fill, list.border);
        addSubview(bar);
        bars_.push_back(bar);
        y = bar->frame().maxY();
    }
}

void WordStatisticViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    infoView_ = WordStatisticInfoView::create(view()->bounds());
    view()->addSubview(infoView_);
}

void WordStatisticViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (!infoView_) return;
    // Below the navigation bar, which would otherwise cover the total.
    double top = 0;
    if (auto nav = navigationController())
        if (!nav->isNavigationBarHidden() && nav->navigationBar())
            top = nav->navigationBar()
                      ->convertRect_toView(nav->navigationBar()->bounds(), view().get())
                      .maxY();
    // Only y changes, as the contents were laid out once for the original width. The comparison
    // skips the assignment when a repeated pass finds the view in place.
    const gfx::Rect f = infoView_->frame();
    if (f.y() != top) infoView_->setFrame({f.x(), top, f.width(), f.height()});
}

ui::InterfaceOrientationMask WordStatisticViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}
