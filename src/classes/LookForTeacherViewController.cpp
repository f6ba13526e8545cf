/*
 * Lays out a teacher search screen and runs it from keyword to application. Editing lifts the
 * picture, search panel and result table together; the return key settles them and hands the
 * keyword to the shared RelationshipManager, whose reply comes back through a callback. A reply
 * with hits fills dataArray_, the single source of the table's rows, and a tap on a row opens the
 * application dialog for that teacher. The frames recorded at the end of viewDidLoad are the
 * resting positions that the moves are measured from.
 */
#include "src/classes/LookForTeacherViewController.h"

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/classes/ApplyViewProvider.h"
#include "src/classes/RelationshipManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

const gfx::Color kGrey128(128.0 / 255, 128.0 / 255, 128.0 / 255, 1);
// The line under the picture of teachers (drawn into the bundle picture).
constexpr const char* kTeachersCaption = "找到你的老师，加入老师的班级";

// How far the panel lifts while the field is edited.
double searchLift() {
    // On the iPad this value has a counterpart in textFieldShouldReturn, which lowers the views by
    // a literal 20; the two must change together. Phones go back to the recorded frames instead,
    // so their values can change freely.
    if (DeviceTools::isPad()) return 20;
    if (DeviceTools::is5p5InchPhone()) return 323.5;
    if (DeviceTools::is4p7InchPhone()) return 293.25;
    return 250;
}

// The picture of teachers: the bundle's when it has one, else a drawn row of three faces.
std::shared_ptr<ui::View> makeTeachersPicture(bool pad) {
    auto picture = PLEUICreator::createImageViewFromImagename(
        pad ? "find_teacher_teachers.png" : "find_teacher_teachers_iPhone.png");
    // An image view can come back without an image, so both are checked before the bundle picture
    // is used.
    if (picture && picture->image()) {
        // The caption is part of the picture; readers and scripts hear it as the picture's label.
        picture->setAccessibilityLabel(kTeachersCaption);
        return picture;
    }
    // The row holds three faces and two gaps: 110 * 3 + 30 * 2 = 390 wide and 150 high on the
    // iPad, 70 * 3 + 16 * 2 = 242 wide and 98 high on a phone.
    const double d = pad ? 110 : 70, gap = pad ? 30 : 16;
    auto row = ui::View::create(gfx::Rect{0, 0, d * 3 + gap * 2, d + (pad ? 40 : 28)});
    const gfx::Color colours[] = {gfx::Color(0.95, 0.72, 0.0, 1), gfx::Color(0.8, 0.45, 0.88, 1),
                                  gfx::Color(0.35, 0.7, 0.9, 1)};
    for (int i = 0; i < 3; ++i) {
        // Each face starts one diameter and one gap after the last: x is 0, 140 and 280 on the
        // iPad, 0, 86 and 172 on a phone. The corner radius of d / 2 makes it a circle.
        auto face = ui::View::create(gfx::Rect{i * (d + gap), 0, d, d});
        face->setBackgroundColor(colours[i]);
        face->layer()->setCornerRadius(d / 2);
        auto initial = ui::Label::create();
        initial->setText("师");
        initial->setTextColor(gfx::Color::white());
        initial->setFont(gfx::Font::boldSystemFont(d * 0.42));
        initial->setTextAlignment(gfx::TextAlignment::Center);
        initial->setFrame(face->bounds());
        face->addSubview(initial);
        row->addSubview(face);
    }
    auto caption = ui::Label::create();
    caption->setText(kTeachersCaption);
    caption->setTextColor(kGrey128);
    caption->setFont(gfx::Font::fontWithName("PingFangSC-Light", pad ? 20 : 14));
    caption->setTextAlignment(gfx::TextAlignment::Center);
    // The caption has to fit into the height added below the faces: on the iPad it runs from 116
    // to 146 of 150, on a phone from 76 to 96 of 98.
    caption->setFrame(gfx::Rect{0, d + 6, row->frame().width(), pad ? 30.0 : 20.0});
    row->addSubview(caption);
    return row;
}

}  // namespace

LookForTeacherViewController::~LookForTeacherViewController() {
    // The views are null when the screen was never loaded. Otherwise they may outlive the
    // controller, so their links to it are cut first.
    if (searchTxt_) searchTxt_->setDelegate({});
    if (teacherTableView_) {
        teacherTableView_->setDataSource({});
        teacherTableView_->setDelegate({});
    }
}

