/*
 * Builds a black page with one scene picture and up to two speaking avatars. createCustomView()
 * stores the first list entry in dialogueInfo_, and both the picture and the avatar models are
 * read from it. Only the answer avatar has the page as its delegate, and its callback lifts the
 * information button back to the front.
 */
#include "src/templates/teacher/SimpleDialogueTemplate.h"

#include "gfx/Image.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/pages/GestureManager.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "ui/ImageView.h"

std::shared_ptr<SimpleDialogueTemplate> SimpleDialogueTemplate::create(const gfx::Rect& frame,
                                                                       const base::Value& record) {
    return ui::View::make<SimpleDialogueTemplate>(frame, record);
}

std::shared_ptr<DialogueAvatarInfo> SimpleDialogueTemplate::avatarInfo(
    const base::Value& entry, const std::string& side, const std::string& avatarImage) {
    // The side is spliced into the key, so "A" reads "actorAText". A missing, non-string or empty
    // text gives null, and the caller then makes no avatar.
    const base::Value text = entry.get("actor" + side + "Text");
    if (!text.isString() || text.string().empty()) return nullptr;
    auto info = DialogueAvatarInfo::create();
    info->avatarImage = avatarImage;
    info->sentence = text.string();
    info->explanation = entry.get("actor" + side + "Detail").stringValue();
    info->soundId = entry.get("actor" + side + "Voice").stringValue();
    return info;
}

void SimpleDialogueTemplate::createCustomView() {
    setBackgroundColor(gfx::Color::black());
    const base::Value list = info_.get("list");
    // A missing or empty list becomes an empty dictionary, so the later lookups find nothing and
    // the page stays plain black.
    dialogueInfo_ =
        list.isArray() && !list.items().empty() ? list.items().front() : base::Value::dictionary();
    // Comes before the avatars, so the picture lies beneath them.
    createSceneImage();

    const auto page = sharedAs<ui::View>();
    if (auto question = avatarInfo(dialogueInfo_, "A", kQuestionAvatarImage))
        questionAvatar_ = DialogueAvatar::initWithType_parentView_info(0, page, question);
    if (auto answer = avatarInfo(dialogueInfo_, "B", kAnswerAvatarImage)) {
        answerAvatar_ = DialogueAvatar::initWithType_parentView_info(1, page, answer);
        answerAvatar_->setDelegate(sharedAs<SimpleDialogueTemplate>());
    }
    CourseBaseTemplateView::createCustomView();
}

void SimpleDialogueTemplate::createSceneImage() {
    const base::Value name = dialogueInfo_.get("image");
    if (!name.isString()) return;
    const auto image = PLEUICreator::cachedImageResourceNamed(name.string());
    // A page that cannot read its picture shows the black page in its place.
    if (!image || image->size().width <= 0 || image->size().height <= 0) return;
    const double w = bounds().width(), h = bounds().height();
    const double imageRatio = image->size().width / image->size().height;
    // The picture covers the page and the excess hangs over equally on both sides. On a 1024 by
    // 768 page, a 1600 by 900 picture is wider (1.78 against 1.33), so it becomes about 1365 by
    // 768 and loses some 171 at the left and right.
    const bool wider = imageRatio > w / h;
    explanationImageView_ =
        wider ? PLEUICreator::createImageViewFromCachedImagename_fixedHeight(name.string(), h)
              : PLEUICreator::createImageViewFromCachedImagename_fixedWidth(name.string(), w);
    if (!explanationImageView_) return;
    // Pictures are made at half size on phones; the scene still fills the page there.
    explanationImageView_->setFrame(wider ? gfx::Rect{0, 0, h * imageRatio, h}
                                          : gfx::Rect{0, 0, w, w / imageRatio});
    // Centring needs the final frame, so it follows the resize.
    PositionTools::placeView_atTheCenterOfTheView(explanationImageView_, sharedAs<ui::View>());
    GestureManager::addPinchGesture(explanationImageView_);
}

void SimpleDialogueTemplate::didDialogueContentShowed() {
    if (!additionalInfoButton_) return;
    // Reorders within the button's own parent, whichever view that is.
    if (auto holder = additionalInfoButton_->superview())
        holder->bringSubviewToFront(additionalInfoButton_);
}
