/*
 * Reveals a long sentence part by part down a container view. The constructor makes one unit for
 * each valid parsed line, showFirstUnit starts at the first, and each showOneUnit places the next
 * below the one before. Between calls currentUnitIndex_ names the unit to show next, so the one
 * shown last is one lower. The units have to be shown in order, because a position is worked out
 * from the bottom of the unit above. A unit that carries on the main clause after branches also
 * gets an arrow from the earlier trunk.
 */
#include "src/templates/teacher/SentenceUnitManager.h"

#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/pages/LongSentenceInfo.h"
#include "src/pages/LongSentenceParser.h"
#include "src/templates/teacher/SentenceUnitView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kRevealFade = 0.5;

}  // namespace

SentenceUnitManager::SentenceUnitManager(const std::string& info) {
    for (const auto& line : LongSentenceParser::parseLongSentence(info))
        if (isValidSentenceInfo(line)) units_.push_back(SentenceUnitView::create(line));
    indicatorLabel_ = ui::Label::create();
    indicatorLabel_->setText("显示下一部分");
    indicatorLabel_->setTextColor(gfx::Color::white());
    indicatorLabel_->setFont(gfx::Font::systemFont(SentenceUnitView::deviceValue(16, 8)));
    indicatorLabel_->sizeToFit();
}

bool SentenceUnitManager::isValidSentenceInfo(const std::string& line) {
    // Footnote lines carry the notes of the references; they are not parts of the sentence.
    return !line.empty() && line != "\n" && !line.starts_with("[^");
}

void SentenceUnitManager::setPageIndex(std::int32_t index) {
    pageIndex_ = index;
    for (const auto& unit : units_) unit->setPageIndex(index);
}

bool SentenceUnitManager::showFirstUnit() {
    // With no units, or with no container, showOneUnit returns false right away.
    currentUnitIndex_ = 0;
    return showOneUnit();
}

// Works on the unit at currentUnitIndex_, so it must be called before that index moves on.
// `previous` is not read for the first unit, which is why showOneUnit may pass -1 there.
gfx::Point SentenceUnitManager::getUnitCenter(std::int32_t previous) const {
    const auto& unit = units_[static_cast<size_t>(currentUnitIndex_)];
    const double w = unit->frame().width(), h = unit->frame().height();
    if (currentUnitIndex_ == 0) return {startPoint_.x + w / 2, startPoint_.y + h / 2};
    // A unit above ending at 100, a gap of 20 and a height of 40 give a centre of 140.
    const double y = units_[static_cast<size_t>(previous)]->getBottomY() +
                     SentenceUnitView::deviceValue(20, 10) + h / 2;
    if (unit->unitType() != LongSentenceInfo::Branch) return {startPoint_.x + w / 2, y};
    const bool small = DeviceTools::is3p5InchPhone();
    const double base = small ? 70 : SentenceUnitView::deviceValue(240, 65);
    const double perLevel = small ? 15 : SentenceUnitView::deviceValue(80, 35);
    // Branches are indented by depth: with a base of 240 and 80 per level, a branch count of 1
    // starts at 240 and one of 2 at 320, before the unit's own offset. Half the width turns this
    // left edge into a centre.
    return {startPoint_.x + base + perLevel * (unit->branchCount() - 1) + unit->offsetX() + w / 2,
            y};
}

std::shared_ptr<SentenceUnitView> SentenceUnitManager::getLastTrunkUnit(std::int32_t index) const {
    // Walks upwards and gives up at a plain unit or at one that ends a sentence, since a trunk
    // beyond it belongs to something else. For trunk, branch, trunk, index 2 passes the branch and
    // finds unit 0; for two trunks in a row the result is null.
    for (std::int32_t i = index - 1; i >= 0; --i) {
        const auto& unit = units_[static_cast<size_t>(i)];
        if (StringTools::hasEndSymbolOfASentence(unit->info()) ||
            unit->unitType() == LongSentenceInfo::Plain)
            return nullptr;
        // A trunk right above needs no arrow: the trunk simply goes on.
        if (unit->unitType() == LongSentenceInfo::Trunk) return i < index - 1 ? unit : nullptr;
    }
    return nullptr;
}

bool SentenceUnitManager::needShowDownArrow(std::int32_t index) {
    if (index <= 0 || index >= getUnitCount()) return false;
    if (units_[static_cast<size_t>(index)]->unitType() != LongSentenceInfo::Trunk) return false;
    auto trunk = getLastTrunkUnit(index);
    if (!trunk) return false;
    // Left behind for showOneUnit, which places the arrow with it; it is current only after a
    // result of true.
    lastTrunkUnitBottomY_ = static_cast<float>(trunk->getBottomY());
    return true;
}

