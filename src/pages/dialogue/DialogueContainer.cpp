#include "src/pages/dialogue/DialogueContainer.h"

#include "src/Common/tools/PLECommonTools.h"
#include "src/pages/dialogue/DialogueActor.h"
#include "src/pages/dialogue/DialogueManager.h"
#include "ui/TapGestureRecognizer.h"

std::shared_ptr<DialogueContainer> DialogueContainer::initWithFrame_dialogueInfo_DialogueFontStyle(
    const gfx::Rect& frame, const base::Value& info, std::int64_t style) {
    auto container = make<DialogueContainer>(frame);
    container->build(info, style);
    return container;
}

DialogueContainer::~DialogueContainer() {
    didTapped_ = nullptr;
    // The manager's own teardown clears the dialogue (queue, line views, blocks).
    manager_.reset();
}

void DialogueContainer::build(const base::Value& info, std::int64_t style) {
    setCanCancelContentTouches(true);
    setUserInteractionEnabled(true);
    info_ = info;
    selectedType_ = -1;
    if (!info_.get("list").isArray()) return;

    auto self = std::static_pointer_cast<DialogueContainer>(shared_from_this());
    manager_ = DialogueManager::initWithDialogueInfo_container_DialogueFontStyle(info_.get("list"),
                                                                                 self, style);
    std::weak_ptr<DialogueContainer> weak = self;
    manager_->setDidOneDialogueShown([weak](double bottom) {
        auto container = weak.lock();
        if (container && bottom > container->contentSize().height)
            container->resetContentSize(bottom);
    });
    manager_->setDidShownAllSentence([weak] {
        if (auto container = weak.lock()) container->handleDidShownAllSentence();
    });

    if (PLECommonTools::isTeacherVersion()) {
        tap_ = std::make_shared<ui::TapGestureRecognizer>();
        tap_->addTarget([weak](ui::GestureRecognizer& recognizer) {
            if (auto container = weak.lock()) container->handleTap(recognizer.shared_from_this());
        });
        addGestureRecognizer(tap_);
    }
}

// Advancing: the next line is revealed. When it is the last one, the end of its sound (after its
// full reveal) asks for a further line, which ends the dialogue; a line fully revealed without a
// later sound ends it through handleDidShownAllSentence instead. Whichever comes first ends it:
// the manager's showLastDialogue is cleared by that further call, so the other does nothing.
//
// Both checks look at the last line itself, not only at whether the last line is current. A line
// with segments plays its whole sound after its full reveal, and by then the learner's page has
// already moved on to the next line (a teacher may also tap on while a line still plays); the end
// of that earlier line must not end the dialogue before the last line has been revealed, nor end
// it a second time.
void DialogueContainer::handleTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
    bool ended = false;
    if (manager_) {
        std::weak_ptr<DialogueContainer> weak =
            std::static_pointer_cast<DialogueContainer>(shared_from_this());
        const std::int32_t index = manager_->currentActorIndex() + 1;
        ended = manager_->showOneDialogue_completion(true, [weak, recognizer, index] {
            auto container = weak.lock();
            if (!container || !container->manager_) return;
            const auto& manager = *container->manager_;
            if (manager.showLastDialogue() && manager.currentActorIndex() == index)
                container->handleTap(recognizer);
        });
        if (ended) removeTap();
    }
    // Copied: the owner may replace the block from inside it.
    if (auto block = didTapped_) block(ended);
}

void DialogueContainer::showNext() {
    handleTap(nullptr);
}

void DialogueContainer::showOneDialogue() {
    if (manager_) manager_->showOneDialogue();
}

void DialogueContainer::handleDidShownAllSentence() {
    if (!manager_) return;
    if (manager_->showLastDialogue()) {
        // An earlier line finishing late leaves the last one to end the dialogue itself.
        const auto last = manager_->getCurrentActor();
        if (last && last->hasShownAllSentence()) handleTap(nullptr);
        return;
    }
    resetNextButtonPosition(contentSize().height);
}

void DialogueContainer::resetNextButtonPosition(double y) {
    (void)y;
    // The teacher advances by tapping; the learner's page goes on by itself.
    if (PLECommonTools::isStudentVersion()) showNext();
}

void DialogueContainer::resetContentSize(double y) {
    setContentSize({contentSize().width, y});
    const double height = bounds().size.height;
    if (y > height) setContentOffset_animated({contentOffset().x, y - height}, true);
}

void DialogueContainer::removeTap() {
    if (!tap_) return;
    removeGestureRecognizer(tap_);
    tap_.reset();
}

// Role play runs over lines that were all revealed once: each reveal now plays the whole line,
// and the end of its sound drives the next step (DialogueManager::showOneDialogueBetweenTowActor).
void DialogueContainer::beginPlayAsActor(std::int32_t role) {
    selectedType_ = role;
    removeTap();
    if (!manager_) return;
    manager_->removeAll();
    setContentSize({contentSize().width, bounds().size.height});
    setContentOffset({contentOffset().x, 0});
    manager_->makeSelfCanPlay();
    if (role == 0) {
        manager_->showOneDialogueBetweenTowActor();
    } else {
        manager_->showOneDialogue_completion(false, nullptr);
        manager_->promptNeedRecord();
    }
}

void DialogueContainer::beginRecord() {
    if (manager_) manager_->beginRecord();
}

void DialogueContainer::endRecord() {
    if (manager_) manager_->endRecord();
}

void DialogueContainer::showNotes() {
    if (manager_) manager_->showNotes();
}

void DialogueContainer::stopPlay() {
    if (manager_) manager_->stopPlay();
}

void DialogueContainer::clear() {
    if (manager_) manager_->clear();
}

std::string DialogueContainer::getAllNotesStringForTeacher() const {
    return manager_ ? manager_->getAllNotesStringForTeacher() : std::string();
}

void DialogueContainer::playAll() {
    if (manager_) manager_->playAll(selectedType_);
}
