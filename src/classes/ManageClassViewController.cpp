#include "src/classes/ManageClassViewController.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/ReloadViewManager.h"
#include "src/classes/ManageClassCell.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

std::shared_ptr<ui::Button> manageClassBarButton(const std::string& title, double width,
                                                 double height) {
    auto button = ui::Button::create(gfx::Rect{0, 0, width, height});
    button->setTitle_forState(title, ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    return button;
}

}  // namespace

ManageClassViewController::~ManageClassViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void ManageClassViewController::setUp() {
    ui::ViewController::setUp();
    createChatButton();
    // Before the view exists: fills the cached class list only.
    getClassList(false);
}

void ManageClassViewController::createChatButton() {
    msgButton_ = manageClassBarButton("消息", 40, 25);
    msgBadgeLabel_ = ui::Label::create(gfx::Rect{33, -5, 18, 18});
    msgBadgeLabel_->setBackgroundColor(gfx::Color::red());
    msgBadgeLabel_->setTextColor(gfx::Color::white());
    msgBadgeLabel_->setFont(gfx::Font::systemFont(11));
    msgBadgeLabel_->setTextAlignment(gfx::TextAlignment::Center);
    msgBadgeLabel_->layer()->setCornerRadius(9);
    msgBadgeLabel_->setClipsToBounds(true);
    msgBadgeLabel_->setHidden(true);
    // The badge stands out of the button's top right corner; the holder leaves it room inside
    // the bar.
    auto holder = ui::View::create(gfx::Rect{0, 0, 52, 25});
    holder->addSubview(msgButton_);
    holder->addSubview(msgBadgeLabel_);
    updateMsgButtonItemWithBadgeValue(msgBadge_);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(holder));
}

void ManageClassViewController::viewDidLoad() {
    if (!msgButton_) createChatButton();
    const auto self = sharedAs<ManageClassViewController>();
    view()->setBackgroundColor(gfx::Color::white());
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle("班级管理");
    PLECommonTools::addWhiteTitle_inViewController("班级管理", self);
    PLECommonTools::setDarkNavigationBar(self);
    auto help = manageClassBarButton("帮助", 40, 25);
    help->addTarget_action_forControlEvents(self, &ManageClassViewController::showManageClassHelp,
                                            ui::ControlEvent::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(help));

    const gfx::Rect bounds = view()->bounds();
    classTableView_ = ui::TableView::create(gfx::Rect{0, 0, kClassColumnWidth, bounds.height()},
                                            ui::TableViewStyle::Plain);
    classTableView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    classTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    classTableView_->setShowsVerticalScrollIndicator(false);
    classTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    classTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(classTableView_);
    auto divider = ui::View::create(gfx::Rect{kClassColumnWidth, 0, 1, bounds.height()});
    divider->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    divider->setBackgroundColor(gfx::Color(128 / 255.0, 128 / 255.0, 128 / 255.0));
    view()->addSubview(divider);

    currentSelectedIndex_ = -1;
    getClassList(true);
}

ui::InterfaceOrientationMask ManageClassViewController::supportedInterfaceOrientations() const {
    if (DeviceTools::isPhone() || PLECommonTools::isStudentVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

void ManageClassViewController::updateMsgButtonItemWithBadgeValue(
    const std::optional<std::string>& badge) {
    msgBadge_ = badge;
    if (!msgBadgeLabel_) return;
    msgBadgeLabel_->setHidden(!badge || badge->empty());
    msgBadgeLabel_->setText(badge.value_or(""));
}

// The four-page guide on creating classes is not drawn yet: the button and the home screen's
// first-visit call land here without effect.
void ManageClassViewController::showManageClassHelp() {}

void ManageClassViewController::getClassList() {
    getClassList(true);
}

void ManageClassViewController::initServerCommunicator() {
    if (serverCommunicator_) {
        serverCommunicator_->cancelRequest();
        serverCommunicator_->clearEnvironment();
    }
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->setDelegate(std::static_pointer_cast<ServerCommunicatorDelegate>(
        sharedAs<ManageClassViewController>()));
}

void ManageClassViewController::getClassList(bool isUpdateClassList) {
    isUpdateClassList_ = isUpdateClassList;
    classArray_.clear();
    initServerCommunicator();
    serverCommunicator_->setTag(kTagClassList);
    serverCommunicator_->getClassList();
}

void ManageClassViewController::handleRequestCompletion(net::HttpRequest& request) {
    if (request.tag() == kTagGetStudents) {
        const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
        if (reply.isArray()) actionsAfterGetStudentList(reply);
        return;
    }
    if (request.tag() != kTagClassList) return;
    if (reloadViewManager_) reloadViewManager_->hideReloadView();
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (!reply.isArray()) return;
    classArray_.clear();
    for (const base::Value& record : reply.items()) {
        if (record.isDictionary()) classArray_.push_back(ManageClassInfo::fromRecord(record));
    }
    classArray_.push_back(ManageClassInfo::createDefaultClass());
    TeacherCourseInfoPersistenceManager::saveClassList(reply);
    if (!classTableView_) return;
    classTableView_->reloadData();
    if (isUpdateClassList_) selectRow(0);
}

void ManageClassViewController::handleRequestFail(net::HttpRequest& request) {
    if (request.tag() == kTagGetStudents) {
        // The area shows no students; the cached members stay as they were.
        studentArray_ = base::Value::array();
        showStudentArea();
        return;
    }
    if (request.tag() != kTagClassList || !isViewLoaded()) return;
    if (!reloadViewManager_) reloadViewManager_ = std::make_shared<ReloadViewManager>();
    std::weak_ptr<ManageClassViewController> weakSelf = sharedAs<ManageClassViewController>();
    const double width = view()->bounds().width() - kClassColumnWidth;
    reloadViewManager_->createReloadViewWithContainer_msgframe_tapped(
        view(), gfx::Rect{kClassColumnWidth, 80, width, 25}, [weakSelf] {
            if (auto self = weakSelf.lock()) self->getClassList();
        });
    // The column stays in front: only its add row is left, so a class can still be created.
    view()->bringSubviewToFront(classTableView_);
    classTableView_->reloadData();
}

std::size_t ManageClassViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                       std::size_t) {
    return classArray_.size() + 1;
}

std::shared_ptr<ui::TableViewCell> ManageClassViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ManageClassCell>(
        tableView.dequeueReusableCellWithIdentifier(ManageClassCell::kReuseIdentifier));
    if (!cell) cell = ManageClassCell::create();
    if (indexPath.row < classArray_.size()) {
        cell->showClass(classArray_[indexPath.row]);
    } else {
        cell->showAddRow();
    }
    cell->setCardSelected(static_cast<std::int64_t>(indexPath.row) == currentSelectedIndex_);
    return cell;
}

void ManageClassViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                  const ui::IndexPath& indexPath) {
    selectRow(indexPath.row);
}

void ManageClassViewController::selectRow(std::size_t row) {
    // The add row opens the add-class dialog, which is not built yet.
    if (row >= classArray_.size()) return;
    currentSelectedIndex_ = static_cast<std::int64_t>(row);
    if (classTableView_) classTableView_->reloadData();
    const ManageClassInfo& info = classArray_[row];
    studentArray_ = base::Value::array();
    if (info.isDefaultClass) {
        // Students in no class and applications come with the applications screen.
        currentClassId_ = -1;
        showStudentArea();
        return;
    }
    currentClassId_ = base::Value(info.classId).longLongValue();
    showStudentArea();
    initServerCommunicator();
    serverCommunicator_->setTag(kTagGetStudents);
    serverCommunicator_->getStudentListByClassId(currentClassId_);
}

void ManageClassViewController::actionsAfterGetStudentList(const base::Value& members) {
    TeacherCourseInfoPersistenceManager::saveStudentList_classId(members, currentClassId_);
    studentArray_ = members;
    showStudentArea();
}

void ManageClassViewController::showStudentArea() {
    if (studentArea_) studentArea_->removeFromSuperview();
    if (currentSelectedIndex_ < 0 || !isViewLoaded()) return;
    const ManageClassInfo& info = classArray_[static_cast<std::size_t>(currentSelectedIndex_)];
    const gfx::Rect bounds = view()->bounds();
    studentArea_ = ui::View::create(gfx::Rect{
        kClassColumnWidth + 1, 0, bounds.width() - kClassColumnWidth - 1, bounds.height()});
    studentArea_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                      ui::Autoresizing::FlexibleHeight);
    auto title = ui::Label::create(gfx::Rect{30, 20, studentArea_->bounds().width() - 60, 30});
    title->setFont(gfx::Font::boldSystemFont(20));
    title->setTextColor(gfx::Color(0.2, 0.2, 0.2));
    title->setText(info.isDefaultClass
                       ? info.className
                       : info.className + "  " + std::to_string(info.studentCount) + "人");
    studentArea_->addSubview(title);

    // One tile per member: the avatar picture over the name, five to a row.
    constexpr double kTileWidth = 120, kTileHeight = 140, kGap = 14;
    const gfx::ImagePtr avatar = gfx::Image::imageNamed("default_avatar");
    std::size_t index = 0;
    for (const base::Value& member : studentArray_.items()) {
        const double x = 30 + static_cast<double>(index % 5) * (kTileWidth + kGap);
        const double y = 70 + static_cast<double>(index / 5) * (kTileHeight + kGap);
        auto tile = ui::View::create(gfx::Rect{x, y, kTileWidth, kTileHeight});
        auto picture = ui::ImageView::create(gfx::Rect{20, 8, 80, 80});
        picture->setImage(avatar);
        picture->setBackgroundColor(gfx::Color::fromRGB255(190, 200, 212));
        picture->layer()->setCornerRadius(40);
        picture->setClipsToBounds(true);
        tile->addSubview(picture);
        auto name = ui::Label::create(gfx::Rect{0, 98, kTileWidth, 24});
        name->setTextAlignment(gfx::TextAlignment::Center);
        name->setFont(gfx::Font::systemFont(16));
        name->setTextColor(gfx::Color(0.2, 0.2, 0.2));
        const std::string realName = member.get("realname").stringValue();
        name->setText(realName.empty() ? member.get("username").stringValue() : realName);
        tile->addSubview(name);
        studentArea_->addSubview(tile);
        ++index;
    }
    view()->addSubview(studentArea_);
}