void LookForTeacherViewController::viewDidLoad() {
    const bool pad = DeviceTools::isPad();
    setTitle(kTitle);
    view()->setBackgroundColor(gfx::Color::white());
    const gfx::Rect bounds = view()->bounds();
    auto self = sharedAs<LookForTeacherViewController>();

    teachImageView_ = makeTeachersPicture(pad);
    const gfx::Size t = teachImageView_->frame().size;
    // Centred across the view. The panel and the table are stacked from this frame downwards, so a
    // change of its top or height shifts both.
    teachImageView_->setFrame(
        gfx::Rect{(bounds.width() - t.width) / 2, pad ? 110.0 : 84.0, t.width, t.height});
    view()->addSubview(teachImageView_);

    // The search panel: the bundle picture when there is one, else a drawn rounded bar.
    const double panelW = pad ? 520 : bounds.width() - 40, panelH = pad ? 64 : 48;
    auto panelPicture = PLEUICreator::createImageViewFromImagename(
        PLECommonTools::getImageNameByDeviceBasedOnPad("find_teacher_tilte"));
    if (panelPicture && panelPicture->image()) {
        findImageView_ = panelPicture;
    } else {
        findImageView_ = ui::View::create(gfx::Rect{0, 0, panelW, panelH});
        findImageView_->setBackgroundColor(gfx::Color(0.97, 0.97, 0.97, 1));
        findImageView_->layer()->setCornerRadius(panelH / 2);
        findImageView_->layer()->setBorderWidth(1.5);
        findImageView_->layer()->setBorderColor(gfx::Color(0.8, 0.45, 0.88, 1));
    }
    // The text field is a child of this view and can be tapped only if the view takes touches
    // itself.
    findImageView_->setUserInteractionEnabled(true);
    // With the drawn picture and bar on a phone the panel's top is 84 + 98 + 24 = 206, its bottom
    // 254 and the table's top 274.
    const gfx::Size p = findImageView_->frame().size;
    findImageView_->setFrame(gfx::Rect{(bounds.width() - p.width) / 2,
                                       teachImageView_->frame().maxY() + (pad ? 40 : 24), p.width,
                                       p.height});
    view()->addSubview(findImageView_);

    const double fontSize = pad ? 14
                                : (DeviceTools::is5p5InchPhone()   ? 17
                                   : DeviceTools::is4p7InchPhone() ? 16
                                                                   : 14);
    // Leaves 37 points free on the left and 20 on the right: a 335 point panel gives a field 278
    // wide.
    searchTxt_ = ui::TextField::create(gfx::Rect{37, 0, p.width - 37 - 20, p.height});
    searchTxt_->setBackgroundColor(gfx::Color::clear());
    searchTxt_->setTextColor(gfx::Color::black());
    searchTxt_->setFont(gfx::Font::fontWithName("PingFangSC-Light", fontSize));
    searchTxt_->setTintColor(gfx::Color::black());
    searchTxt_->setPlaceholder(kPlaceholder);
    // The attributed placeholder repeats the field's font, so the font must be set before this
    // point.
    gfx::TextAttributes placeholderLook;
    placeholderLook.font = searchTxt_->font();
    placeholderLook.foregroundColor = kGrey128;
    searchTxt_->setAttributedPlaceholder(gfx::AttributedString(kPlaceholder, placeholderLook));
    searchTxt_->setReturnKeyType(ui::ReturnKeyType::Search);
    // The return key is disabled while the field is empty.
    searchTxt_->setEnablesReturnKeyAutomatically(true);
    searchTxt_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    findImageView_->addSubview(searchTxt_);

    // The results: under the panel and as wide as it, without lines, the white showing through.
    const gfx::Rect panel = findImageView_->frame();
    const double tableTop = panel.maxY() + 20;
    // The table fills the rest of the view. The height is held at 0 when the panel already reaches
    // the bottom, so that it never turns negative.
    teacherTableView_ = ui::TableView::create(
        gfx::Rect{panel.x(), tableTop, panel.width(), std::max(0.0, bounds.height() - tableTop)},
        ui::TableViewStyle::Plain);
    teacherTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    teacherTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    teacherTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    teacherTableView_->setBackgroundColor(gfx::Color::clear());
    PLECommonTools::setExtraCellLineHidden(teacherTableView_);
    // Stays hidden until handleSearchReply has a result to show, which keeps the empty header off
    // the screen.
    teacherTableView_->setHidden(true);
    view()->addSubview(teacherTableView_);

    // Has to follow all layout above: these are the resting frames that moveViews returns to.
    teacherImageFrame_ = teachImageView_->frame();
    findImageFrame_ = findImageView_->frame();
    teacherTableFrame_ = teacherTableView_->frame();
}

