/*
 * Builds the recommendation screen when its title is set, and keeps its course cards in step with
 * the chosen class. The build creates the swipe row, loads the classes and the saved choice, then
 * adds the title, drop-down and count. Lists from the cache and from the server both go through
 * setRecommendModelArray, which reloads the row and returns to the last chosen course. A request's
 * class and tag key are noted when it is sent, and its answer is filed under them. Picking a class
 * starts the load again; tapping a card saves the choice and posts a notification.
 */
#include "src/library/IntelligentRecommendView.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/NotificationCenter.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "net/HttpRequest.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/UIImage_BoxBlur.h"
#include "src/library/CourseChooseViewController.h"
#include "src/library/IntelligentRecommendModel.h"
#include "src/library/TeacherStudyCourseView.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr const char* kRecommendThinFont = "HelveticaNeue-Thin";

// The soft black glow behind the view's white texts.
void recommendBlackShadow(const std::shared_ptr<ui::Label>& label) {
    gfx::Shadow shadow;
    // With no offset the blur spreads evenly to all sides, which makes a glow and not a drop
    // shadow.
    shadow.offset = {0, 0};
    shadow.blurRadius = 3;
    shadow.color = gfx::Color::black().withAlpha(0.6);
    // The attributes copy the label's colour, font and text as they are now, so those must be set
    // before this call. A later change of text needs another call, as upDateStudiedCountLabel
    // does.
    gfx::TextAttributes attributes;
    attributes.foregroundColor = label->textColor();
    attributes.font = label->font();
    attributes.shadow = shadow;
    label->setAttributedText(gfx::AttributedString(label->text(), attributes));
}

// The label comes back without a frame; the caller either sizes it to its text or sets a frame.
std::shared_ptr<ui::Label> recommendWhiteLabel(const std::string& text, double size) {
    auto label = ui::Label::create();
    label->setText(text);
    label->setFont(gfx::Font::fontWithName(kRecommendThinFont, size));
    label->setTextColor(gfx::Color::white());
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// Accepts a text only if all of it is one decimal number. from_chars stops at the first character
// it cannot use, so "12a" leaves at before end and is refused, as are an empty text and a number
// too large for 64 bits; "-100" gives -100.
std::optional<std::int64_t> recommendClassIdOf(const std::string& text) {
    std::int64_t id = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, id);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return id;
}

std::shared_ptr<TeacherCourseInfoCacheManager> recommendCache() {
    return TeacherCourseInfoCacheManager::sharedInstance();
}

}  // namespace

IntelligentRecommendView::IntelligentRecommendView(const gfx::Rect& frame) : ui::View(frame) {}

