#include "src/exam/SelectionExamConditionSettingView.h"

#include <algorithm>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/Strings.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/exam/KnowledgePointTableViewController.h"
#include "src/exam/data/UserLevelManager.h"
#include "src/net/ServerCommunicator.h"
#include "ui/AlertView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

const gfx::Color kKnowledgeTextColor = gfx::Color::fromRGB255(77, 77, 77);

std::string lowered(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// An alert delegate that runs one block whatever button dismissed the alert.
class DismissBlock : public ui::AlertViewDelegate {
  public:
    explicit DismissBlock(std::function<void()> block) : block_(std::move(block)) {}
    void alertView_didDismissWithButtonIndex(ui::AlertView&, long) override {
        if (auto block = std::exchange(block_, nullptr)) block();
    }

  private:
    std::function<void()> block_;
};

}  // namespace

std::shared_ptr<SelectionExamConditionSettingView> SelectionExamConditionSettingView::initWithFrame(
    const gfx::Rect& frame) {
    return ui::View::make<SelectionExamConditionSettingView>(frame);
}

SelectionExamConditionSettingView::~SelectionExamConditionSettingView() {
    if (communicator_) communicator_->clearEnvironment();
}

void SelectionExamConditionSettingView::setUp() {
    ui::View::setUp();
    communicator_ = std::make_shared<ServerCommunicator>();
    communicator_->prepare_loadingInView(std::static_pointer_cast<ServerCommunicatorDelegate>(
                                             sharedAs<SelectionExamConditionSettingView>()),
                                         sharedAs<ui::View>());
    subPath_ = UserLevelManager::knowledgePointFileSubPath(
        UserLevelManager::sharedInstance().getCurrentUserLevel());
    const auto path = PathTools::getUpdatableResourcePathBySubpath(subPath_);
    const auto data = path ? base::FileManager::readFile(*path) : std::nullopt;
    if (data) {
        initMakeSelectionExamView(*data);
    } else {
        std::weak_ptr<SelectionExamConditionSettingView> weak =
            sharedAs<SelectionExamConditionSettingView>();
        base::RunLoop::main().postDelayed(
            0.1,
            [weak] {
                if (auto self = weak.lock()) self->promptDownloadKnowledgePointFile();
            },
            this);
    }
    getKnowledgePointList();
}

void SelectionExamConditionSettingView::setDidSelectKnowledgePoint(
    std::function<void(const std::string&)> cb) {
    didSelectKnowledgePoint_ = std::move(cb);
}

std::vector<std::int32_t> SelectionExamConditionSettingView::matches() const {
    return {knowledgePointStatusList_.begin(),
            knowledgePointStatusList_.begin() +
                std::min<std::size_t>(static_cast<std::size_t>(bingleCount_),
                                      knowledgePointStatusList_.size())};
}

void SelectionExamConditionSettingView::initMakeSelectionExamView(const base::Bytes& data) {
    const base::Value parsed = base::Json::parse(std::string(data.begin(), data.end())).value;
    originalKnowledgePointArray_ = parsed.isArray() ? parsed : base::Value::array();
    selectedKnowledgePointArray_.clear();
    knowledgePointStatusList_.clear();
    for (std::size_t i = 0; i < originalKnowledgePointArray_.count(); ++i)
        knowledgePointStatusList_.push_back(static_cast<std::int32_t>(i));
    bingleCount_ = static_cast<std::int32_t>(knowledgePointStatusList_.size());
    if (!searchBar_) createSearch();
    if (!searchTable_) createKnowledgePointTable();
    // A catalogue made before the data arrived (an empty one) is made again from it.
    if (kptvc_ && kptvc_->rowInfoArray().empty() && !originalKnowledgePointArray_.empty()) {
        kptvc_->view()->removeFromSuperview();
        kptvc_.reset();
    }
    std::weak_ptr<SelectionExamConditionSettingView> weak =
        sharedAs<SelectionExamConditionSettingView>();
    base::RunLoop::main().postDelayed(
        0.5,
        [weak] {
            if (auto self = weak.lock()) self->getKnowledgePointList();
        },
        this);
}

void SelectionExamConditionSettingView::createSearch() {
    const double width = DeviceTools::isPad() ? 360 : bounds().width() - 40;
    searchBar_ = ui::SearchBar::create(gfx::Rect{20, 0, width, 40});
    searchBar_->setBackgroundColor(gfx::Color::clear());
    searchBar_->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(
        sharedAs<SelectionExamConditionSettingView>()));
    addSubview(searchBar_);
    noResultLabel_ = ui::Label::create(gfx::Rect{20, 40 + 15, width, 40});
    noResultLabel_->setText(kNoResult);
    noResultLabel_->setTextColor(kKnowledgeTextColor);
    noResultLabel_->setFont(gfx::Font::systemFont(18));
    noResultLabel_->setAlpha(0);
    addSubview(noResultLabel_);
    if (!DeviceTools::isPad()) {
        std::weak_ptr<SelectionExamConditionSettingView> weak =
            sharedAs<SelectionExamConditionSettingView>();
        keyboardObserver_ = base::NotificationCenter::defaultCenter().addObserver(
            ui::KeyboardWillShowNotification, [weak](const base::Notification& note) {
                if (auto self = weak.lock()) self->keyboardWillShow(note);
            });
    }
}