void LookForTeacherViewController::touchesBegan(const ui::TouchSet&, ui::Event*) {
    if (isViewLoaded()) view()->endEditing(true);
}

void LookForTeacherViewController::searchBegan() {
    if (didBeginSearchTeacher_) didBeginSearchTeacher_();
}

void LookForTeacherViewController::searchEnded() {
    if (didEndSearchTeacher_) didEndSearchTeacher_();
}

// With fromRecorded the offset counts from the resting frame, so repeated calls don't add up: a
// panel resting at 206 goes to -44 for -250, however often it is lifted, and back to 206 for 0.
// Without it the offset is added to the present frame, and a second call moves the views further.
void LookForTeacherViewController::moveViews(double dy, bool fromRecorded) {
    auto move = [dy, fromRecorded](const std::shared_ptr<ui::View>& v, const gfx::Rect& recorded) {
        if (!v) return;
        const gfx::Rect base = fromRecorded ? recorded : v->frame();
        v->setFrame(gfx::Rect{base.x(), base.y() + dy, base.width(), base.height()});
    };
    std::weak_ptr<LookForTeacherViewController> weak = sharedAs<LookForTeacherViewController>();
    // The block holds the controller weakly and carries its own copy of the offset, so it does
    // nothing if the screen is gone by the time it runs.
    ui::View::animate(0.4, [weak, move] {
        auto self = weak.lock();
        if (!self) return;
        move(self->teachImageView_, self->teacherImageFrame_);
        move(self->findImageView_, self->findImageFrame_);
        move(self->teacherTableView_, self->teacherTableFrame_);
    });
}

bool LookForTeacherViewController::textFieldShouldBeginEditing(ui::TextField&) {
    // The begin and end callbacks are for phones only; the lift happens on every device.
    if (DeviceTools::isPhone()) searchBegan();
    moveViews(-searchLift(), true);
    return true;
}

bool LookForTeacherViewController::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    if (DeviceTools::isPhone()) {
        searchEnded();
        // With the keyboard gone the views come back down; lifted, the first results would sit
        // under the navigation bar, out of reach.
        moveViews(0, true);
    } else {
        // Undoes the iPad's lift by a relative step: a panel resting at 300 was raised to 280 and
        // returns to 300.
        moveViews(20, false);
    }
    const std::string keyword = textField.text();
    // An empty keyword is passed over silently. One with a space anywhere, such as "li ming", gets
    // the same alert as a search without hits, and no request is sent.
    if (!keyword.empty()) {
        if (keyword.find(' ') != std::string::npos)
            showFailAlertView();
        else
            RelationshipManager::sharedInstance()->searchTeacher_keyword(view(), keyword);
    }
    // The manager is a shared instance that can outlive this screen, so its handler must not keep
    // the controller alive.
    std::weak_ptr<LookForTeacherViewController> weak = sharedAs<LookForTeacherViewController>();
    RelationshipManager::sharedInstance()->setDidSearchedTeacher([weak](const base::Value& reply) {
        if (auto self = weak.lock()) self->handleSearchReply(reply);
    });
    return true;
}

void LookForTeacherViewController::handleSearchReply(const base::Value& reply) {
    // Without hits the method ends here, leaving dataArray_ and the table as they were.
    if (reply.get("total_count").longLongValue() <= 0) {
        showFailAlertView();
        return;
    }
    // The array has to be filled before reloadData, since the table asks for its row count and
    // cells from it.
    getTeachersFromArray(reply.get("items"));
    teacherTableView_->setHidden(false);
    teacherTableView_->reloadData();
}

void LookForTeacherViewController::getTeachersFromArray(const base::Value& items) {
    // Each reply replaces the earlier results instead of adding to them. Entries that are not
    // dictionaries are skipped, so there can be fewer rows than items in the reply.
    dataArray_.clear();
    for (const auto& item : items.items()) {
        if (!item.isDictionary()) continue;
        Teacher teacher;
        const base::Value avatar = item.get("figure_url");
        // The avatar stays unset when the reply has none; the cell then keeps the default figure.
        if (!avatar.isNilOrNull()) teacher.avatar = avatar.stringValue();
        teacher.tid = item.get("id").stringValue();
        teacher.userName = item.get("username").stringValue();
        teacher.userNickname = item.get("nickname").stringValue();
        dataArray_.push_back(std::move(teacher));
    }
}

