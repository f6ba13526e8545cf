/*
 * Shows a ranking list, either today's or the overall one, with an animated header for the leading
 * row in today's case. viewDidLoad picks sizes for the device and starts the request;
 * createTableWithFrame adds the table below the space kept for the header. When a reply arrives,
 * handleRequestCompletion replaces classRankingArray_, rebuilds the header, reloads the table and
 * scrolls to the user's own row. The cell method reads the same array, so the reply and the table
 * may come in either order.
 */
#include "src/rewards/RankingViewController.h"

#include <cmath>

#include "gfx/AffineTransform.h"
#include "gfx/BasicAnimation.h"
#include "gfx/Color.h"
#include "gfx/EmitterLayer.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/rewards/LeaderListCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
// The saved id may be a number or text. Text is read up to its first non-digit, so "42a" gives 42;
// text with no leading number, or one too large, throws and ends in the 0 returned for any other
// kind of value.
std::int64_t rankingUserId() {
    const base::Value id = CommonInfoPersistenceManager::getSavedUserId();
    if (id.isNumber()) return id.integerValue();
    if (id.isString()) {
        try {
            return std::stoll(id.stringValue());
        } catch (...) {
        }
    }
    return 0;
}

// Null when the resource path cannot be resolved, so callers must cope with having no placeholder.
std::shared_ptr<const gfx::Image> rankingAvatarPlaceholder() {
    const auto path = PathTools::getUpdatableResourcePathBySubpath("figure/default.png");
    return path ? gfx::Image::fromFile(*path) : nullptr;
}
}  // namespace

// --- TodayRankingHeaderView ----------------------------------------------------------------------

std::shared_ptr<TodayRankingHeaderView> TodayRankingHeaderView::create() {
    const bool pad = DeviceTools::isPad();
    auto header = make<TodayRankingHeaderView>(
        gfx::Rect{0, 0, ui::Screen::mainScreen().bounds().width(), pad ? 276 : 153.72});
    // Comes after the frame is set, because the contents are laid out from bounds().
    header->buildContents();
    return header;
}

void TodayRankingHeaderView::buildContents() {
    const bool pad = DeviceTools::isPad();
    const gfx::Rect b = bounds();
    backgroungImage_ = ui::ImageView::create(gfx::Image::imageNamed(
        pad ? "today_ranking_headerbackgroundForiPad" : "today_ranking_headerbackgroundForiPhone"));
    backgroungImage_->setFrame(b);
    backgroungImage_->setBackgroundColor(gfx::Color::fromRGB255(58, 40, 112));
    backgroungImage_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    addSubview(backgroungImage_);
    const double side = DeviceTools::is5p5InchPhone() ? 104 : (pad ? 150 : 80);
    const double avatarTop = pad ? 63 : 26;
    crownImage_ = ui::ImageView::create(gfx::Image::imageNamed(
        pad ? "crown_today_rankingForiPad" : "crown_today_rankingForiPhone"));
    // The crown is half as wide as the avatar and a third as high, with its lower edge on the
    // avatar's top. On iPad the side is 150 and the top 63, so it is 75 x 50 and starts at 13.
    crownImage_->setFrame({(b.width() - side / 2) / 2, avatarTop - side / 3, side / 2, side / 3});
    crownImage_->setContentMode(ui::ContentMode::ScaleAspectFit);
    userHeaderImage_ = ui::ImageView::create();
    userHeaderImage_->setFrame({(b.width() - side) / 2, avatarTop, side, side});
    userHeaderImage_->setClipsToBounds(true);
    userHeaderImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Half the side as radius turns the square into a circle; clipping to bounds, set above, cuts
    // the picture to it.
    userHeaderImage_->layer()->setCornerRadius(side / 2);
    userHeaderImage_->layer()->setBorderWidth(pad ? 0.854 : 1);
    userHeaderImage_->layer()->setBorderColor(gfx::Color::white());
    // Spans the full width so that centred text lines up with the avatar. On iPad it starts at 63
    // + 150 + 12 = 225 and ends at 265, inside the header's 276.
    userNameLabel_ = ui::Label::create(
        {0, userHeaderImage_->frame().maxY() + (pad ? 12 : 4), b.width(), pad ? 40.0 : 22.0});
    userNameLabel_->setTextAlignment(gfx::TextAlignment::Center);
    userNameLabel_->setFont(PLECommonTools::pingFangLightFont(
        DeviceTools::is5p5InchPhone() ? 18 : (pad ? 28 : 13.664)));
    userNameLabel_->setTextColor(gfx::Color::fromRGB255(255, 215, 87));
    // The emitter sits under the avatar, centred on it.
    emitter_ = gfx::EmitterLayer::create();
    emitter_->setFrame(b);
    emitter_->setEmitterMode(gfx::EmitterMode::Outline);
    emitter_->setEmitterShape(gfx::EmitterShape::Circle);
    emitter_->setEmitterSize({50, 0});
    emitter_->setRenderMode(gfx::EmitterRenderMode::BackToFront);
    // The iPad's 138 is the avatar's top plus half its side, 63 + 75, so it must change if either
    // of those does.
    emitter_->setEmitterPosition(
        pad ? gfx::Point{b.width() / 2, 138}
            : gfx::Point{userHeaderImage_->center().x, userHeaderImage_->center().y});
    // Carries the circle cell as its child, so the dots come from the moving ring particles. The
    // name is part of the key path in runChampionAnimation and must match it. With a birth rate of
    // 0, rings appear only while that animation drives the rate.
    auto ring = gfx::EmitterCell::create("ring");
    ring->birthRate = 0;
    ring->velocity = pad ? 140 : 80;
    ring->scale = 0.5;
    ring->scaleSpeed = -0.2;
    ring->lifetime = 1;
    ring->color = gfx::Color::white();
    auto circle = gfx::EmitterCell::create("circle");
    circle->birthRate = 10;
    circle->emissionLongitude = M_PI / 2;
    circle->velocity = 50;
    circle->scale = pad ? 0.4 : 0.2;
    circle->scaleSpeed = -0.1;
    // Opacity falls by 0.8 a second, so a dot is invisible after 1.25 seconds, before its lifetime
    // of 2 ends.
    circle->alphaSpeed = -0.8;
    circle->lifetime = 2;
    circle->color = gfx::Color::fromRGB255(255, 216, 87);
    circle->contents = gfx::Image::imageNamed("achievement_champion_dot");
    ring->emitterCells = {circle};
    emitter_->setEmitterCells({ring});
    // Added after the background and before the crown, avatar and name, which puts the dots
    // between them.
    layer()->addSublayer(emitter_);
    addSubview(crownImage_);
    addSubview(userHeaderImage_);
    addSubview(userNameLabel_);
    runChampionAnimation();
}