IntelligentRecommendView::~IntelligentRecommendView() {
    // prepareDataForView handed this view to the communicator as its delegate, and the
    // communicator is shared, so it is told to clear its environment before the view goes away.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

gfx::Size IntelligentRecommendView::sizeWithText_font_maxSize(const std::string& text,
                                                              const gfx::Font& font,
                                                              gfx::Size maxSize) {
    return TeacherStudyCourseView::sizeWithText_font_maxSize(text, font, maxSize);
}

// --- Building -----------------------------------------------------------------------------------

void IntelligentRecommendView::setTitleLableText(std::string text) {
    // The order matters. The row must exist before prepareDataForView, because a cached list found
    // there reloads the row and scrolls it at once. initBaseView comes last, because the drop-down
    // needs the class list and the restored class name. A second call keeps the row and the
    // background view but replaces the labels and the drop-down.
    titleLableText_ = std::move(text);
    const bool pad = DeviceTools::isPad();
    setBackViewWithImage(gfx::Image::imageNamed("intelligent_backImage_ipad.jpg"));
    if (!courseFlowView_) {
        courseFlowView_ = SwipeView::create({0, 0, bounds().width(), pad ? 300 : 204.72});
        courseFlowView_->setAlignment(SwipeViewAlignment::Center);
        courseFlowView_->setPagingEnabled(false);
        currentStudyIndex_ = 0;
        // The first number is the row's top edge; half the height turns it into a centre. On a
        // tablet that is 260 + 150 = 410.
        courseFlowView_->setCenter(
            {bounds().width() / 2, (pad ? 260 : 188.513) + courseFlowView_->bounds().height() / 2});
        addSubview(courseFlowView_);
        auto self = sharedAs<IntelligentRecommendView>();
        courseFlowView_->setDelegate(std::static_pointer_cast<SwipeViewDelegate>(self));
        courseFlowView_->setDataSource(std::static_pointer_cast<SwipeViewDataSource>(self));
    }
    prepareDataForView();
    initBaseView();
}

void IntelligentRecommendView::setBackViewWithImage(std::shared_ptr<const gfx::Image> image) {
    if (!backImageView_) {
        backImageView_ = ui::ImageView::create(bounds());
        // Filling the view while keeping the proportions can make the picture larger than the
        // view, so the overflow is clipped below.
        backImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
        backImageView_->setClipsToBounds(true);
        // Index 0 keeps the picture behind the other subviews, whatever was added before it.
        insertSubview_atIndex(backImageView_, 0);
    }
    // A light blur: the picture softened and brightened so the white texts stand out.
    backImageView_->setImage(UIImage_BoxBlur::boxblurImageWithBlur_withTintColor(
        image, 0.75, gfx::Color::white().withAlpha(0.3)));
}

void IntelligentRecommendView::prepareDataForView() {
    // A repeated build replaces the communicator, so the previous one is cleared before it is let
    // go.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<IntelligentRecommendView>()),
        nullptr);
    // loadClassLastChoice comes last: it searches the class array and may start a request straight
    // away, which needs the communicator, the classes and their folders in place.
    getClassList();
    creatClassFolders();
    loadClassLastChoice();
}

void IntelligentRecommendView::getClassList() {
    base::Value classes = base::Value::array();
    const base::Value cached = TeacherCourseInfoPersistenceManager::getCachedClassList();
    // Entries without a numeric id are dropped here, so the later loops can read each id as a
    // number without checking again.
    for (const auto& item : cached.items())
        if (item.isDictionary() && item.get("id").isNumber()) classes.append(item);
    base::Value recommend = base::Value::dictionary();
    recommend.set("name", kRecommendClassName);
    recommend.set("id", kRecommendClassId);
    // The pseudo-class goes last and is added even when no class is cached, so the array is not
    // left empty. With two cached classes it is row 2 of the drop-down.
    classes.append(recommend);
    classArray_ = classes;
}

void IntelligentRecommendView::creatClassFolders() {
    // The pseudo-class is part of the array, so it gets a folder under its id -100 like a real
    // class.
    for (const auto& item : classArray_.items())
        recommendCache()->createRecommendClassFolderWithClassId(item.get("id").longLongValue());
}

// Restores the saved class and loads its courses. A saved id that no longer matches a class stays
// in selectedClassId_ but gets no name and no request; initClassSelectBtn then shows the
// placeholder title and opens the list.
void IntelligentRecommendView::loadClassLastChoice() {
    const base::Value choice = recommendCache()->getCachedRecommendClassLastChoiceInfo().get("id");
    selectedClassId_.reset();
    selectedClassName_.reset();
    if (!choice.isNumber()) return;
    selectedClassId_ = choice.longLongValue();
    bool known = false;
    for (const auto& item : classArray_.items()) {
        if (item.get("id").longLongValue() != *selectedClassId_) continue;
        selectedClassName_ = item.get("name").stringValue();
        known = true;
    }
    if (known) getRecommendDataWithClassID(std::to_string(*selectedClassId_));
}

void IntelligentRecommendView::loadCourseLastChioce() {
    if (!selectedClassId_) return;
    const base::Value last =
        recommendCache()
            ->getCachedRecommendCourseLastChoiceInfoByClassId(*selectedClassId_)
            .get("id");
    if (last.isNilOrNull()) return;
    // Ids are compared as text because the model keeps them as text. A model without an id matches
    // nothing, since an absent optional is not equal to a string.
    const std::string lastId = last.stringValue();
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < recommendModelArray_.size(); ++i)
        if (recommendModelArray_[i]->ID == lastId) found = i;
    // The saved course may have dropped out of the list; the row then stays where it is and the
    // selection is unchanged.
    if (!found) return;
    courseFlowView_->scrollToItemAtIndex_duration(*found, 0);
    currentStudyIndex_ = *found;
    selectedCourseId_ = lastId;
}

