/*
 * Fills a list of courses from a server request chosen in viewDidLoad and opens a report for the
 * tapped row. The setters have to run before the view loads, because the date, class and book are
 * read there to build the request. Each request is preceded by a tag, and the reply handlers read
 * that tag back to decide between replacing the rows and appending a page. Course records and row
 * heights sit in two vectors that must stay equal in length, since both are read by row index. The
 * book list at the end makes a single request and pushes a course list for the tapped book.
 */
#include "src/stats/StatisticsCourseViewController.h"

#include <algorithm>

#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/classes/Student.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/stats/StatisticsDateViewController.h"
#include "src/stats/StatisticsDetailViewController.h"
#include "src/stats/StatisticsPaging.h"
#include "src/stats/StatisticsPersonalViewController.h"
#include "src/stats/StatisticsStyle.h"
#include "src/stats/StudyStatisticsViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

using base::Value;
using namespace statistics_style;

namespace {

// The loading view belongs to the surrounding statistics screen, so without a current screen this
// helper and the next do nothing.
void startLoading() {
    if (auto svc = StudyStatisticsViewController::current()) svc->startLoadingView();
}
void stopLoading() {
    if (auto svc = StudyStatisticsViewController::current()) svc->stopLoadingView();
}

}  // namespace

// --- StatisticsCourseCell --------------------------------------------------------------------

StatisticsCourseCell::StatisticsCourseCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, kReuseIdentifier) {}

std::shared_ptr<StatisticsCourseCell> StatisticsCourseCell::create() {
    auto cell = ui::View::make<StatisticsCourseCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->textLabel()->setFont(gfx::Font(lightPingFang(), 17));
    cell->textLabel()->setTextColor(kNameGrey);
    // Zero means no limit on lines, which lets long names wrap into the height measured by
    // getHeightByText.
    cell->textLabel()->setNumberOfLines(0);
    cell->lineView_ = ui::View::create({15, 0, 305, 1});
    cell->lineView_->setBackgroundColor(gfx::Color::fromWhite(0.8));
    cell->addSubview(cell->lineView_);
    // The label is not added as a subview here; createCountLabelWithString installs it as the
    // accessory view when there is a count.
    cell->countLabel_ = ui::Label::create({0, 0, 40, 30});
    cell->countLabel_->setFont(gfx::Font(lightPingFang(), 12));
    cell->countLabel_->setTextAlignment(gfx::TextAlignment::Right);
    return cell;
}

void StatisticsCourseCell::layoutSubviews() {
    // The base layout goes first because it places the text label, whose x is kept below. Run
    // afterwards, it could overwrite the frame set here.
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect label = textLabel()->frame();
    // The width must match the 250 points used in getHeightByText, or names would wrap differently
    // from the height reserved for them.
    textLabel()->setFrame({label.x(), 0, 250, bounds().height()});
}

// Without a count the accessory view is removed, which matters for a reused cell that showed one
// before. The count is always drawn in the normal colour here, so selection has to be applied
// after this call.
void StatisticsCourseCell::createCountLabelWithString(const std::optional<std::string>& count) {
    countText_ = count;
    setAccessoryView(count ? std::static_pointer_cast<ui::View>(countLabel_) : nullptr);
    applyCount(false);
}

// Rebuilds the whole styled text on each change of state, because the colour is part of the text's
// attributes. Without a count there is nothing to draw.
void StatisticsCourseCell::applyCount(bool selected) {
    if (!countText_) return;
    gfx::TextAttributes base;
    base.font = gfx::Font("Helvetica-Light", 16);
    base.foregroundColor = selected ? kYellow : kGrey;
    gfx::AttributedString styled(*countText_, base);
    const std::u16string whole = styled.utf16();
    // The position is searched in UTF-16 units, where this character takes exactly one. For "12人"
    // it is found at 2, so the range {2, 1} gets the 12-point font and the digits keep 16.
    const auto at = whole.find(u'人');
    if (at != std::u16string::npos) {
        gfx::TextAttributes unit;
        unit.font = gfx::Font(lightPingFang(), 12);
        styled.addAttributes(unit, base::Range{at, 1});
    }
    countLabel_->setAttributedText(styled);
}

void StatisticsCourseCell::setNormalUI() {
    textLabel()->setTextColor(kNameGrey);
    applyCount(false);
}

void StatisticsCourseCell::setSelectedUI() {
    textLabel()->setTextColor(kYellow);
    applyCount(true);
}

// --- StatisticsCourseViewController ----------------------------------------------------------

StatisticsCourseViewController::~StatisticsCourseViewController() {
    // The communicator is created in viewDidLoad, so it is null when the view was never loaded.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void StatisticsCourseViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (tableView_) StudyStatisticsViewController::placeListTable(*tableView_, *view());
}

void StatisticsCourseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto self = sharedAs<StatisticsCourseViewController>();
    // Row indexes start at 0, so -1 matches no row when cells compare themselves with the
    // selection.
    selectedRow_ = -1;
    extraRows_ = 0;
    courseArray_.clear();
    heightArray_.clear();
    tableView_ = StudyStatisticsViewController::addListTable(*this);
    // Each cell draws its own line through lineView, so the table's separators would add a second
    // one.
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);

    // The list's own header takes the place of the bar's back button.
    auto empty = ui::View::create({0, 0, 44, 44});
    empty->setBackgroundColor(gfx::Color::clear());
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(empty));

    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    // The communicator gets this controller as its delegate before any request goes out, so
    // replies have a receiver. The cast picks the delegate interface among the controller's
    // several bases.
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(self), nullptr);
    startLoading();
    // Blocks paging until a reply arrives. Only recommended-list and next-page replies clear it,
    // so day and book lists never ask for another page.
    loading_ = true;
    // The order of the tests decides: type 1 wins over both flags, and the book flag wins over the
    // recommended flag. A student list without student information asks for id 0.
    if (type_ == 1) {
        serverCommunicator_->setTag(kDayTag);
        serverCommunicator_->getCourseHistoryByDate_userId(
            date_, std::to_string(studentInfo_ ? studentInfo_->studentId() : 0));
    } else if (isFromBook_) {
        serverCommunicator_->setTag(kBookTag);
        serverCommunicator_->getClassCourseHistoryByClassId_bookId(classId_, bookId_);
    } else if (isForRecommend_) {
        // Reserves one row below the courses for the loading cell.
        extraRows_ = 1;
        serverCommunicator_->setTag(kRecommendTag);
        serverCommunicator_->getRecommendedCourseHistoryByDate_classId(date_, classId_);
    } else {
        serverCommunicator_->setTag(kDayTag);
        serverCommunicator_->getCourseHistoryByDate_classId(date_, classId_);
    }
}

// A text up to 52 points high gives the minimum of 67; one of 75 gives 75 + 15 = 90. Measuring is
// done at size 18 while the cell draws at 17, so the result leans towards a taller row.
double StatisticsCourseViewController::getHeightByText(const std::string& text) {
    gfx::TextAttributes a;
    a.font = gfx::Font(lightPingFang(), 18);
    const gfx::Rect r =
        gfx::boundingRect(text, {250, 0}, gfx::StringDrawingUsesLineFragmentOrigin, a);
    return std::max(67.0, r.height() + 15);
}

void StatisticsCourseViewController::backToPrev() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void StatisticsCourseViewController::handleRequestCompletion(net::HttpRequest& request) {
    stopLoading();
    const Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (!reply.isDictionary()) return;
    // The tag is read from the communicator, not from the request, so it describes the latest
    // request sent. The loading_ flag keeps a page request from starting while the recommended
    // list's previous one is still open.
    const std::int64_t tag = serverCommunicator_ ? serverCommunicator_->tag() : kDayTag;
    if (tag == kRecommendTag || tag == kNextPageTag) {
        loading_ = false;
        // Each page's headers replace the address of the next one. When none is found, scrolling
        // stops asking and the extra row shows its finished state.
        nextUrl_ = statistics_paging::nextPageAddress(request.responseHeaders());
    }
    // A next page is appended, while other replies replace the list: 20 rows followed by a page of
    // 15 give 35. Both vectors are cleared together to keep their indexes aligned.
    if (tag != kNextPageTag) {
        courseArray_.clear();
        heightArray_.clear();
    }
    // Student replies spell their keys "courseId" and "courseName", class replies "course_id" and
    // "course_name".
    const bool student = type_ == 1;
    for (const Value& entry : reply.get("course_history").items()) {
        if (!entry.isDictionary()) continue;
        StatisticsCourseInfo info;
        info.courseId = entry.get(student ? "courseId" : "course_id").stringValue();
        info.courseName = entry.get(student ? "courseName" : "course_name").stringValue();
        info.finishCount = entry.get("user_count").stringValue();
        const Value learned = entry.get("user_has_lesson");
        // An empty array still produces a list, just without entries; only a missing or non-array
        // value leaves learnedStudents unset.
        if (learned.isArray()) {
            Value list = Value::array();
            for (const Value& record : learned.items()) {
                if (!record.isDictionary()) continue;
                // The reply's records are read-only in this loop, so the mark is set on a copy.
                Value copy = record.copy();
                copy.set("finish_type", "learned");
                list.append(std::move(copy));
            }
            info.learnedStudents = std::move(list);
        }
        // The height has to be measured before the next line, because moving info into the vector
        // takes its name away.
        heightArray_.push_back(getHeightByText(info.courseName));
        courseArray_.push_back(std::move(info));
    }
    if (tableView_) tableView_->reloadData();
}

