#include "src/templates/teacher/KeywordCandidateView.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "src/Common/TeacherGlobal.h"
#include "src/pages/GestureManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/TeacherExtraPageStyle.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace keyword_candidate_view {

constexpr double kChipHeight = 52;
constexpr double kChipSpacing = 18;
constexpr double kChipAreaTop = 250;
constexpr double kSideMargin = 80;

}  // namespace keyword_candidate_view

std::shared_ptr<KeywordCandidateView> KeywordCandidateView::create(const gfx::Rect& frame,
                                                                   std::vector<std::string> info) {
    auto view = ui::View::make<KeywordCandidateView>(frame, std::move(info));
    GestureManager::addSwipeGesture(view);
    return view;
}

KeywordCandidateView::KeywordCandidateView(const gfx::Rect& frame, std::vector<std::string> info)
    : ui::View(frame) {
    for (auto& word : info) {
        if (!word.empty() && std::find(keywords_.begin(), keywords_.end(), word) == keywords_.end())
            keywords_.push_back(std::move(word));
    }
}

void KeywordCandidateView::setUp() {
    ui::View::setUp();
    using namespace teacher_extra_page;
    namespace k = keyword_candidate_view;
    setBackgroundColor(kBackground);
    const auto self = sharedAs<KeywordCandidateView>();
    const double width = bounds().size.width;
    const double centerX = width / 2;

    addCenteredLabel(self, "本课关键词", gfx::Font::boldSystemFont(38), kInk, centerX, 110,
                     width - 160);
    addCenteredLabel(self, "点一下关键词可以跳过或恢复它的单词页", gfx::Font::systemFont(20),
                     kMuted, centerX, 170, width - 160);

    std::vector<std::string> unselected;
    if (const auto& course = TeacherGlobal::sharedInstance().currentCategoryId()) {
        unselected = TeacherStorageWrapper::sharedInstance()->getUnselectedKeywordList(*course);
    }
    chipArea_ = ui::ScrollView::create({k::kSideMargin, k::kChipAreaTop, width - 2 * k::kSideMargin,
                                        bounds().size.height - k::kChipAreaTop - 130});
    chipArea_->setBackgroundColor(gfx::Color::clear());
    addSubview(chipArea_);
    std::vector<std::shared_ptr<ui::View>> chips;
    const gfx::Font font = gfx::Font::systemFont(24);
    std::weak_ptr<KeywordCandidateView> weakSelf = self;
    for (std::size_t i = 0; i < keywords_.size(); ++i) {
        const bool chosen =
            std::find(unselected.begin(), unselected.end(), keywords_[i]) == unselected.end();
        selected_.push_back(chosen);
        auto chip = makeChip(keywords_[i], font, k::kChipHeight);
        styleChip(*chip, chosen);
        chip->addAction(
            [weakSelf, i](ui::Control&) {
                if (auto page = weakSelf.lock()) page->toggleKeywordAtIndex(i);
            },
            ui::ControlEvent::TouchUpInside);
        chipArea_->addSubview(chip);
        buttons_.push_back(chip);
        chips.push_back(chip);
    }
    const double used = flowCentered(chips, chipArea_->bounds().size.width, k::kChipSpacing, 0);
    chipArea_->setContentSize({chipArea_->bounds().size.width, used});

    countLabel_ = addCenteredLabel(self, countText(), gfx::Font::systemFont(22), kAccent, centerX,
                                   bounds().size.height - 100, width - 160);
}

bool KeywordCandidateView::isKeywordSelected(std::size_t index) const {
    return index < selected_.size() && selected_[index];
}

std::string KeywordCandidateView::countText() const {
    const auto chosen = std::count(selected_.begin(), selected_.end(), true);
    return "已选 " + std::to_string(chosen) + " / " + std::to_string(selected_.size());
}

void KeywordCandidateView::updateCount() {
    if (!countLabel_) return;
    countLabel_->setText(countText());
    gfx::Rect frame = countLabel_->frame();
    const double centerX = frame.origin.x + frame.size.width / 2;
    countLabel_->sizeToFit();
    frame = countLabel_->frame();
    frame.origin.x = centerX - frame.size.width / 2;
    countLabel_->setFrame(frame);
}

void KeywordCandidateView::toggleKeywordAtIndex(std::size_t index) {
    if (index >= keywords_.size()) return;
    const bool chosen = !selected_[index];
    // The page list is rebuilt from the store, so a choice that cannot be kept (no lesson, a
    // write that failed) changes nothing, on the page either.
    const auto& course = TeacherGlobal::sharedInstance().currentCategoryId();
    if (!course) return;
    auto store = TeacherStorageWrapper::sharedInstance();
    const bool stored = chosen ? store->reselectKeyword_categoryId(keywords_[index], *course)
                               : store->unselectKeyword_categoryId(keywords_[index], *course);
    if (!stored) return;
    selected_[index] = chosen;
    teacher_extra_page::styleChip(*buttons_[index], chosen);
    updateCount();
    base::NotificationCenter::defaultCenter().post(
        "MsgDidManuallyFilteredKeyword",
        base::Value(std::static_pointer_cast<base::Object>(sharedAs<KeywordCandidateView>())));
}