void IntelligentRecommendView::initBaseView() {
    initTitleLabel();
    initClassSelectBtn();
    initCourseStudiedCountView();
}

void IntelligentRecommendView::initTitleLabel() {
    if (titleLabel_) titleLabel_->removeFromSuperview();
    // Text, font and colour come first, then the size, then the centre: the centre uses the fitted
    // height to put the top edge at 52.008. A title 54 high is centred at 79.008.
    titleLabel_ = recommendWhiteLabel(titleLableText_, 45);
    titleLabel_->sizeToFit();
    titleLabel_->setCenter({bounds().width() / 2, 52.008 + titleLabel_->bounds().height() / 2});
    recommendBlackShadow(titleLabel_);
    addSubview(titleLabel_);
}

void IntelligentRecommendView::initClassSelectBtn() {
    if (classSelectView_) classSelectView_->removeFromSuperview();
    const std::size_t classes = classArray_.count();
    // The count includes the pseudo-class. Up to three classes give 117 * 0.853 = 99.801; five
    // give (117 + 50) * 0.853 = 142.451; from seven on the result would pass 180 and is held
    // there.
    const double rows = static_cast<double>(classes > 3 ? classes - 3 : 0);
    const double height = std::min(180.0, (117 + 25 * rows) * 0.853);
    const double width = 139.039;
    classSelectView_ =
        PLESelectButtonView::initWithFrame({(bounds().width() - width) / 2, 98.07, width, height});
    std::vector<std::string> names;
    // The names keep the order of classArray_, because didSelectRowAtIndexPath uses the tapped row
    // as an index into that array.
    for (const auto& item : classArray_.items()) names.push_back(item.get("name").stringValue());
    classSelectView_->setTableViewTextLableArray(std::move(names));
    classSelectView_->setButtonTitleFontName(kRecommendThinFont);
    classSelectView_->setButtonTitleFontSize(16);
    // The same 25 that the height above adds for each class beyond the third, before scaling;
    // change both together.
    classSelectView_->setTableViewRowHeight(25);
    classSelectView_->setButtonDefaultTitle(selectedClassName_.value_or(kNoClassTitle));
    classSelectView_->setButtonHeight(25);
    classSelectView_->setBackColorAlpha(0.9);
    classSelectView_->layer()->setCornerRadius(8);
    classSelectView_->setClipsToBounds(true);
    classSelectView_->setDelegate(
        std::static_pointer_cast<SelectButtonViewDelegate>(sharedAs<IntelligentRecommendView>()));
    addSubview(classSelectView_);
    // Without a restored class name there are no courses to show yet, so the list opens and
    // invites a choice.
    if (selectedClassName_)
        classSelectView_->closeTableView();
    else
        classSelectView_->openTableView();
}

void IntelligentRecommendView::initCourseStudiedCountView() {
    if (countView_) countView_->removeFromSuperview();
    countView_ = ui::ImageView::create(gfx::Image::imageNamed("lessons_background_iPhone.png"));
    // Placed from the bottom right corner: the 60 by 60 badge ends 6.534 before the right edge and
    // 73.946 above the bottom.
    countView_->setFrame({bounds().width() - 66.534, bounds().height() - 133.946, 60, 60});
    countLabel_ = recommendWhiteLabel("", 24);
    countLabel_->setTextAlignment(gfx::TextAlignment::Center);
    countLabel_->setAdjustsFontSizeToFitWidth(true);
    // The label is still empty, so its height is measured from a sample digit.
    const double numberHeight = std::ceil(
        sizeWithText_font_maxSize("0", gfx::Font::fontWithName(kRecommendThinFont, 24), {}).height);
    // A width of 40 starting at 10 is centred in the 60 wide badge. A count too wide for it is
    // shrunk by the font adjustment set above.
    countLabel_->setFrame({10, 8, 40, numberHeight});
    countView_->addSubview(countLabel_);
    auto caption = recommendWhiteLabel("课已学", 9);
    caption->sizeToFit();
    // The x of 30 is the middle of the badge, and the y leaves a gap of 1 below the number.
    caption->setCenter({30, countLabel_->frame().maxY() + 1 + caption->bounds().height() / 2});
    recommendBlackShadow(caption);
    countView_->addSubview(caption);
    addSubview(countView_);
    // The list may have been loaded before this label existed, so the number is filled in now.
    upDateStudiedCountLabel();
}