// Rows and next address stay as they were, so after a failed page the next scroll at the bottom
// asks for the same page again.
void StatisticsCourseViewController::handleRequestFail(net::HttpRequest&) {
    stopLoading();
    const std::int64_t tag = serverCommunicator_ ? serverCommunicator_->tag() : kDayTag;
    if (tag == kRecommendTag || tag == kNextPageTag) loading_ = false;
}

void StatisticsCourseViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Scrolling reports many positions in a row; the flag lets just one of them start a request.
    // An address is stored only when a communicator exists, so the calls below need no null check.
    if (loading_ || !nextUrl_) return;
    if (!statistics_paging::reachedBottom(scrollView.contentOffset().y, scrollView.frame().height(),
                                          scrollView.contentSize().height))
        return;
    loading_ = true;
    serverCommunicator_->setTag(kNextPageTag);
    serverCommunicator_->getClassCourseHistoryDateLineNextPageByUrl(*nextUrl_);
}

std::size_t StatisticsCourseViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                            std::size_t) {
    return courseArray_.size() + extraRows_;
}

std::optional<double> StatisticsCourseViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // The loading row has no entry in heightArray_ and gets 20 points. With three courses, rows 0
    // to 2 use their measured heights and row 3 gets 20.
    return indexPath.row < heightArray_.size() ? heightArray_[indexPath.row] : 20.0;
}

std::shared_ptr<ui::TableViewCell> StatisticsCourseViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Must come before the vectors are indexed, since the extra row lies past their end.
    if (indexPath.row >= courseArray_.size()) {
        auto cell = StatisticsLoadingCell::create();
        if (!nextUrl_) cell->didLoadAllDatas();
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<StatisticsCourseCell>(
        tableView.dequeueReusableCellWithIdentifier(StatisticsCourseCell::kReuseIdentifier));
    if (!cell) cell = StatisticsCourseCell::create();
    const auto& info = courseArray_[indexPath.row];
    const double height = heightArray_[indexPath.row];
    // A dequeued cell still carries another row's content, so frame, name, count, line and colours
    // are all set again below.
    cell->setFrame({0, 0, tableView.bounds().width(), height});
    cell->textLabel()->setText(info.courseName);
    cell->createCountLabelWithString(
        type_ == 1 ? std::nullopt : std::optional<std::string>(info.finishCount + "人"));
    const double width = tableView.bounds().width();
    const bool last = indexPath.row + 1 == courseArray_.size();
    // The last course's line spans the full width and the others start 15 points in. In a row 67
    // high the line runs from 65.5 to 66.5, inside the cell.
    cell->lineView()->setFrame(last ? gfx::Rect{0, height - 1.5, width, 1}
                                    : gfx::Rect{15, height - 1.5, width - 15, 1});
    // Has to follow createCountLabelWithString, which draws the count in the normal colour and
    // would undo the selected one.
    if (static_cast<std::int64_t>(indexPath.row) == selectedRow_)
        cell->setSelectedUI();
    else
        cell->setNormalUI();
    return cell;
}

std::shared_ptr<ui::View> StatisticsCourseViewController::tableView_viewForHeaderInSection(
    ui::TableView& t, std::size_t) {
    auto header = ui::View::create({0, 0, t.bounds().width(), 44});
    header->setBackgroundColor(gfx::Color::white());
    auto image = PLEUICreator::createImageViewFromImagename("course-back.png");
    image->setCenter({5 + image->frame().width() / 2, 22});
    header->addSubview(image);
    auto title = ui::Label::create(
        {image->frame().maxX(), 0, t.bounds().width() - image->frame().maxX() - 10, 44});
    title->setFont(gfx::Font("Helvetica-Light", 17));
    title->setTextColor(gfx::Color::black());
    title->setText("  " + backTitle_);
    header->addSubview(title);
    // The controller holds the table, and the table its header and button, so a strong reference
    // in the button's action would form a cycle that keeps them all alive.
    std::weak_ptr<StatisticsCourseViewController> weak = sharedAs<StatisticsCourseViewController>();
    // The button covers the whole header and is added above the arrow and title, so a tap on
    // either goes back.
    auto button = ui::Button::create(header->bounds());
    button->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->backToPrev();
        },
        ui::ControlEvent::TouchUpInside);
    header->addSubview(button);
    auto line = ui::View::create({0, 43, t.bounds().width(), 1});
    line->setBackgroundColor(gfx::Color::fromWhite(0.8));
    header->addSubview(line);
    return header;
}