void SelectionExamConditionSettingView::keyboardWillShow(const base::Notification& note) {
    // A keyboard laid out for the other orientation (the phone turned while locked) is not as
    // wide as this view: the search bar gives it up and takes it back two seconds later, when
    // it comes in the screen's orientation, with a word to the teacher meanwhile.
    const gfx::Rect keyboard = ui::Keyboard::frameEnd(note);
    if (!searchBar_ || keyboard.height() <= 0 || keyboard.width() == bounds().width()) return;
    if (keyboardAlert_ && keyboardAlert_->isVisible()) return;
    cancelSearching();
    keyboardAlert_ = ui::AlertView::create("提示", kKeyboardCorrectedMessage, {}, "好的");
    keyboardAlert_->show();
    auto self = sharedAs<SelectionExamConditionSettingView>();
    base::RunLoop::main().postDelayed(
        2.0,
        [self] {
            if (auto alert = std::exchange(self->keyboardAlert_, nullptr))
                alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), false);
            if (self->searchBar_) self->searchBar_->becomeFirstResponder();
        },
        this);
}

void SelectionExamConditionSettingView::createKnowledgePointTable() {
    const gfx::Rect bar = searchBar_->frame();
    const double height = DeviceTools::isPad() ? 440 : 180;
    searchTable_ = ui::TableView::create(
        gfx::Rect{bar.minX(), bar.maxY() + 20 * DeviceTools::getUIScale(), bar.width(), height},
        ui::TableViewStyle::Plain);
    auto self = sharedAs<SelectionExamConditionSettingView>();
    searchTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    searchTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    searchTable_->setAlpha(0);
    addSubview(searchTable_);
}

void SelectionExamConditionSettingView::getKnowledgePointList() {
    if (kptvc_) return;
    kptvc_ = KnowledgePointTableViewController::initWithStyle_info_selectedKnowledgePointArray(
        ui::TableViewStyle::Grouped, originalKnowledgePointArray_, selectedKnowledgePointArray_);
    std::weak_ptr<SelectionExamConditionSettingView> weak =
        sharedAs<SelectionExamConditionSettingView>();
    kptvc_->setDidSelectKnowledgePoint([weak](const std::string& name) {
        auto self = weak.lock();
        if (self && self->didSelectKnowledgePoint_) self->didSelectKnowledgePoint_(name);
    });
    const double width = searchBar_ ? searchBar_->frame().width()
                                    : (DeviceTools::isPad() ? 360 : bounds().width() - 40);
    const double top = searchBar_ ? searchBar_->frame().maxY() : 40;
    kptvc_->view()->setFrame(gfx::Rect{20, top, width, DeviceTools::isPad() ? 520.0 : 220.0});
    addSubview(kptvc_->view());
}

void SelectionExamConditionSettingView::cancelSearching() {
    if (searchBar_) searchBar_->resignFirstResponder();
}

void SelectionExamConditionSettingView::clear() {
    if (searchBar_) searchBar_->setDelegate({});
    if (communicator_) communicator_->clearEnvironment();
    if (searchTable_) {
        searchTable_->setDataSource({});
        searchTable_->setDelegate({});
    }
    keyboardObserver_ = {};
    base::RunLoop::main().cancelAll(this);
}