void IntelligentRecommendView::upDateStudiedCountLabel() {
    // On the first build a cached list arrives before the label is made. Nothing is lost, because
    // initCourseStudiedCountView calls this again.
    if (!countLabel_) return;
    countLabel_->setText(std::to_string(recommendModelArray_.size()));
    recommendBlackShadow(countLabel_);
}

// --- A class's courses ----------------------------------------------------------------------

IntelligentRecommendView::ModelList IntelligentRecommendView::modelsFromCourses(
    const base::Value& courses) {
    ModelList models;
    for (const auto& course : courses.items())
        if (course.isDictionary())
            models.push_back(IntelligentRecommendModel::commendModelWithDict(course));
    return models;
}

// The array is replaced before the reload, because the row asks this view for its count and cards.
// Scrolling to the last course comes after the reload, when the row already knows the new items.
void IntelligentRecommendView::setRecommendModelArray(ModelList models) {
    recommendModelArray_ = std::move(models);
    if (courseFlowView_) courseFlowView_->reloadData();
    upDateStudiedCountLabel();
    if (courseFlowView_) loadCourseLastChioce();
}

void IntelligentRecommendView::getRecommendDataWithClassID(const std::string& classId) {
    const auto id = recommendClassIdOf(classId);
    // Without a valid class id, a communicator or a catalog id nothing is sent, and the list on
    // screen stays as it is.
    if (!id || !serverCommunicator_ || !catalogId_) return;
    // The tag key joins catalog and class, so each pair has its own tag: catalog "c7" with class
    // -100 gives "c7-100recommendEtagId". It reads selectedClassId_ and not the argument, so
    // callers must set the selection before calling.
    recommendEtagId_ = *catalogId_ +
                       (selectedClassId_ ? std::to_string(*selectedClassId_) : std::string()) +
                       "recommendEtagId";
    std::optional<std::string> etag =
        TeacherStorageWrapper::sharedInstance()->getVersionTagByInfoId(recommendEtagId_);

    const base::Value cached = recommendCache()->getCachedRecommendCourseListInfoByClassId(*id);
    // A cached list with no courses counts as no cache, so it is asked for in full again under the
    // loading overlay.
    const bool hasCache = cached.isArray() && cached.count() > 0;
    if (hasCache) {
        setRecommendModelArray(modelsFromCourses(cached));
        serverCommunicator_->setLoadingParentView({});
        serverCommunicator_->setTag(0);
    } else {
        // Without a list to compare with, the whole list is asked for.
        etag.reset();
        serverCommunicator_->setLoadingParentView(sharedAs<ui::View>());
        serverCommunicator_->setTag(1);
    }
    // Noted before the request goes out, because handleRequestCompletion files the answer by these
    // two values and not by the current selection.
    requestedClassId_ = id;
    requestedEtagId_ = recommendEtagId_;
    const std::optional<std::string> group =
        *id == kRecommendClassId ? std::nullopt : std::optional<std::string>(classId);
    serverCommunicator_->getRecommenDataWithCatalogId_andGroupId_andEtag(*catalogId_, group, etag);
}

void IntelligentRecommendView::handleRequestCompletion(net::HttpRequest& request) {
    // No class noted means this view has not sent a request, so there is nowhere to file the
    // answer.
    if (!requestedClassId_) return;
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // A body that cannot be read changes nothing: the last good list stays shown and current.
    if (!reply.isDictionary()) return;
    base::Value courses = reply.get("courses");
    // A missing or null course list is taken as an empty one, which clears the cards and is
    // cached. A value of another type is ignored.
    if (courses.isNilOrNull()) courses = base::Value::array();
    if (!courses.isArray()) return;

    const bool stored =
        recommendCache()->cacheRecommendCourseListInfo_ClassId(courses, *requestedClassId_);
    const std::string etag = request.responseHeaders().value("Etag");
    // The tag is saved only after the list was written. With a new tag beside an old cached list,
    // the next request could be answered as not modified and the old list would stay.
    if (stored && !etag.empty())
        TeacherStorageWrapper::sharedInstance()->setInfoVersionByInfoId_versionTag(requestedEtagId_,
                                                                                   etag);
    // The new list is shown even when writing it to the cache failed.
    setRecommendModelArray(modelsFromCourses(courses));
}