void StatisticsCourseViewController::tableView_didSelectRowAtIndexPath(ui::TableView& t,
                                                                       const ui::IndexPath& ip) {
    // The loading row can be tapped too but stands for no course.
    if (ip.row >= courseArray_.size()) return;
    selectedRow_ = static_cast<std::int64_t>(ip.row);
    // Rows without a cell on screen are skipped. They get the right colours later, because
    // tableView_cellForRowAtIndexPath compares each row with selectedRow_, which is already
    // updated.
    for (std::size_t row = 0; row < courseArray_.size(); ++row) {
        if (auto cell =
                std::dynamic_pointer_cast<StatisticsCourseCell>(t.cellForRowAtIndexPath({0, row})))
            cell->setNormalUI();
    }
    if (auto cell = std::dynamic_pointer_cast<StatisticsCourseCell>(t.cellForRowAtIndexPath(ip)))
        cell->setSelectedUI();
    // Without a current screen the row is still highlighted, but no report opens. The student or
    // class for the report comes from that screen, not from this controller's own fields.
    auto svc = StudyStatisticsViewController::current();
    if (!svc) return;
    const auto& info = courseArray_[ip.row];
    if (type_ == 1) {
        auto detail = StatisticsPersonalViewController::create();
        detail->setCourseId(info.courseId);
        detail->setCourseName(info.courseName);
        detail->setStudentInfo(svc->studentInfo());
        svc->showDetailViewController(detail);
    } else {
        auto detail = StatisticsDetailViewController::create();
        detail->setClassId(svc->classId());
        detail->setLearnedStudents(info.learnedStudents);
        // The course id of the row serves as the category id of the class report.
        detail->setCategoryId(info.courseId);
        svc->showDetailViewController(detail);
    }
}

// --- StatisticsBookListViewController --------------------------------------------------------

StatisticsBookListViewController::~StatisticsBookListViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void StatisticsBookListViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (tableView_) StudyStatisticsViewController::placeListTable(*tableView_, *view());
}

void StatisticsBookListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto self = sharedAs<StatisticsBookListViewController>();
    tableView_ = StudyStatisticsViewController::addListTable(*this);
    tableView_->setRowHeight(60);
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(self), nullptr);
    startLoading();
    serverCommunicator_->getClassBookListByClassId(classId_);
}

void StatisticsBookListViewController::handleRequestCompletion(net::HttpRequest& request) {
    // Emptied before the reply is checked, so a reply that is not an array leaves an empty list
    // rather than the previous books.
    books_ = Value::array();
    stopLoading();
    const Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // Entries that are not dictionaries are dropped here, so each row index leads to a book whose
    // "name" and "id" can be looked up.
    if (reply.isArray())
        for (const Value& book : reply.items())
            if (book.isDictionary()) books_.append(book);
    if (tableView_) tableView_->reloadData();
}

void StatisticsBookListViewController::handleRequestFail(net::HttpRequest&) {
    stopLoading();
}

std::shared_ptr<ui::TableViewCell>
StatisticsBookListViewController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("statisticsBookCellId");
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "statisticsBookCellId");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(gfx::Font(lightPingFang(), 17));
    cell->textLabel()->setTextColor(kNameGrey);
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setText(books_.at(indexPath.row).get("name").stringValue());
    return cell;
}

// The cells have no selection style, so this colour change marks the touch; the next method takes
// it back when the touch ends.
void StatisticsBookListViewController::tableView_didHighlightRowAtIndexPath(
    ui::TableView& t, const ui::IndexPath& ip) {
    if (auto cell = t.cellForRowAtIndexPath(ip)) cell->textLabel()->setTextColor(kYellow);
}

void StatisticsBookListViewController::tableView_didUnhighlightRowAtIndexPath(
    ui::TableView& t, const ui::IndexPath& ip) {
    if (auto cell = t.cellForRowAtIndexPath(ip)) cell->textLabel()->setTextColor(kNameGrey);
}

void StatisticsBookListViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath& ip) {
    if (ip.row >= books_.count()) return;
    const Value book = books_.at(ip.row);
    auto list = StatisticsCourseViewController::create();
    // All values are set before the push, because the new controller reads them when its view
    // loads. Its type stays 0, which lets the book flag choose the request.
    list->setIsFromBook(true);
    list->setClassId(classId_);
    list->setBookId(book.get("id").stringValue());
    // The book's name becomes the title in the course list's header, whose tap returns to this
    // list.
    list->setBackTitle(book.get("name").stringValue());
    if (auto nav = navigationController()) nav->pushViewController_animated(list, true);
}
