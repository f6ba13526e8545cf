/*
 * Shows a student's scores for one course: title, avatar, name, average and up to eight score
 * boxes. viewDidLoad sends the request and builds the fixed views; the reply fills itemNames_ and
 * scores_, updates the student, rebuilds the boxes and refreshes avatar and name. The statistics
 * screen's loading indicator starts with the request and stops on success or failure. A reply
 * without item names leads to a help picture instead of scores.
 */
#include "src/stats/StatisticsPersonalViewController.h"

#include <algorithm>

#include "base/Random.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/classes/Student.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/stats/StatisticsStyle.h"
#include "src/stats/StudyStatisticsViewController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using base::Value;
using namespace statistics_style;

StatisticsPersonalViewController::~StatisticsPersonalViewController() {
    // The communicator is made in getDatas, so it is null if the view was never loaded.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void StatisticsPersonalViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    getDatas();
    createHeadImageView();
    createTitleView();
}

void StatisticsPersonalViewController::getDatas() {
    itemNames_.clear();
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                                   sharedAs<StatisticsPersonalViewController>()),
                                               nullptr);
    auto svc = StudyStatisticsViewController::current();
    const std::int64_t id = studentInfo_ ? studentInfo_->studentId() : 0;
    if (id == 0) return;  // nothing to ask: the indicator is not started either
    if (svc) svc->startLoadingView();
    serverCommunicator_->getScoreByStudentId_lessonId(std::to_string(id), courseId_);
}

void StatisticsPersonalViewController::createTitleView() {
    titleLabel_ = ui::Label::create({32, 124, 475, 52});
    titleLabel_->setFont(gfx::Font(lightPingFang(), 48));
    titleLabel_->setTextColor(gfx::Color::fromRGB255(26, 26, 26));
    titleLabel_->setText(courseName_);
    view()->addSubview(titleLabel_);
}

void StatisticsPersonalViewController::createHeadImageView() {
    // Runs once when the view loads and again after a reply. The views are made the first time
    // only; later calls just renew the picture and the name.
    if (!avatarView_) {
        avatarView_ = ui::ImageView::create(gfx::Rect{612, 114, 60, 60});
        avatarView_->layer()->setCornerRadius(30);
        avatarView_->layer()->setMasksToBounds(true);
        avatarView_->setClipsToBounds(true);
        view()->addSubview(avatarView_);
    }
    std::optional<std::string> avatar;
    // An empty avatar text is passed on as no value, just like a missing student.
    if (studentInfo_ && !studentInfo_->avatar().empty()) avatar = studentInfo_->avatar();
    PLECommonTools::setImageView_image(avatarView_, avatar);
    std::string name;
    // The real name is preferred, then the other name; without a student the label stays empty.
    if (studentInfo_)
        name = studentInfo_->realName().empty() ? studentInfo_->name() : studentInfo_->realName();
    if (!nameLabel_) {
        nameLabel_ = ui::Label::create({0, 0, 80, 22});
        nameLabel_->setFont(gfx::Font(lightPingFang(), 16));
        nameLabel_->setTextColor(gfx::Color::fromWhite(0.6));
        nameLabel_->setTextAlignment(gfx::TextAlignment::Center);
        // The avatar ends at 114 + 60 = 174. A gap of 12 and half the label's height of 22 put the
        // centre at 197, so the label spans 186 to 208.
        nameLabel_->setCenter({avatarView_->center().x, avatarView_->frame().maxY() + 12 + 11});
        view()->addSubview(nameLabel_);
    }
    nameLabel_->setText(name);
}

void StatisticsPersonalViewController::handleRequestCompletion(net::HttpRequest& request) {
    // Comes before the reply is checked, so the indicator also stops when the reply cannot be
    // read.
    if (auto svc = StudyStatisticsViewController::current()) svc->stopLoadingView();
    const Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (!reply.isDictionary()) return;
    itemNames_.clear();
    // The order of the names in the reply is the order of the boxes.
    for (const Value& name : reply.get("type").items()) itemNames_.push_back(name.stringValue());
    // Without a score dictionary an empty one is used, so old scores do not linger and the items
    // show "-".
    scores_ = reply.get("score").isDictionary() ? reply.get("score") : Value::dictionary();
    // A field that is missing or null leaves the student's present value in place.
    if (studentInfo_) {
        if (!reply.get("real_name").isNilOrNull())
            studentInfo_->setRealName(reply.get("real_name").stringValue());
        if (!reply.get("figure_url").isNilOrNull())
            studentInfo_->setAvatar(reply.get("figure_url").stringValue());
    }
    createScoreView();
    // Called again because the reply may have changed the name or the avatar.
    createHeadImageView();
}

void StatisticsPersonalViewController::handleRequestFail(net::HttpRequest&) {
    if (auto svc = StudyStatisticsViewController::current()) svc->stopLoadingView();
}

