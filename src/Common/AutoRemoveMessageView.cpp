/*
 * Shows a text on a translucent black rounded box in the middle of a view, then fades both out and
 * removes them. The shorter forms fill in defaults and end in the full form, which measures the
 * text, adds the views and posts a delayed step to the main run loop. That step starts the fade,
 * and the end of the fade removes the views and runs the completion.
 */
#include "src/Common/AutoRemoveMessageView.h"

#include <cfloat>

#include "base/RunLoop.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "src/Common/DeviceTools.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Window.h"

void AutoRemoveMessageView::show(const std::string& text) {
    show_withContainerView_completion(text, nullptr, {});
}

void AutoRemoveMessageView::show_withContainerView_completion(
    const std::string& text, const std::shared_ptr<ui::View>& container, Completion completion) {
    show_withContainerView_duration_completion(text, container, kDefaultDuration,
                                               std::move(completion));
}

void AutoRemoveMessageView::show_withContainerView_duration_completion(
    const std::string& text, const std::shared_ptr<ui::View>& container, double duration,
    Completion completion) {
    show_withContainerView_font_fontColor_duration_completion(
        text, container, defaultFont(), gfx::Color::white(), duration, std::move(completion));
}

gfx::Font AutoRemoveMessageView::defaultFont() {
    return gfx::Font::systemFont(DeviceTools::isPad() ? 30 : 20);
}

std::shared_ptr<ui::View>
AutoRemoveMessageView::show_withContainerView_font_fontColor_duration_completion(
    const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
    const gfx::Color& fontColor, double duration, Completion completion) {
    std::shared_ptr<ui::View> host = container;
    if (!host) host = ui::Application::sharedApplication().keyWindow();
    if (!host) {
        // With no container and no key window nothing is shown, yet the completion still runs. It
        // is posted rather than called, so it does not run inside this call, and it does not wait
        // for the duration.
        if (completion) base::RunLoop::main().post(std::move(completion));
        return nullptr;
    }
    const gfx::Rect frame = host->frame();
    gfx::TextAttributes attributes;
    attributes.font = font;
    // In a host 320 wide the text wraps at 240, so the box is at most about 280 wide and keeps
    // some 20 on each side. The height is practically unlimited.
    const gfx::Rect textRect = gfx::boundingRect(
        text, gfx::Size(double(float(frame.width() - 80)), double(FLT_MAX)),
        gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingUsesFontLeading, attributes);
    const gfx::Point center(frame.width() / 2, frame.height() / 2);

    // Leaves 20 beside the text and 10 above and below: a text of 100 by 24 gets a box of 140 by
    // 44.
    auto box = ui::View::create(gfx::Rect(0, 0, textRect.width() + 40, textRect.height() + 20));
    box->setBackgroundColor(gfx::Color::black());
    box->setAlpha(0.7);
    box->layer()->setCornerRadius(10);
    box->setCenter(center);

    auto label = ui::Label::create(gfx::Rect(0, 0, textRect.width(), textRect.height()));
    label->setCenter(center);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(fontColor);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setText(text);

    host->addSubview(box);
    // Added after the box so that it lies on top. As a sibling it does not sit under the box's
    // alpha of 0.7, but it must be faded and removed separately.
    host->addSubview(label);

    // The container holds the views; the pending steps only point at them.
    std::weak_ptr<ui::View> weakBox = box, weakLabel = label;
    // The lambda is mutable so that the completion can be moved on into the fade's end block.
    base::RunLoop::main().postDelayed(
        duration, [weakBox, weakLabel, completion = std::move(completion)]() mutable {
            auto box = weakBox.lock();
            auto label = weakLabel.lock();
            ui::View::animate(
                kFadeDuration,
                [box, label] {
                    if (box) box->setAlpha(0);
                    if (label) label->setAlpha(0);
                },
                [weakBox, weakLabel, completion = std::move(completion)](bool) {
                    // Runs whether or not the fade finished, as the flag is ignored. The
                    // completion comes last, even if the views are already gone.
                    if (auto b = weakBox.lock()) b->removeFromSuperview();
                    if (auto l = weakLabel.lock()) l->removeFromSuperview();
                    if (completion) completion();
                });
        });
    return box;
}
