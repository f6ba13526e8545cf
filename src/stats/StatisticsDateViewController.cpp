/*
 * Fetches dated course counts from the server, lists them in a table and opens the course list of
 * a tapped date. viewDidLoad resets the state and sends the request chosen by type_; the tag put
 * on the communicator before a request tells handleRequestCompletion how to treat the answer. Raw
 * entries gather in dateArray_, and displayArray_ is rebuilt from them in the same order and
 * length, so one row index serves both. Scrolling to the end requests the next page while nextUrl_
 * holds an address and no request is running. Date cells keep their texts, so a change of look can
 * redraw them.
 */
#include "src/stats/StatisticsDateViewController.h"

#include <algorithm>

#include "base/Value.h"
#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/classes/Student.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/stats/StatisticsCourseViewController.h"
#include "src/stats/StatisticsPaging.h"
#include "src/stats/StatisticsStyle.h"
#include "src/stats/StudyStatisticsViewController.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using base::Value;
using namespace statistics_style;

namespace {

// The text with every occurrence of `part` set in `font`.
void setFontOf(gfx::AttributedString& text, const std::string& part, const gfx::Font& font) {
    // Ranges count UTF-16 units, not bytes, so both texts are converted before searching: in "12课"
    // the match is at 2 with length 1.
    const std::u16string whole = text.utf16();
    const std::u16string needle = gfx::AttributedString(part).utf16();
    // The search goes on behind the last match. `part` must not be empty, or the position would
    // never advance and the loop never end.
    for (auto at = whole.find(needle); at != std::u16string::npos;
         at = whole.find(needle, at + needle.size())) {
        gfx::TextAttributes a;
        a.font = font;
        text.addAttributes(a, base::Range{at, needle.size()});
    }
}

}  // namespace

// --- StatisticsLoadingCell -------------------------------------------------------------------

StatisticsLoadingCell::StatisticsLoadingCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default) {}

// Has no reuse identifier, so the table controller makes a new one each time the loading row is
// shown. It starts out spinning, and the controller stops it when the list is finished.
std::shared_ptr<StatisticsLoadingCell> StatisticsLoadingCell::create() {
    auto cell = ui::View::make<StatisticsLoadingCell>();
    cell->spinner_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    cell->spinner_->setHidesWhenStopped(true);
    cell->spinner_->setCenter({160, 14});
    cell->spinner_->startAnimating();
    cell->contentView()->addSubview(cell->spinner_);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clear());
    return cell;
}

void StatisticsLoadingCell::didLoadAllDatas() {
    spinner_->stopAnimating();
}

// --- StatisticsDateCell ----------------------------------------------------------------------

StatisticsDateCell::StatisticsDateCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, kReuseIdentifier) {}

std::shared_ptr<StatisticsDateCell> StatisticsDateCell::create() {
    auto cell = ui::View::make<StatisticsDateCell>();
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Takes the last point of the 44-point date row (43 + 1). Change it together with the height
    // in tableView_heightForRowAtIndexPath.
    cell->lineView_ = ui::View::create({0, 43, 320, 1});
    cell->lineView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    cell->lineView_->setBackgroundColor(gfx::Color::fromWhite(0.8));
    cell->addSubview(cell->lineView_);
    cell->accessoryImage_ =
        PLEUICreator::createImageViewFromImagename("statistics-date-detial-gray.png");
    cell->setAccessoryView(cell->accessoryImage_);
    return cell;
}

// Draws in the cell's present look, so a new text on a highlighted cell comes out yellow.
void StatisticsDateCell::setDateLabelWithString(const std::string& text) {
    setDateLabelWithString_white(text, selectedLook_);
}

// `selected` colours this drawing only and leaves selectedLook_ alone. The text is kept for later
// redraws; the state methods pass dateText_ itself, which the assignment leaves unchanged.
void StatisticsDateCell::setDateLabelWithString_white(const std::string& text, bool selected) {
    dateText_ = text;
    gfx::TextAttributes base;
    base.font = gfx::Font("Helvetica-Light", 17);
    base.foregroundColor = selected ? kYellow : gfx::Color::black();
    gfx::AttributedString styled(text, base);
    // "3月5日 / 2016": the day large, the year small and grey.
    const std::u16string whole = styled.utf16();
    // In "3月5日 / 2016" the mark is at 3 of 11 units: the head covers the first 4, the tail the 7
    // from index 4.
    const auto day = whole.find(u'日');
    // A text without the mark, or one that ends with it, has no tail to style and keeps the base
    // font throughout.
    if (day != std::u16string::npos && day + 1 < whole.size()) {
        gfx::TextAttributes head;
        head.font = gfx::Font(lightPingFang(), 18);
        styled.addAttributes(head, base::Range{0, day + 1});
        gfx::TextAttributes tail;
        tail.font = gfx::Font(lightPingFang(), 12);
        tail.foregroundColor = selected ? kYellow : kGrey;
        styled.addAttributes(tail, base::Range{day + 1, whole.size() - day - 1});
    }
    textLabel()->setAttributedText(styled);
}

