/*
 * Finds the logic tree text in a page's record and, when there is some, builds a view with two
 * faces and a button that flips between them. The text found by logicTreeText both decides whether
 * anything is built and fills the second face. A press on the button starts the flip; when the
 * turn has ended, the button is relabelled, the subclass gets its hook and observers are told
 * which face shows. Both the button and the turn depend on createTransitionView having run, and
 * without it a flip request does nothing.
 */
#include "src/templates/teacher/CourseBaseTemplateView.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/LongSentencesShowContainer.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

const gfx::Color kStructureColor = gfx::Color::fromRGB255(240, 184, 0);

// An empty string counts as blank too, because the search then finds nothing.
bool isBlankTreeText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The tree text of one key: a string as it is; a list's strings as sentences ("//" between).
std::string treeTextOf(const base::Value& value) {
    if (value.isString()) return value.string();
    if (!value.isArray()) return {};
    std::string text;
    // The separator is added only once some text has been kept, so skipped items leave no stray
    // marks: "A", " ", "B" gives "A//B".
    for (const base::Value& item : value.items()) {
        if (!item.isString() || isBlankTreeText(item.string())) continue;
        if (!text.empty()) text += "//";
        text += item.string();
    }
    return text;
}

}  // namespace

std::shared_ptr<CourseBaseTemplateView> CourseBaseTemplateView::create(const gfx::Rect& frame,
                                                                       const base::Value& record) {
    return ui::View::make<CourseBaseTemplateView>(frame, record);
}

void CourseBaseTemplateView::initVariables() {
    TeacherBaseTemplateView::initVariables();
    htmlFontColor_ = "#FFF";
}

// A blank "new_tree" does not end the search; the loop then tries "tree". Callers can take an
// empty result to mean that there is no tree.
std::string CourseBaseTemplateView::logicTreeText(const base::Value& record) {
    for (const char* key : {"new_tree", "tree"}) {
        std::string text = treeTextOf(record.get(key));
        if (!isBlankTreeText(text)) return text;
    }
    return {};
}

bool CourseBaseTemplateView::hasLogicTree() const {
    // Judged on the record itself: an empty list or a blank text is no tree, whatever its key.
    return !logicTreeText(info_).empty();
}

// A second call returns at once, so the view and its button are built a single time. The tree view
// comes last because it needs the button's final left edge.
void CourseBaseTemplateView::createTransitionView() {
    if (!hasLogicTree() || transitionView_) return;
    const double w = bounds().width(), h = bounds().height();
    transitionView_ = TransitionTextView::create({0, 0, w, h});
    addSubview(transitionView_);

    const auto self = sharedAs<CourseBaseTemplateView>();
    const double buttonWidth = DeviceTools::scaledValue(180),
                 buttonHeight = DeviceTools::scaledValue(30, 30);
    alterLogicTreeButton_ = ui::Button::create({0, 0, buttonWidth, buttonHeight});
    alterLogicTreeButton_->setBackgroundColor(gfx::Color::clear());
    alterLogicTreeButton_->titleLabel()->setFont(
        gfx::Font::systemFont(DeviceTools::scaledValue(17, 13.664)));
    alterLogicTreeButton_->addTarget_action_forControlEvents(
        self, &CourseBaseTemplateView::alterLogicTree, ui::ControlEvent::TouchUpInside);
    updateAlterButton();
    addSubview(alterLogicTreeButton_);

    if (additionalInfoButton_) {
        // The button goes to the left of the additional info button with a gap between them.
        // Unscaled, an info button at x 900 gives a centre of 900 - 20 - 90 = 790, so the right
        // edge is at 880.
        alterLogicTreeButton_->setCenter(
            {additionalInfoButton_->frame().x() - DeviceTools::scaledValue(20) - buttonWidth / 2,
             h - DeviceTools::scaledValue(40) - buttonHeight / 2});
    } else {
        const double m = DeviceTools::scaledValue(40, 17);
        alterLogicTreeButton_->setCenter({w - m - buttonWidth / 2, h - m - buttonHeight / 2});
    }

    logicTreeView_ = LongSentencesShowContainer::create({0, 0, w, h}, logicTreeText(info_),
                                                        alterLogicTreeButton_->frame().x());
    transitionView_->secondaryView()->addSubview(logicTreeView_);
}

// The title names the face a press will bring, not the one showing.
void CourseBaseTemplateView::updateAlterButton() {
    const bool primary = !transitionView_ || transitionView_->displayingPrimary();
    alterLogicTreeButton_->setTitle_forState(primary ? kStructureTitle : kPassageTitle,
                                             ui::ControlState::Normal);
    alterLogicTreeButton_->setTitleColor_forState(primary ? kStructureColor : gfx::Color::white(),
                                                  ui::ControlState::Normal);
}

void CourseBaseTemplateView::alterLogicTree() {
    if (!transitionView_ || !alterLogicTreeButton_) return;
    alterLogicTreeButton_->setHidden(true);
    std::weak_ptr<CourseBaseTemplateView> weakSelf = sharedAs<CourseBaseTemplateView>();
    const bool started = transitionView_->horizontalFlipWithCompletion([weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->bringSubviewToFront(self->alterLogicTreeButton_);
        self->updateAlterButton();
        self->alterLogicTreeButton_->setHidden(false);
        // The hook runs before the notification is posted, so the subclass has rearranged itself
        // by the time observers hear of the turn. The posted value is true for the primary face.
        self->actionAfterShowLogicTree();
        base::NotificationCenter::defaultCenter().post(
            kAnnotationButtonState, base::Value(self->transitionView_->displayingPrimary()));
    });
    // A turn refused (one is under way) must not leave the button hidden for good.
    if (!started) alterLogicTreeButton_->setHidden(false);
}