void SentenceUnitManager::setNewStringWithEndFlagByTextView_flagSize(
    const std::shared_ptr<ui::TextView>& textView, double flagSize) const {
    if (!textView) return;
    auto text = textView->attributedText();
    const auto& chars = text.utf16();
    // Trailing blanks and line breaks are cut so the flag sits right behind the last visible
    // character: "abc \n" keeps 3 units.
    size_t end = chars.size();
    while (end > 0 && (chars[end - 1] == u' ' || chars[end - 1] == u'\n' ||
                       chars[end - 1] == u'\t' || chars[end - 1] == u'\r'))
        --end;
    text = text.substring({0, end});
    gfx::TextAttributes mark;
    mark.font = gfx::Font("Georgia", flagSize);
    mark.foregroundColor = gfx::Color::fromRGB255(255, 0, 0);
    mark.backgroundColor = gfx::Color::clear();
    text.append(endFlag_, mark);
    textView->setAttributedText(std::move(text));
}

std::shared_ptr<ui::TextView> SentenceUnitManager::currentLogicTreeView() const {
    // The index already points past the unit shown last, so a value equal to the count is valid
    // here and means the final unit.
    if (currentUnitIndex_ <= 0 || currentUnitIndex_ > getUnitCount()) return nullptr;
    return units_[static_cast<size_t>(currentUnitIndex_ - 1)]->bigView();
}

void SentenceUnitManager::clearMenu() {
    for (const auto& unit : units_) unit->resignFirstResponder();
}

bool SentenceUnitManager::showOneUnit() {
    clearMenu();
    auto parent = container_.lock();
    // The call after the last unit ends up here: the final unit itself still returns true, and
    // only the next call returns false and takes the tap gestures off.
    if (currentUnitIndex_ >= getUnitCount() || !parent) {
        for (const auto& unit : units_) unit->removeTapGesture();
        return false;
    }
    const std::int32_t c = currentUnitIndex_;
    auto unit = units_[static_cast<size_t>(c)];
    const gfx::Point centre = getUnitCenter(c - 1);
    unit->setCenter(centre);
    // Starts invisible, so adding it to the container shows nothing before the fade.
    unit->setAlpha(0);
    unit->setOriginalCenter(centre);
    parent->addSubview(unit);
    unit->setIndex(c);

    std::weak_ptr<SentenceUnitView> weakUnit = unit;
    auto show = [weakUnit] {
        if (auto u = weakUnit.lock()) u->show();
    };
    // Asked after the unit has its centre, because the arrow needs the unit's top edge.
    if (needShowDownArrow(c)) {
        auto image = gfx::Image::imageNamed("downArrow");
        auto arrow = ui::ImageView::create(image);
        // A missing image still gives the arrow a size, 20 by 40, or 10 by 20 on a phone.
        gfx::Size size = image ? image->size() : gfx::Size{20, 40};
        if (DeviceTools::isPhone()) size = {size.width / 2, size.height / 2};
        arrow->setFrame({0, 0, size.width, size.height});
        const double top = unit->frame().y();
        // Halfway between trunk and unit: a trunk ending at 200 and a unit starting at 300 put the
        // arrow's centre at 250.
        arrow->setCenter({startPoint_.x + SentenceUnitView::deviceValue(100, 50) + size.width / 2,
                          (lastTrunkUnitBottomY_ + top) / 2});
        arrow->setAlpha(0);
        parent->addSubview(arrow);
        arrows_.push_back(arrow);
        std::weak_ptr<ui::ImageView> weakArrow = arrow;
        // The unit's fade starts from the completion of the arrow's, so the arrow is seen first.
        ui::View::animate(
            kRevealFade,
            [weakArrow] {
                if (auto a = weakArrow.lock()) a->setAlpha(1);
            },
            [show](bool) { ui::View::animate(kRevealFade, show); });
    } else {
        ui::View::animate(kRevealFade, show);
    }

    unit->handleTap();

    if (c == getUnitCount() - 1) {
        indicatorLabel_->setHidden(true);
        setNewStringWithEndFlagByTextView_flagSize(unit, SentenceUnitView::deviceValue(40, 20));
        setNewStringWithEndFlagByTextView_flagSize(unit->bigView(),
                                                   SentenceUnitView::deviceValue(64, 32));
        // The flag has made both texts longer, so both views are fitted again.
        unit->resize(unit);
        unit->resize(unit->bigView());
    } else {
        indicatorLabel_->setHidden(false);
        auto big = unit->bigView();
        // The one label moves along to the newest big view; if that has no parent yet, it stays
        // where it was.
        if (auto bigParent = big->superview()) {
            bigParent->addSubview(indicatorLabel_);
            PositionTools::placeView_belowTheView_span_alignmentType(
                indicatorLabel_, big, static_cast<float>(SentenceUnitView::deviceValue(20, 10)),
                PositionTools::AlignRight);
        }
    }

    // Moved on before the delegate is told, so currentLogicTreeView already returns this unit's
    // big view inside didShowOneUnit.
    currentUnitIndex_ += 1;
    if (auto d = delegate_.lock()) d->didShowOneUnit(static_cast<float>(unit->getRefHeight()));
    return true;
}
