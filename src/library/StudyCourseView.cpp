/*
 * Draws one card of the study line with two faces: a course (picture, lock, and a bar with title,
 * type and stars) or a day's history (date, count and a table of course names). createBaseUI
 * builds both faces once and leaves the course face showing; after that the two setView methods
 * fill one face and switch to it through showHistoryFace. They also store the card's index, which
 * a tap on a history row posts. Row heights are measured when the history is filled and then serve
 * both the table and its cells.
 */
#include "src/library/StudyCourseView.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/InsetsLabel.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// Tablet size, or the 4-inch phone's scaled to the phone in use.
double cardSize(double tablet, double phone) {
    return DeviceTools::scaledValue(tablet, phone);
}

gfx::Font cardFont(std::string_view name, double size) {
    return gfx::Font::fontWithName(PLECommonTools::getPingFangFontNameByName(name), size);
}

// Used both by the row label and by the measuring in setViewWithCourses_index_date; with two
// different fonts the measured heights would not fit the text drawn.
gfx::Font cardHistoryNameFont() {
    return cardFont("PingFangSC-Regular", cardSize(20, 13));
}

std::shared_ptr<ui::Label> cardWhiteLabel(const gfx::Font& font) {
    auto label = ui::Label::create();
    label->setTextColor(gfx::Color::white());
    label->setFont(font);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// The number of stars of a difficulty text, within 0 to 5; nullopt when it is no number.
std::optional<double> cardStarsOf(const std::string& difficulty) {
    const base::Value value(difficulty);
    const double stars = value.doubleValue();
    if (!std::isfinite(stars)) return std::nullopt;
    // Keeps the yellow row within the white one: 7 counts as 5 and -1 as 0.
    return std::clamp(stars, 0.0, 5.0);
}

}  // namespace

// --- StudyCourseHistoryCell -------------------------------------------------------------------

StudyCourseHistoryCell::StudyCourseHistoryCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void StudyCourseHistoryCell::setUp() {
    ui::TableViewCell::setUp();
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    const double dot = cardSize(4, 2);
    pointView_ = ui::View::create({cardSize(10, 5), cardSize(12, 8), dot, dot});
    pointView_->setBackgroundColor(gfx::Color::white());
    // Half the side as corner radius turns the square into a round dot: side 4, radius 2.
    pointView_->layer()->setCornerRadius(dot / 2);
    contentView()->addSubview(pointView_);
    courseLabel_ = InsetsLabel::initWithInsets({});
    // The width must equal the one the names are measured with: 428 on a tablet is 476 - 48 there,
    // and 230 on a phone is 260 - 30. The height of 35 is provisional; the data source sets the
    // measured one.
    courseLabel_->setFrame({cardSize(24, 15), 0, cardSize(428, 230), 35});
    courseLabel_->setNumberOfLines(0);
    courseLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    courseLabel_->setTextColor(gfx::Color::white());
    courseLabel_->setFont(cardHistoryNameFont());
    courseLabel_->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(courseLabel_);
}

// --- StudyCourseView ----------------------------------------------------------------------------

StudyCourseView::StudyCourseView(const gfx::Rect& frame) : ui::View(frame) {}

StudyCourseView::~StudyCourseView() {
    // A picture still loading is cancelled, so the load does not outlive the card it was meant
    // for.
    if (imageView_) UIImageView_WebCache::cancelCurrentImageLoad(imageView_.get());
}

double StudyCourseView::leftInset() const {
    return cardSize(10, 3);
}