// --- Cards ------------------------------------------------------------------------------------

std::shared_ptr<ui::View> IntelligentRecommendView::swipeView_viewForItemAtIndex_reusingView(
    SwipeView& swipeView, std::size_t index, const std::shared_ptr<ui::View>& reusingView) {
    // The cast gives null both for no view and for a view of another class; either way a new card
    // is made. A reused card skips createBaseUI and is only filled again.
    auto card = std::dynamic_pointer_cast<TeacherStudyCourseView>(reusingView);
    if (!card) {
        card = TeacherStudyCourseView::create(
            {0, 0, DeviceTools::isPad() ? 468.0 : DeviceTools::scaledValue(468, 260),
             swipeView.bounds().height()});
        card->createBaseUI();
    }
    if (index >= recommendModelArray_.size()) return card;
    const auto& model = recommendModelArray_[index];
    card->setViewWithTitle_imageUrlStirng_type_difficulty_needLock_index(
        model->name, std::nullopt, model->type, model->difficulty, false, static_cast<long>(index));
    // The answer carries no learned-by count, so the card shows no badge rather than a made-up
    // number.
    card->removeStudiedStudentCountView();
    return card;
}

void IntelligentRecommendView::swipeView_didSelectItemAtIndex(SwipeView&, std::size_t index) {
    // A tap needs a chosen class, because the course's folder and the saved last choice both
    // depend on it.
    if (index >= recommendModelArray_.size() || !selectedClassId_) return;
    const auto model = recommendModelArray_[index];
    if (!model->ID) return;
    // Class 35 gives "recommend/35" and the pseudo-class "recommend/-100".
    const std::string subPath = "recommend/" + std::to_string(*selectedClassId_);
    auto& teacher = TeacherGlobal::sharedInstance();
    teacher.setSubPathOfCacheCourse(subPath);

    base::Value choice = base::Value::dictionary();
    choice.set(CourseChooseViewController::kSubPathKey, subPath);
    choice.set(CourseChooseViewController::kIdKey, *model->ID);
    choice.set(CourseChooseViewController::kNeedUpdateKey, true);
    // The model keeps the time as text, while the notification carries it as a number.
    choice.set(CourseChooseViewController::kLastModifiedKey,
               base::Value(model->lastModified.value_or("")).doubleValue());
    choice.set(CourseChooseViewController::kCanRecommendKey, model->recommend);
    teacher.setCourseSource(0);
    teacher.setCurrentCategoryName(model->name);

    selectedCourseId_ = model->ID;
    currentStudyIndex_ = index;
    base::Value last = base::Value::dictionary();
    last.set("id", *model->ID);
    last.set("name", model->name.value_or(""));
    // Saved under the class, so each class returns to its own course; loadCourseLastChioce reads
    // back only the id.
    recommendCache()->cacheRecommendCourseLastChoiceInfo_ClassId(last, *selectedClassId_);
    // Posted last, so that observers find the global state and the saved choice already in place.
    base::NotificationCenter::defaultCenter().post(notify::kCategoryIsSelected, {}, choice);
}

// --- The class drop-down --------------------------------------------------------------------

void IntelligentRecommendView::didSelectRowAtIndexPath(const ui::IndexPath& indexPath) {
    if (indexPath.row >= classArray_.count()) return;
    const base::Value item = classArray_.at(indexPath.row);
    // The selection is updated before the request, because the tag key is built from it.
    selectedClassId_ = item.get("id").longLongValue();
    selectedClassName_ = item.get("name").stringValue();
    getRecommendDataWithClassID(std::to_string(*selectedClassId_));
    base::Value choice = base::Value::dictionary();
    // Stored as a number, because loadClassLastChoice ignores a saved id of another type.
    choice.set("id", *selectedClassId_);
    recommendCache()->cacheRecommendClassLastChoiceInfo(choice);
}
