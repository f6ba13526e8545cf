/*
 * Keeps one shared helper for dialogue notes and annotations, made on first use; the methods for
 * annotations and the notes view are empty here.
 */
#include "PLEDialogueHelper.h"

#include "src/pages/PLArticleTextViewAnnotation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace {
// Returned by reference so that sharedInstance() can fill and resetForTesting() can empty the same
// pointer.
std::shared_ptr<PLEDialogueHelper>& dialogueHelperShared() {
    static std::shared_ptr<PLEDialogueHelper> shared;
    return shared;
}
}  // namespace

std::shared_ptr<PLEDialogueHelper> PLEDialogueHelper::sharedInstance() {
    auto& shared = dialogueHelperShared();
    if (!shared) shared = create();
    return shared;
}
// Whoever still holds the old helper keeps it; the next sharedInstance() makes a new one.
void PLEDialogueHelper::resetForTesting() {
    dialogueHelperShared().reset();
}
std::shared_ptr<PLEDialogueHelper> PLEDialogueHelper::create() {
    return std::make_shared<PLEDialogueHelper>();
}
PLEDialogueHelper::PLEDialogueHelper() = default;
PLEDialogueHelper::~PLEDialogueHelper() = default;
void PLEDialogueHelper::addAnnotations_toTextView(const std::string&,
                                                  const std::shared_ptr<ui::TextView>&) {}
void PLEDialogueHelper::showNotes_inView(const std::string&, const std::shared_ptr<ui::View>&) {}
void PLEDialogueHelper::addTapGestureToNotesView() {}
void PLEDialogueHelper::hideNotesView() {}