void StatisticsDateCell::setCountLabelString(const std::string& text) {
    countText_ = text;
    applyCount();
}

void StatisticsDateCell::applyCount() {
    // Without a detail label nothing is drawn, but countText_ already holds the text for the next
    // redraw.
    if (!detailTextLabel()) return;
    gfx::TextAttributes base;
    base.font = gfx::Font("Helvetica-Light", 16);
    base.foregroundColor = selectedLook_ ? kYellow : kGrey;
    gfx::AttributedString styled(countText_, base);
    setFontOf(styled, "课", gfx::Font(lightPingFang(), 12));
    detailTextLabel()->setAttributedText(styled);
}

// The flag must change before applyCount, which takes its colour from selectedLook_. Both state
// methods need the accessory image that create() makes.
void StatisticsDateCell::setNormalStateUI() {
    selectedLook_ = false;
    setDateLabelWithString_white(dateText_, false);
    applyCount();
    accessoryImage_->setImage(PLEUICreator::createImage("statistics-date-detial-gray.png"));
}

void StatisticsDateCell::setSelectedStateUI() {
    selectedLook_ = true;
    setDateLabelWithString_white(dateText_, true);
    applyCount();
    accessoryImage_->setImage(PLEUICreator::createImage("statistics-date-detial-yellow.png"));
}

// --- StatisticsDateViewController ------------------------------------------------------------

StatisticsDateViewController::~StatisticsDateViewController() {
    // The communicator was given this controller as its delegate, so it is cleared before the
    // controller goes. It is null if the view was never loaded.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void StatisticsDateViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (tableView_) StudyStatisticsViewController::placeListTable(*tableView_, *view());
}

void StatisticsDateViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto self = sharedAs<StatisticsDateViewController>();
    tableView_ = StudyStatisticsViewController::addListTable(*this);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);

    finished_ = false;
    // Stays false until the first request is answered or fails, so scrolling cannot ask for a page
    // before that.
    canLoadNext_ = false;
    dateArray_.clear();
    displayArray_.clear();
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(self), nullptr);
    // Set before sending, so that an answer arriving within the call would not have its reset
    // overwritten.
    loading_ = true;
    sendFirstRequest();
}

// Runs from viewDidLoad, so the kind and the student or class id must be set before the view
// loads. The tag goes first because the answer is sorted by it.
void StatisticsDateViewController::sendFirstRequest() {
    switch (type_) {
        case 1:
            serverCommunicator_->setTag(kStudentTag);
            // Without a student the request still goes out, with the id "0".
            serverCommunicator_->getCourseHistoryDateLineByUserId(
                std::to_string(studentInfo_ ? studentInfo_->studentId() : 0));
            break;
        case 2:
            serverCommunicator_->setTag(kRecommendTag);
            serverCommunicator_->getClassRecommendedCourseHistoryDateLineByClassId(classId_);
            break;
        // Kind 0 and any value other than 1 or 2 are handled as a class list.
        default:
            serverCommunicator_->setTag(kClassTag);
            serverCommunicator_->getClassCourseHistoryDateLineByClassId(classId_);
            break;
    }
}

std::string StatisticsDateViewController::getNewDateFormatWithDateStirng(const std::string& date) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Cuts at each dot; the rest behind the last one is added after the loop. "2016.03.05" gives
    // "2016", "03" and "05", and a text without dots gives a single part.
    for (std::size_t dot = date.find('.'); dot != std::string::npos; dot = date.find('.', start)) {
        parts.push_back(date.substr(start, dot - start));
        start = dot + 1;
    }
    parts.push_back(date.substr(start));
    if (parts.size() < 3) return date;
    // Reads the leading digits only, which drops zeros in front: "03" gives "3", "05 x" gives "5",
    // and a part without leading digits gives "0".
    auto number = [](const std::string& text) {
        long long n = 0;
        for (char c : text) {
            if (c < '0' || c > '9') break;
            n = n * 10 + (c - '0');
            // Ends the loop long before n could overflow on a long run of digits: n is at most
            // 10000009 here.
            if (n > 1000000) break;
        }
        return std::to_string(n);
    };
    // The year is copied as it stands, and parts after the third are ignored.
    return number(parts[1]) + "月" + number(parts[2]) + "日 / " + parts[0];
}

// Rebuilds the whole list instead of appending, so earlier pages are not doubled. dateArray_ keeps
// the raw dates because a tapped row passes them on.
void StatisticsDateViewController::handleDateNewFormatWithArray() {
    displayArray_.clear();
    for (const auto& info : dateArray_)
        displayArray_.push_back({getNewDateFormatWithDateStirng(info.date), info.count});
}