// Gives none for an empty name and for a score that is missing or null; createScoreView shows "-"
// for it.
std::optional<std::string> StatisticsPersonalViewController::getScoreByItemName(
    const std::string& name) const {
    if (name.empty()) return std::nullopt;
    const Value score = scores_.get(name);
    if (score.isNilOrNull()) return std::nullopt;
    return score.stringValue();
}

// Four boxes to a row, 160 apart across and 148 down. Index 5 is the second box of the second row:
// x is 32 + 160 = 192, y is 281 + 148 = 429.
gfx::Point StatisticsPersonalViewController::gridOrigin(std::size_t i) {
    return {32 + static_cast<double>(i % 4) * (150 + 10),
            281 + static_cast<double>(i / 4) * (84 + 64)};
}

void StatisticsPersonalViewController::createScoreView() {
    // Boxes of an earlier reply are removed first, or the new ones would lie on top of them.
    for (auto& v : scoreViews_) v->removeFromSuperview();
    scoreViews_.clear();
    if (itemNames_.empty()) {
        showHelpImageView();
        return;
    }
    // Works on a copy, so taking out the average leaves itemNames_ as the server sent it.
    auto names = itemNames_;
    const auto average = std::find(names.begin(), names.end(), kAverageName);
    if (average != names.end()) {
        // The average has its own label under the title and must not take up a box as well.
        names.erase(average);
        if (!averageLabel_) {
            averageLabel_ = ui::Label::create();
            averageLabel_->setFont(gfx::Font(lightPingFang(), 24));
            averageLabel_->setTextColor(gfx::Color::fromRGB255(128, 128, 128));
            view()->addSubview(averageLabel_);
        }
        // An item without a score shows "-".
        averageLabel_->setText(std::string("平均分：") +
                               getScoreByItemName(kAverageName).value_or("-"));
        averageLabel_->sizeToFit();
        // Needs the title label to exist already. With the title at 124 and 52 high, the average
        // starts at 124 + 52 + 12 = 188.
        averageLabel_->setFrame({titleLabel_->frame().x(), titleLabel_->frame().maxY() + 12,
                                 averageLabel_->frame().width(), averageLabel_->frame().height()});
    }
    // Fills at most two rows of four; further items are not shown.
    for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
        auto item = createSingleScoreViewWithScore_titleName(
            getScoreByItemName(names[i]).value_or("-"), names[i]);
        const gfx::Point origin = gridOrigin(i);
        item->setFrame({origin.x, origin.y, 150, 84});
        view()->addSubview(item);
        scoreViews_.push_back(item);
    }
}

std::shared_ptr<ui::View>
StatisticsPersonalViewController::createSingleScoreViewWithScore_titleName(
    const std::string& score, const std::string& name) {
    auto box = ui::View::create({0, 0, 150, 84});
    box->setBackgroundColor(gfx::Color::clear());
    // The number is placed at y -10, above the box's upper edge, where clipping would cut it off.
    box->setClipsToBounds(false);
    auto number = ui::Label::create();
    number->setFont(gfx::Font("HelveticaNeue-UltraLight", 72));
    number->setTextColor(gfx::Color::fromWhite(0.4));
    number->setText(score);
    number->sizeToFit();
    number->setFrame({0, -10, number->frame().width(), number->frame().height()});
    box->addSubview(number);
    // Takes the bottom 22 points of the box, from 62 to 84.
    auto title = ui::Label::create({0, 84 - 22, 150, 22});
    title->setFont(gfx::Font(lightPingFang(), 16));
    title->setTextColor(gfx::Color::fromWhite(0.6));
    title->setText(name);
    box->addSubview(title);
    return box;
}

void StatisticsPersonalViewController::showHelpImageView() {
    // The picture is made once; later replies without items keep it, so it does not switch at
    // random.
    if (helpImageView_) return;
    // One draw chooses both the picture and its margins, which belong together.
    const int which = static_cast<int>(base::Random::shared().uniform(2));
    helpImageView_ = PLEUICreator::createImageViewFromImagename("manageclass_student_noscore_" +
                                                                std::to_string(which) + ".png");
    const double right = which == 0 ? 52 : 62;
    const double bottom = which == 0 ? 66 : 62;
    // The picture keeps its own size and is placed from the lower right corner. With bounds of 703
    // by 768, a picture of 200 by 100 and which at 0, x is 703 - 52 - 200 = 451 and y is 768 - 66
    // - 100 = 602.
    const gfx::Rect f = helpImageView_->frame();
    helpImageView_->setFrame({view()->bounds().width() - right - f.width(),
                              view()->bounds().height() - bottom - f.height(), f.width(),
                              f.height()});
    view()->addSubview(helpImageView_);
}