// Subviews are added from back to front: picture, lock shade, bar, highlight, then the history
// parts. Must run once the card is owned by a shared_ptr, because the table gets the card as data
// source and delegate, and before either setView method, which use the labels made here.
void StudyCourseView::createBaseUI() {
    setBackgroundColor(gfx::Color::clear());
    const double inset = leftInset();
    const double width = bounds().width() - inset;
    const double height = bounds().height();

    imageView_ = ui::ImageView::create(gfx::Rect{inset, 0, width, height});
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(imageView_);
    // Comes after the picture is made: the bar's builder adds the lock view only when there is a
    // picture, and takes its frame from it.
    courseInfoView_ = createCourseInfoViewWithType(kCardBar);

    // The lock sits in the middle of the picture above the bar.
    if (lockView_) {
        auto lock = ui::ImageView::create(gfx::Image::imageNamed(
            PLECommonTools::getImageNameByDeviceBasedOnPad("course_line_lock")));
        lock->setAccessibilityIdentifier("course_line_lock");
        const gfx::Size size = lock->image() ? lock->image()->size() : gfx::Size{30, 30};
        // Centred in the picture, then raised by half the bar's height. With a picture 400 high, a
        // bar of 78 and a lock of 30, y is 185 - 39 = 146, so the lock's middle lies at 161, half
        // of the 322 left above the bar.
        lock->setFrame({(lockView_->bounds().width() - size.width) / 2,
                        (lockView_->bounds().height() - size.height) / 2 -
                            courseInfoView_->bounds().height() / 2,
                        size.width, size.height});
        lockView_->addSubview(lock);
        lockView_->setHidden(true);
    }

    highlightView_ = ui::View::create(imageView_->frame());
    highlightView_->setBackgroundColor(gfx::Color::clear());
    // Lies over the picture and the bar, so it must let touches through to the card, whose touch
    // methods colour it.
    highlightView_->setUserInteractionEnabled(false);
    addSubview(highlightView_);

    auto history = ui::ImageView::create(gfx::Rect{inset, 0, width, height});
    history->setContentMode(ui::ContentMode::ScaleToFill);
    historyBackView_ = history;
    addSubview(historyBackView_);

    const double top = cardSize(106, 53);
    // The maximum guards against a negative height on a low card: on a tablet a height of 500
    // leaves 500 - 106 - 20 = 374 for the table, while 100 would give -26 and becomes 0.
    tableView_ =
        ui::TableView::create({inset, top, width, std::max(0.0, height - top - cardSize(20, 10))},
                              ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(true);
    auto self = sharedAs<StudyCourseView>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    addSubview(tableView_);

    dateLabel_ = cardWhiteLabel(cardFont("PingFangSC-Light", cardSize(36, 18)));
    dateLabel_->setFrame({inset + cardSize(34, 15), cardSize(42, 19), width / 2, cardSize(40, 20)});
    addSubview(dateLabel_);
    countLabel_ = cardWhiteLabel(cardFont("PingFangSC-Light", cardSize(18, 10)));
    countLabel_->setTextAlignment(gfx::TextAlignment::Right);
    // Takes the right half, narrowed by the same margin the date has on the left, so the
    // right-aligned count ends as far from the edge as the date begins.
    countLabel_->setFrame(
        {inset + width / 2, cardSize(24, 10), width / 2 - cardSize(34, 15), cardSize(70, 40)});
    addSubview(countLabel_);
    showHistoryFace(false);
}

// Builds the bar, adds it to the card and returns it. Besides the returned view it sets the title,
// type and star members and the title offset, so these refer to the bar built last. A cover bar
// spans the full width, any other type starts at the card's left inset.
std::shared_ptr<ui::View> StudyCourseView::createCourseInfoViewWithType(int type) {
    const bool pad = DeviceTools::isPad();
    const bool cover = type == kCoverBar;
    const double inset = cover ? 0 : leftInset();
    const double barHeight = cardSize(78, 44);
    auto bar = ui::View::create(
        {inset, bounds().height() - barHeight, bounds().width() - inset, barHeight});
    bar->setBackgroundColor(pad ? gfx::Color::fromRGB255(35, 24, 21, 0.5)
                                : gfx::Color::black().withAlpha(0.35));
    bar->setUserInteractionEnabled(false);
    if (cover) {
        titleOffset_ = {pad ? 54.0 : cardSize(0, 16), pad ? 8.0 : cardSize(0, 7)};
    } else {
        titleOffset_ = {cardSize(16, 6), cardSize(9, 5)};
    }

    // Stars at the bottom right: the white row, and at its left a clipping view holding the
    // yellow row, whose width shows the difficulty.
    const gfx::Point starOffset = cover ? gfx::Point{cardSize(38, 13), cardSize(12, 6)}
                                        : gfx::Point{cardSize(10, 3), cardSize(10, 6)};
    whiteStarView_ = ui::ImageView::create(gfx::Image::imageNamed(
        PLECommonTools::getImageNameByDeviceBasedOnPad("course_line_star_white")));
    const gfx::Size stars = whiteStarView_->image() ? whiteStarView_->image()->size()
                                                    : gfx::Size{cardSize(100, 55), 18};
    // Placed from the bottom right corner. On a tablet card bar 300 wide and 78 high, with stars
    // of 100 by 18, x is 300 - 10 - 100 = 190 and y is 78 - 10 - 18 = 50.
    whiteStarView_->setFrame({bar->bounds().width() - starOffset.x - stars.width,
                              barHeight - starOffset.y - stars.height, stars.width, stars.height});
    yellowStarClipView_ = ui::View::create({0, 0, stars.width, stars.height});
    // The yellow row keeps its full width inside this view, so narrowing the view cuts the stars
    // off instead of squeezing them. Being a child of the white row, it is hidden along with it.
    yellowStarClipView_->setClipsToBounds(true);
    auto yellow = ui::ImageView::create(gfx::Image::imageNamed(
        PLECommonTools::getImageNameByDeviceBasedOnPad("course_line_star_yellow")));
    yellow->setFrame({0, 0, stars.width, stars.height});
    yellowStarClipView_->addSubview(yellow);
    whiteStarView_->addSubview(yellowStarClipView_);
    bar->addSubview(whiteStarView_);

    const gfx::Font titleFont = cardFont("PingFangSC-Medium", cardSize(23, 14));
    const gfx::Font typeFont = cardFont("PingFangSC-Regular", cardSize(16, 10));
    titleLabel_ = cardWhiteLabel(titleFont);
    // The title ends short of the stars: with them at x 190 on a tablet card bar, the width is 190
    // - 16 - 10 = 164. The height is that of one line, measured on a sample with an ascender and a
    // descender.
    titleLabel_->setFrame({titleOffset_.x, titleOffset_.y,
                           whiteStarView_->frame().minX() - titleOffset_.x - cardSize(10, 5),
                           std::ceil(gfx::sizeWithFont("Ag", titleFont).height)});
    bar->addSubview(titleLabel_);
    typeLabel_ = cardWhiteLabel(typeFont);
    typeLabel_->setTextAlignment(gfx::TextAlignment::Left);
    typeLabel_->setFrame({titleOffset_.x, titleLabel_->frame().maxY() + cardSize(10, 7),
                          titleLabel_->frame().width(),
                          std::ceil(gfx::sizeWithFont("Ag", typeFont).height)});
    bar->addSubview(typeLabel_);

    // Added before the bar, so the shade darkens the picture but not the title and stars. Without
    // a picture there is no lock view, hence the null checks elsewhere.
    if (imageView_) {
        lockView_ = ui::View::create(imageView_->frame());
        lockView_->setBackgroundColor(gfx::Color::black().withAlpha(0.25));
        lockView_->setUserInteractionEnabled(false);
        addSubview(lockView_);
    }
    addSubview(bar);
    return bar;
}

// Fills the course face; createBaseUI must have run. Since a card may be filled again, each call
// sets text, lock, stars and title position anew instead of relying on what the last course left.
void StudyCourseView::setViewWithTitle_imageUrlStirng_type_difficulty_needLock_index(
    const std::optional<std::string>& title, const std::optional<std::string>& imageUrl,
    const std::optional<std::string>& type, const std::optional<std::string>& difficulty,
    bool needLock, long index) {
    index_ = index;
    showHistoryFace(false);
    titleLabel_->setText(title.value_or(""));
    typeLabel_->setText("类型 " + type.value_or(""));

    if (imageView_) {
        imageView_->setBackgroundColor(gfx::Color::fromRGB255(174, 174, 174));
        // The aspect-fill picture can be larger than its frame; clipping keeps it inside the card.
        imageView_->setClipsToBounds(true);
        UIImageView_WebCache::setImageWithURL_placeholderImage(
            imageView_, imageUrl.value_or(""),
            gfx::Image::imageNamed(
                PLECommonTools::getImageNameByDeviceBasedOnPad("studyline_foreground_default")));
    }
    // Decided after the switch of faces, because showHistoryFace hides the lock for the history
    // but does not bring it back for a course.
    if (lockView_) lockView_->setHidden(!needLock);

    const bool hasType = type && !type->empty();
    const auto stars = difficulty ? cardStarsOf(*difficulty) : std::nullopt;
    const double fullWidth = whiteStarView_->bounds().width();
    // The width is the share of five stars: 3.5 on a row 100 wide gives 3.5 * 100 / 5 = 70. No
    // usable difficulty gives 0.
    yellowStarClipView_->setFrame(
        {0, 0, stars.value_or(0) * fullWidth / 5, whiteStarView_->bounds().height()});
    // Stars need both a difficulty and a type; a course without a type shows its title alone.
    whiteStarView_->setHidden(!stars || !hasType);

    typeLabel_->setHidden(!hasType);
    gfx::Rect titleFrame = titleLabel_->frame();
    // Without a type line the title is centred in the bar: a bar of 78 and a title of 32 give 39 -
    // 16 = 23. With one it returns to its offset, which undoes the centring of an earlier course.
    titleFrame.origin.y = hasType ? titleOffset_.y
                                  : (courseInfoView_ ? courseInfoView_->bounds().height() : 0) / 2 -
                                        titleFrame.height() / 2;
    titleLabel_->setFrame(titleFrame);
}

// Fills the history face. Names and heights are kept as parallel lists, one height per name in the
// same order, and the table reads both by row.
void StudyCourseView::setViewWithCourses_index_date(std::vector<std::string> courses, long index,
                                                    const std::string& date) {
    index_ = index;
    if (auto back = std::dynamic_pointer_cast<ui::ImageView>(historyBackView_)) {
        // Picks one of the backgrounds 0 to 6 in turn. The remainder of a negative number is
        // negative in C++, so 7 is added and the remainder taken again: 9 gives 2, and -1 gives -1
        // + 7 = 6.
        const std::string name =
            "course_line_history_background_" + std::to_string(((index % 7) + 7) % 7);
        back->setImage(
            gfx::Image::imageNamed(PLECommonTools::getImageNameByDeviceBasedOnPad(name)));
    }
    dataArray_ = std::move(courses);
    showHistoryFace(true);
    dateLabel_->setText(date);
    setCountLabelWithCount(static_cast<long>(dataArray_.size()));

    const double width = cardSize(476, 260) - cardSize(48, 30);
    const double padding = DeviceTools::isPad() ? 10 : (DeviceTools::is5p5InchPhone() ? 9 : 5);
    heights_.clear();
    gfx::TextAttributes attributes;
    attributes.font = cardHistoryNameFont();
    for (const auto& name : dataArray_) {
        // The huge height lets a name wrap over as many lines as it needs. The result is rounded
        // up so the last line is not cut, then padded: on a tablet 55.2 becomes 56 + 10 = 66.
        const gfx::Rect rect = gfx::boundingRect(
            name, {width, 1e6}, gfx::StringDrawingUsesLineFragmentOrigin, attributes);
        heights_.push_back(std::ceil(rect.height()) + padding);
    }
    // Last, because the table asks for row counts, heights and cells from the lists just filled.
    tableView_->reloadData();
}

// One attributed text holds both parts, so the large number and the small unit share a line and
// are right-aligned together.
void StudyCourseView::setCountLabelWithCount(long count) {
    const std::string number = std::to_string(count);
    gfx::TextAttributes numberAttributes;
    numberAttributes.font = cardFont("PingFangSC-UltraLight", cardSize(56, 31));
    numberAttributes.foregroundColor = gfx::Color::white();
    gfx::TextAttributes unitAttributes;
    unitAttributes.font = cardFont("PingFangSC-Light", cardSize(18, 10));
    unitAttributes.foregroundColor = gfx::Color::white();
    gfx::AttributedString text(number, numberAttributes);
    text.append("课", unitAttributes);
    countLabel_->setAttributedText(text);
}

// Parts not yet made are skipped. The lock is only ever hidden here: whether a course shows it
// depends on needLock, which this method does not know.
void StudyCourseView::showHistoryFace(bool history) {
    for (const auto& view :
         {historyBackView_, std::shared_ptr<ui::View>(tableView_),
          std::shared_ptr<ui::View>(dateLabel_), std::shared_ptr<ui::View>(countLabel_)}) {
        if (view) view->setHidden(!history);
    }
    if (imageView_) imageView_->setHidden(history);
    if (courseInfoView_) courseInfoView_->setHidden(history);
    if (history && lockView_) lockView_->setHidden(true);
}

// Lightens the card while a finger is down; the event still goes on to the base view.
void StudyCourseView::touchesBegan(const ui::TouchSet& touches, ui::Event* event) {
    if (highlightView_) highlightView_->setBackgroundColor(gfx::Color::white().withAlpha(0.2));
    ui::View::touchesBegan(touches, event);
}

void StudyCourseView::touchesEnded(const ui::TouchSet& touches, ui::Event* event) {
    if (highlightView_) highlightView_->setBackgroundColor(gfx::Color::clear());
    ui::View::touchesEnded(touches, event);
}

// A touch taken over by the system or a scrolling parent ends here and not in touchesEnded;
// without this the card would stay lit.
void StudyCourseView::touchesCancelled(const ui::TouchSet& touches, ui::Event* event) {
    if (highlightView_) highlightView_->setBackgroundColor(gfx::Color::clear());
    ui::View::touchesCancelled(touches, event);
}

std::shared_ptr<ui::TableViewCell> StudyCourseView::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<StudyCourseHistoryCell>(
        tableView.dequeueReusableCellWithIdentifier(StudyCourseHistoryCell::kReuseIdentifier));
    if (!cell) cell = StudyCourseHistoryCell::create();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (indexPath.row < dataArray_.size()) {
        const double height = indexPath.row < heights_.size() ? heights_[indexPath.row] : 35;
        gfx::Rect frame = cell->courseLabel()->frame();
        // Set on each use, since a reused cell still has the height of the row it showed before.
        frame.size.height = height;
        cell->courseLabel()->setFrame(frame);
        cell->courseLabel()->setText(dataArray_[indexPath.row]);
    }
    return cell;
}

std::optional<double> StudyCourseView::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // The same heights and the same fallback of 35 as in the cell method; the two must agree, or
    // the label would not fill its row.
    if (indexPath.row < heights_.size()) return heights_[indexPath.row];
    return 35;
}

// The post carries the card's index, not the row's: whichever course is tapped, the listener
// learns which card it was on.
void StudyCourseView::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    base::NotificationCenter::defaultCenter().post(kMsgRecommendCourseTapped,
                                                   base::Value(static_cast<std::int64_t>(index_)));
}