bool SelectionExamConditionSettingView::nameMatchesSearch(const std::string& name,
                                                          const std::string& searchText) {
    const std::string haystack = lowered(name);
    std::size_t start = 0;
    while (start <= searchText.size()) {
        const std::size_t space = searchText.find(' ', start);
        const std::string word = searchText.substr(start, space - start);
        if (!word.empty() && haystack.find(lowered(word)) == std::string::npos) return false;
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return true;
}

void SelectionExamConditionSettingView::fade(double catalogue, double label, double list) {
    std::weak_ptr<SelectionExamConditionSettingView> weak =
        sharedAs<SelectionExamConditionSettingView>();
    ui::View::animate(0.2, [weak, catalogue, label, list] {
        auto self = weak.lock();
        if (!self) return;
        if (self->kptvc_) self->kptvc_->view()->setAlpha(catalogue);
        if (self->noResultLabel_) self->noResultLabel_->setAlpha(label);
        if (self->searchTable_) self->searchTable_->setAlpha(list);
    });
}

void SelectionExamConditionSettingView::showMatchedKnowledgePoints() {
    bingleCount_ = 0;
    const std::string text = searchBar_ ? searchBar_->text() : std::string();
    if (text.empty()) {
        bingleCount_ = static_cast<std::int32_t>(knowledgePointStatusList_.size());
        fade(1, 0, 0);
        return;
    }
    const auto& records = originalKnowledgePointArray_;
    for (std::size_t i = 0; i < records.count() && i < knowledgePointStatusList_.size(); ++i) {
        const base::Value name = records.at(i).get("name");
        // A record without a name matches no search with a word in it.
        if (!name.isString() && text.find_first_not_of(' ') != std::string::npos) continue;
        if (nameMatchesSearch(name.stringValue(), text))
            knowledgePointStatusList_[static_cast<std::size_t>(bingleCount_++)] =
                static_cast<std::int32_t>(i);
    }
    if (bingleCount_ == 0) {
        fade(0, 1, 0);
        return;
    }
    fade(0, 0, 1);
    if (searchTable_) searchTable_->reloadData();
}

void SelectionExamConditionSettingView::searchBar_textDidChange(ui::SearchBar&,
                                                                const std::string&) {
    showMatchedKnowledgePoints();
}

void SelectionExamConditionSettingView::searchBarSearchButtonClicked(ui::SearchBar&) {
    cancelSearching();
}

std::size_t SelectionExamConditionSettingView::tableView_numberOfRowsInSection(ui::TableView&,
                                                                               std::size_t) {
    return static_cast<std::size_t>(bingleCount_);
}

std::shared_ptr<ui::TableViewCell>
SelectionExamConditionSettingView::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "Cell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    cell->textLabel()->setTextColor(kKnowledgeTextColor);
    cell->textLabel()->setFont(gfx::Font::systemFont(18));
    if (indexPath.row >= knowledgePointStatusList_.size()) return cell;
    const std::string name =
        originalKnowledgePointArray_
            .at(static_cast<std::size_t>(knowledgePointStatusList_[indexPath.row]))
            .get("name")
            .stringValue();
    cell->textLabel()->setText(name);
    const bool chosen =
        std::find(selectedKnowledgePointArray_.begin(), selectedKnowledgePointArray_.end(), name) !=
        selectedKnowledgePointArray_.end();
    cell->setAccessoryType(chosen ? ui::TableViewCellAccessoryType::Checkmark
                                  : ui::TableViewCellAccessoryType::None);
    return cell;
}

std::optional<double> SelectionExamConditionSettingView::tableView_heightForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.row >= knowledgePointStatusList_.size()) return 44;
    const std::string name =
        originalKnowledgePointArray_
            .at(static_cast<std::size_t>(knowledgePointStatusList_[indexPath.row]))
            .get("name")
            .stringValue();
    return PLECommonTools::getTextHeight_byFont_text_constrainedToSize(
               gfx::LineBreakMode::WordWrap, gfx::Font::systemFont(18), name,
               gfx::Size{tableView.bounds().width(), 10000}) +
           24;
}

void SelectionExamConditionSettingView::tableView_didSelectRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row >= static_cast<std::size_t>(bingleCount_)) return;
    selectedKnowledgePointInfo_ = originalKnowledgePointArray_.at(
        static_cast<std::size_t>(knowledgePointStatusList_[indexPath.row]));
    if (didSelectKnowledgePoint_)
        didSelectKnowledgePoint_(selectedKnowledgePointInfo_.get("name").stringValue());
}

void SelectionExamConditionSettingView::promptDownloadKnowledgePointFile() {
    std::weak_ptr<SelectionExamConditionSettingView> weak =
        sharedAs<SelectionExamConditionSettingView>();
    auto delegate = std::make_shared<DismissBlock>([weak] {
        auto self = weak.lock();
        if (!self || !self->communicator_) return;
        self->communicator_->setTag(kDownloadTag);
        self->communicator_->getResourceFile(self->subPath_);
    });
    auto alert = ui::AlertView::create("提示", "未发现知识点信息，需要下载最新的知识点信息",
                                       delegate, std::nullopt, {"下载"});
    // The alert holds its delegate weakly.
    downloadAlertDelegate_ = delegate;
    alert->show();
}

void SelectionExamConditionSettingView::handleRequestCompletion(net::HttpRequest& request) {
    if (request.tag() != kDownloadTag) return;
    const base::Bytes data(request.responseData().begin(), request.responseData().end());
    const auto path = PathTools::getSandBoxUpdatableResourcePathBySubpath(subPath_);
    const bool written = path && PLECommonTools::saveData_toFile(data, *path);
    if (!written) {
        AutoRemoveMessageView::show_withContainerView_completion("下载失败", sharedAs<ui::View>(),
                                                                 {});
        return;
    }
    std::weak_ptr<SelectionExamConditionSettingView> weak =
        sharedAs<SelectionExamConditionSettingView>();
    AutoRemoveMessageView::show_withContainerView_completion(
        "下载成功", sharedAs<ui::View>(), [weak, data] {
            if (auto self = weak.lock()) self->initMakeSelectionExamView(data);
        });
}

void SelectionExamConditionSettingView::handleRequestFail(net::HttpRequest& request) {
    if (request.tag() != kDownloadTag) return;
    AutoRemoveMessageView::show_withContainerView_completion("下载失败", sharedAs<ui::View>(), {});
}
