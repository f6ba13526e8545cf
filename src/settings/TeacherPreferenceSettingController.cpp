#include "src/settings/TeacherPreferenceSettingController.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/SegmentedControl.h"

namespace {

constexpr double kMargin = 40;
constexpr double kCaptionWidth = 60;

}  // namespace

TeacherPreferenceSettingController::~TeacherPreferenceSettingController() {
    if (communicator_) communicator_->clearEnvironment();
}

std::vector<TeacherPreferenceSettingController::Choice>
TeacherPreferenceSettingController::loadMaterials() {
    std::vector<Choice> choices;
    if (auto path = PathTools::getUpdatableResourcePathBySubpath(
            std::string("preference/book_edition.json"))) {
        const base::JsonResult read = base::Json::readFile(*path);
        if (read.ok() && read.value.isArray()) {
            for (const base::Value& entry : read.value.items()) {
                if (!entry.get("id").isString() || !entry.get("name").isString()) continue;
                choices.push_back({entry.get("id").stringValue(), entry.get("name").stringValue()});
            }
        }
    }
    if (choices.empty()) choices.push_back({"pep", "人教版"});
    return choices;
}

std::shared_ptr<ui::SegmentedControl> TeacherPreferenceSettingController::addRow(
    const std::string& caption, const std::vector<Choice>& choices, double y) {
    const double width = view()->bounds().width();
    auto label = ui::Label::create(gfx::Rect{kMargin, y, kCaptionWidth, 29});
    label->setFont(gfx::Font::boldSystemFont(16));
    label->setTextColor(gfx::Color::fromRGB255(50, 50, 50));
    label->setText(caption);
    view()->addSubview(label);
    // Embedded in the settings the screen gets the detail pane's width after it has loaded.
    std::vector<std::string> titles;
    for (const Choice& c : choices) titles.push_back(c.title);
    auto control = ui::SegmentedControl::createWithItems(titles);
    control->setFrame(
        gfx::Rect{kMargin + kCaptionWidth, y, width - 2 * kMargin - kCaptionWidth, 29});
    control->setSelectedSegmentIndex(0);
    control->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    view()->addSubview(control);
    return control;
}

void TeacherPreferenceSettingController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("教学偏好");
    view()->setBackgroundColor(gfx::Color::white());
    grades_ = {{"1", "一年级"}, {"2", "二年级"}, {"3", "三年级"},
               {"4", "四年级"}, {"5", "五年级"}, {"6", "六年级"}};
    materials_ = loadMaterials();
    levels_ = {{"1", "基础"}, {"2", "提高"}, {"3", "拓展"}};

    const double width = view()->bounds().width();
    auto heading = ui::Label::create(gfx::Rect{kMargin, 60, width - 2 * kMargin, 30});
    heading->setFont(gfx::Font::boldSystemFont(22));
    heading->setTextColor(gfx::Color::fromRGB255(50, 50, 50));
    heading->setText("请选择您的教学偏好");
    heading->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    view()->addSubview(heading);
    auto hint = ui::Label::create(gfx::Rect{kMargin, 96, width - 2 * kMargin, 20});
    hint->setFont(gfx::Font::systemFont(13));
    hint->setTextColor(gfx::Color::fromRGB255(120, 120, 120));
    hint->setText("课程目录将按您的偏好推荐课程");
    hint->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    view()->addSubview(hint);

    gradeControl_ = addRow("年级", grades_, 150);
    materialControl_ = addRow("教材", materials_, 200);
    levelControl_ = addRow("难度", levels_, 250);

    doneButton_ = ui::Button::create(gfx::Rect{(width - 160) / 2, 320, 160, 40});
    doneButton_->setBackgroundColor(gfx::Color::fromRGB255(50, 50, 50));
    doneButton_->setTitle_forState(canBack_ ? "确 定" : "开 始", ui::ControlState::Normal);
    doneButton_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                     ui::Autoresizing::FlexibleRightMargin);
    doneButton_->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    doneButton_->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
    std::weak_ptr<TeacherPreferenceSettingController> weakSelf =
        sharedAs<TeacherPreferenceSettingController>();
    doneButton_->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->save();
        },
        ui::ControlEvent::TouchUpInside);
    view()->addSubview(doneButton_);
    // A first-time set-up is not left without a preference.
    if (firstSet_) navigationItem()->setHidesBackButton(true);
}

void TeacherPreferenceSettingController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto nav = navigationController();
    if (fullScreen_ && nav && !nav->isNavigationBarHidden()) {
        nav->setNavigationBarHidden(true);
        hidNavigationBar_ = true;
    }
}

void TeacherPreferenceSettingController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (hidNavigationBar_) {
        if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
        hidNavigationBar_ = false;
    }
}

std::string TeacherPreferenceSettingController::chosen(
    const std::shared_ptr<ui::SegmentedControl>& control,
    const std::vector<Choice>& choices) const {
    const int index = control ? control->selectedSegmentIndex() : -1;
    if (index < 0 || static_cast<std::size_t>(index) >= choices.size()) return {};
    return choices[static_cast<std::size_t>(index)].id;
}

void TeacherPreferenceSettingController::save() {
    if (communicator_) communicator_->clearEnvironment();
    communicator_ = std::make_shared<TeacherServerCommunicator>();
    communicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                             sharedAs<TeacherPreferenceSettingController>()),
                                         view());
    const std::string level = chosen(levelControl_, levels_);
    communicator_->postPreferenceSettingWithGrade_andMaterial_andLevels(
        chosen(gradeControl_, grades_), chosen(materialControl_, materials_),
        level.empty() ? std::vector<std::string>{} : std::vector<std::string>{level});
}

void TeacherPreferenceSettingController::handleRequestCompletion(net::HttpRequest&) {
    const std::string level = chosen(levelControl_, levels_);
    base::Value levels = base::Value::array();
    if (!level.empty()) levels.append(level);
    TeacherCourseInfoCacheManager::sharedInstance()->cachedPreferenceInfo(
        base::Value::dictionary({{"selectedGradeStr", chosen(gradeControl_, grades_)},
                                 {"selectedMaterialStr", chosen(materialControl_, materials_)},
                                 {"selectedLevels", levels}}));
    auto nav = navigationController();
    if (nav && nav->topViewController().get() == this) nav->popViewControllerAnimated(true);
    base::NotificationCenter::defaultCenter().post(notify::kMsgPrefereceSetComplete);
}

void TeacherPreferenceSettingController::handleRequestFail(net::HttpRequest&) {
    AutoRemoveMessageView::show("未能连接到服务器");
}