void StatisticsDateViewController::handleRequestCompletion(net::HttpRequest& request) {
    // Both flags are released before the reply is looked at, so an unreadable reply does not block
    // later page requests.
    canLoadNext_ = true;
    loading_ = false;
    const Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (!reply.isDictionary()) return;
    // The tag is read from the communicator, not from the request, so it fits only while one
    // request runs at a time; loading_ sees to that for pages.
    const std::int64_t tag = serverCommunicator_ ? serverCommunicator_->tag() : kStudentTag;
    if (tag == kClassTag || tag == kNextPageTag || tag == kRecommendTag) {
        // For the paged kinds the reply header decides: an address means more pages, none means
        // the list is finished. Entries of a next page are added behind those already held.
        nextUrl_ = statistics_paging::nextPageAddress(request.responseHeaders());
        if (nextUrl_) {
            finished_ = false;
            if (tag == kClassTag) {
                dateArray_.clear();
                displayArray_.clear();
            }
        } else {
            finished_ = true;
        }
    } else {
        // The student's list comes in one reply, so it replaces what was there and is finished at
        // once.
        finished_ = true;
        dateArray_.clear();
        displayArray_.clear();
    }
    for (const Value& entry : reply.get("course_date").items()) {
        // An entry that is not a dictionary gets no row.
        if (!entry.isDictionary()) continue;
        dateArray_.push_back({entry.get("date").stringValue(), entry.get("count").stringValue()});
    }
    handleDateNewFormatWithArray();
    // Must come after finished_ is settled, because the new loading cell reads it to decide
    // whether to spin.
    if (tableView_) tableView_->reloadData();
}

// Rows and nextUrl_ stay as they are, so after a failed page request scrolling to the end asks for
// the same page again.
void StatisticsDateViewController::handleRequestFail(net::HttpRequest&) {
    canLoadNext_ = true;
    loading_ = false;
}

void StatisticsDateViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Scrolling reports many positions near the end; loading_ keeps them from sending the same
    // page request twice. Past this check nextUrl_ surely holds an address.
    if (!canLoadNext_ || finished_ || loading_ || !nextUrl_) return;
    if (!statistics_paging::reachedBottom(scrollView.contentOffset().y, scrollView.frame().height(),
                                          scrollView.contentSize().height))
        return;
    loading_ = true;
    serverCommunicator_->setTag(kNextPageTag);
    serverCommunicator_->getClassCourseHistoryDateLineNextPageByUrl(*nextUrl_);
}

std::size_t StatisticsDateViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                          std::size_t) {
    // One more than the dates, for the loading row: 20 dates give 21 rows, and an empty list has
    // the loading row alone as row 0.
    return displayArray_.size() + 1;
}

std::optional<double> StatisticsDateViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    return indexPath.row < displayArray_.size() ? 44.0 : 20.0;
}

std::shared_ptr<ui::TableViewCell> StatisticsDateViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.row >= displayArray_.size()) {
        auto cell = StatisticsLoadingCell::create();
        if (finished_) cell->didLoadAllDatas();
        return cell;
    }
    // The cast gives null when there is no cell to reuse, and a new one is made then.
    std::shared_ptr<StatisticsDateCell> cell = std::dynamic_pointer_cast<StatisticsDateCell>(
        tableView.dequeueReusableCellWithIdentifier(StatisticsDateCell::kReuseIdentifier));
    if (!cell) cell = StatisticsDateCell::create();
    const auto& info = displayArray_[indexPath.row];
    // A reused cell may still have the yellow look. It is reset before the texts are set, since
    // they are drawn by selectedLook_.
    cell->setNormalStateUI();
    cell->setDateLabelWithString(info.date);
    cell->setCountLabelString(info.count + "课");
    return cell;
}

void StatisticsDateViewController::tableView_didHighlightRowAtIndexPath(ui::TableView& t,
                                                                        const ui::IndexPath& ip) {
    // For the loading row the cast gives null, so a touch there changes nothing.
    if (auto cell = std::dynamic_pointer_cast<StatisticsDateCell>(t.cellForRowAtIndexPath(ip)))
        cell->setSelectedStateUI();
}

void StatisticsDateViewController::tableView_didUnhighlightRowAtIndexPath(ui::TableView& t,
                                                                          const ui::IndexPath& ip) {
    if (auto cell = std::dynamic_pointer_cast<StatisticsDateCell>(t.cellForRowAtIndexPath(ip)))
        cell->setNormalStateUI();
}

void StatisticsDateViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                     const ui::IndexPath& ip) {
    // The loading row's index equals the number of dates, so tapping it ends here.
    if (ip.row >= dateArray_.size()) return;
    auto list = StatisticsCourseViewController::create();
    list->setType(type_);
    list->setStudentInfo(studentInfo_);
    list->setClassId(classId_);
    // Passes the raw date, such as "2016.03.05", not the rearranged display text. All values are
    // set before the push, which may load the list's view.
    list->setDate(dateArray_[ip.row].date);
    list->setBackTitle(dateArray_[ip.row].date);
    list->setIsForRecommend(type_ == 2);
    if (auto nav = navigationController()) nav->pushViewController_animated(list, true);
}