// Needs the background and the emitter to exist, so buildContents calls it last. The background
// starts faint, shrunk and turned a quarter, and the animation takes it to its normal state over
// 2.5 seconds.
void TodayRankingHeaderView::runChampionAnimation() {
    backgroungImage_->setAlpha(0.4);
    backgroungImage_->setTransform(gfx::AffineTransform::makeScale(0.4, 0.9).rotated(-M_PI / 2));
    // The block holds its own reference to the image view and not to the header, so it stays valid
    // even if the header is replaced meanwhile.
    auto background = backgroungImage_;
    ui::View::animate(2.5, [background] {
        background->setAlpha(1);
        background->setTransform(gfx::AffineTransform::identity());
    });
    // One ring of dots bursts out and fades.
    gfx::BasicAnimation burst("emitterCells.ring.birthRate");
    // Falls in a straight line from 125 a second to 0 over half a second, about 31 rings in all.
    // Afterwards the cell's own rate of 0 applies again.
    burst.setFromValue(125.0);
    burst.setToValue(0.0);
    burst.setDuration(0.5);
    burst.setTimingFunction(gfx::TimingFunction::Name::Linear);
    emitter_->addAnimation(burst, kBurstKey);
}

// --- RankingViewController -----------------------------------------------------------------------

RankingViewController::~RankingViewController() {
    if (communicator_) communicator_->clearEnvironment();
}

void RankingViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The ranking lies in its host's panel, whose dark ground its white names and places are
    // drawn for: its own view lets that ground show.
    view()->setBackgroundColor(gfx::Color::clear());
    // If the view loads again, the earlier communicator is cleared before a new one takes its
    // place.
    if (communicator_) communicator_->clearEnvironment();
    communicator_ = std::make_shared<StudentServerCommunicator>();
    // The kind of ranking must be chosen before the view loads; a later change would alter the
    // layout but not the list requested.
    if (isTodayRanking_)
        communicator_->getTodayRankingInfo();
    else
        communicator_->getTotalRankingInfo();
    communicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<RankingViewController>()),
        view());
    // Row height and the space above the table, for today's list with its header and for the
    // overall list without one.
    if (DeviceTools::isPad()) {
        heightForRow_ = 82, hegihtForTodayTableView_ = 276, hegihtForTotalTableView_ = 54;
    } else if (DeviceTools::is5p5InchPhone()) {
        heightForRow_ = 72, hegihtForTodayTableView_ = 210, hegihtForTotalTableView_ = 41.846;
    } else if (DeviceTools::is4p7InchPhone()) {
        heightForRow_ = 65.688, hegihtForTodayTableView_ = 180.642,
        hegihtForTotalTableView_ = 41.846;
    } else {
        heightForRow_ = 56, hegihtForTodayTableView_ = 154, hegihtForTotalTableView_ = 41.846;
    }
    // Kept for finding and marking the user's own row, so a change of user after loading does not
    // reach those two.
    userId_ = rankingUserId();
}