void LookForTeacherViewController::showFailAlertView() {
    PLECommonTools::showMsgBox_title_cancelText(kNoTeacherMessage, kNoTeacherTitle, "OK");
}

void LookForTeacherViewController::createApplyMsgBox_userName_userNickname(
    const std::string& teacherId, const std::string& userName, const std::string& userNickname) {
    // Created at the first application and kept in a member, so later dialogs use the same
    // provider. The search text passed along is what the field holds at the moment of the tap.
    if (!applyViewProvider_) applyViewProvider_ = ApplyViewProvider::create();
    applyViewProvider_->createApplyMsgBox_hudContainer_userName_userNickname_searchText(
        teacherId, view(), userName, userNickname, searchTxt_->text());
}

std::size_t LookForTeacherViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                          std::size_t) {
    return dataArray_.size();
}

std::shared_ptr<ui::TableViewCell> LookForTeacherViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellId);
    // A row beyond the array gets a bare cell instead of reading past the end.
    if (indexPath.row >= dataArray_.size()) return cell;
    const Teacher& teacher = dataArray_[indexPath.row];
    cell->textLabel()->setText(teacher.userName);
    cell->textLabel()->setFont(gfx::Font::fontWithName("PingFangSC-Light", 16));
    cell->textLabel()->setTextColor(kGrey128);
    gfx::ImagePtr placeholder;
    if (const auto path =
            PathTools::getUpdatableResourcePathBySubpath(std::string("figure/default.png")))
        placeholder = gfx::Image::fromFile(*path);
    // Set before the avatar is loaded, because a reused cell would otherwise go on showing the
    // previous teacher's picture.
    cell->imageView()->setImage(placeholder);
    if (teacher.avatar && !teacher.avatar->empty())
        UIImageView_WebCache::setImageWithURL_placeholderImage(cell->imageView(), *teacher.avatar,
                                                               placeholder);
    cell->imageView()->layerRef().setCornerRadius(22);
    cell->imageView()->setClipsToBounds(true);
    return cell;
}

std::optional<std::string> LookForTeacherViewController::tableView_titleForHeaderInSection(
    ui::TableView&, std::size_t) {
    // Only a blank: the visible heading is drawn by the header view below.
    return std::string(" ");
}

std::shared_ptr<ui::View> LookForTeacherViewController::tableView_viewForHeaderInSection(
    ui::TableView& tableView, std::size_t) {
    auto header = ui::View::create(gfx::Rect{0, 0, tableView.bounds().width(), 22});
    // The table's own background is clear and a plain table's header stays in place while rows
    // scroll, so the header needs a solid colour to keep them from showing through.
    header->setBackgroundColor(gfx::Color::white());
    // The line takes the last point of the 22 point header. This height is repeated in
    // tableView_heightForHeaderInSection and has to match it.
    auto line = ui::View::create(gfx::Rect{0, 21, tableView.bounds().width(), 1});
    line->setBackgroundColor(gfx::Color(179.0 / 255, 179.0 / 255, 179.0 / 255, 1));
    header->addSubview(line);
    auto label = ui::Label::create();
    label->setText(kResultHeader);
    label->setFont(gfx::Font::fontWithName("PingFangSC-Light", 14));
    label->setTextColor(kGrey128);
    label->sizeToFit();
    const gfx::Size s = label->frame().size;
    // Puts the text's lower edge 2 points above the line: a label 16 high starts at 21 - 2 - 16 =
    // 3.
    label->setFrame(gfx::Rect{15, 21 - 2 - s.height, s.width, s.height});
    header->addSubview(label);
    return header;
}

std::optional<double> LookForTeacherViewController::tableView_heightForHeaderInSection(
    ui::TableView&, std::size_t) {
    return 22;
}

std::optional<double> LookForTeacherViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return 60;
}

void LookForTeacherViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.row < dataArray_.size()) {
        const Teacher& teacher = dataArray_[indexPath.row];
        createApplyMsgBox_userName_userNickname(teacher.tid, teacher.userName,
                                                teacher.userNickname);
    }
    // Done for every tap, so that the row doesn't stay highlighted and can be chosen again.
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
}