double RankingViewController::spaceAboveTable() const {
    return isTodayRanking_ ? hegihtForTodayTableView_ : hegihtForTotalTableView_;
}

void RankingViewController::createTableWithFrame(const gfx::Rect& frame) {
    // Depends on the heights viewDidLoad picks, so the view must have loaded first. The frame's y
    // is not used: on iPad, today's table in a frame 500 high starts at 276 and is 224 high. A
    // frame shorter than the header space gives height 0, not a negative one.
    const double top = spaceAboveTable();
    tableView_ =
        ui::TableView::create({frame.x(), top, frame.width(), std::max(0.0, frame.height() - top)},
                              ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    const auto self = sharedAs<RankingViewController>();
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    view()->addSubview(tableView_);
}

void RankingViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    std::optional<std::size_t> own;
    // Any other reply leaves the earlier rows and header in place, and own stays empty, so nothing
    // scrolls.
    if (reply.isDictionary()) {
        classRankingArray_ = ClassRanking::listFromReply(reply);
        own = ClassRanking::ownPosition(classRankingArray_, userId_);
        if (isTodayRanking_ && !classRankingArray_.empty())
            setTodayRankingHeaderView(classRankingArray_.front());
    }
    // Without a table the rows are simply kept; the table reads them when it is made.
    if (!tableView_) return;
    // Must come before the scroll, since own is a position in the new rows and the table may still
    // know only the old ones.
    tableView_->reloadData();
    if (own)
        tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
            {0, *own}, ui::TableViewScrollPosition::Top, true);
}

void RankingViewController::handleRequestFail(net::HttpRequest&) {
    AutoRemoveMessageView::show(kFailText);
}

// Reads the saved id afresh instead of using userId_, so it does not depend on the view having
// loaded.
ClassRanking RankingViewController::getSelfRankInfo() const {
    return ClassRanking::selfRankIn(classRankingArray_, rankingUserId());
}

void RankingViewController::setTodayRankingHeaderView(const ClassRanking& row) {
    // Each reply with rows builds a new header, so the old one is removed first or they would pile
    // up. Creating it also plays the opening animation again.
    if (header_) header_->removeFromSuperview();
    header_ = TodayRankingHeaderView::create();
    header_->userNameLabel()->setText(row.nickname);
    UIImageView_WebCache::setImageWithURL_placeholderImage(
        header_->userHeaderImage(),
        PLECommonTools::getMagicAvatarUrlStringByUrlString(row.figureUrl),
        rankingAvatarPlaceholder());
    // Here 210 is kept above the table but the header is only 153.72 high, so it is moved down by
    // 20. It is as wide as the screen; in a narrower view x turns negative and the overhang is
    // equal on both sides.
    if (DeviceTools::is5p5InchPhone()) {
        const gfx::Rect f = header_->frame();
        header_->setFrame({(view()->bounds().width() - f.width()) / 2, 20, f.width(), f.height()});
    }
    view()->addSubview(header_);
}

std::shared_ptr<ui::TableViewCell> RankingViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<LeaderListCell>(
        tableView.dequeueReusableCellWithIdentifier(LeaderListCell::kReuseIdentifier));
    // Covers both an empty reuse queue and a cell of another type, for which the cast gives null.
    // The background is set only here because it depends on the kind of list, not on the row.
    if (!cell) {
        cell = LeaderListCell::create();
        cell->setBackgroundColor(isTodayRanking_ ? gfx::Color::fromRGB255(255, 239, 188, 0.1)
                                                 : gfx::Color::clear());
    }
    // Guards against a row the array no longer has; the cell is then returned without being
    // filled.
    if (indexPath.row < classRankingArray_.size()) {
        const ClassRanking& row = classRankingArray_[indexPath.row];
        // The place shown is the number in the row's data, not its position in the table.
        cell->fillCellWithName_score_headImageString_index_isSelf_isOnlyShowRankList(
            row.nickname, std::to_string(row.score), row.figureUrl, row.number,
            row.userId == userId_, false);
    }
    return cell;
}
