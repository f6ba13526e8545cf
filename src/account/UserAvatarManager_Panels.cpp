// UserAvatarManager's panels: the teacher-certification pages, the agreement page and the
// enlarged avatar.

#include "base/FileManager.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/ImageCache.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/account/UserAvatarManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace {

// The frame is left unset, so the caller has to place the label. Centred text lets a caller pass a
// frame as wide as the page, such as {0, top, w, 40}, instead of measuring the string.
std::shared_ptr<ui::Label> avatarPanelLabel(const std::string& text, double size,
                                            const gfx::Color& color) {
    auto label = ui::Label::create();
    label->setText(text);
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

// The action is called unchecked on touch up inside, so it must not be empty. Callers capture the
// manager weakly: the button sits in views the manager owns, and a strong capture would close a
// reference cycle.
std::shared_ptr<ui::Button> avatarPanelButton(const std::string& title, const gfx::Color& color,
                                              std::function<void()> action) {
    auto button = ui::Button::create();
    button->setTitle_forState(title, ui::ControlState::Normal);
    button->setTitleColor_forState(color, ui::ControlState::Normal);
    button->addAction([action = std::move(action)](ui::Control&) { action(); },
                      ui::ControlEvent::TouchUpInside);
    return button;
}

}  // namespace

// Builds the certification panel and adds it to the showing view. If that view is gone the method
// returns early and authBackView_ keeps its old value, which may be null; showAuthResultPage tests
// for that.
void UserAvatarManager::createCheckAuthActionView() {
    auto loading = showView_.lock();
    if (!loading) return;
    const bool pad = DeviceTools::isPad();
    gfx::Rect bounds = loading->bounds();
    // Older systems reported a landscape tablet's bounds the portrait way round.
    if (pad && !PLECommonTools::isAfterIOS8()) bounds = {0, 0, bounds.height(), bounds.width()};
    // Taken after the swap above, so the whole layout follows the corrected size: on an older
    // tablet a reported 768 by 1024 gives w = 1024 and h = 768.
    const double w = bounds.width(), h = bounds.height();
    std::weak_ptr<UserAvatarManager> weak = weak_from_this();

    authBackView_ = ui::View::create(bounds);
    authBackView_->setBackgroundColor(gfx::Color::white());
    // The first page is a view of its own inside authBackView_, so showAuthResultPage can remove
    // it while the white background and the cancel button stay.
    authUploadImageView_ = ui::View::create({0, 0, w, h});
    authBackView_->addSubview(authUploadImageView_);

    auto cancel = avatarPanelButton("取消", gfx::Color(0.3, 0.3, 0.3), [weak] {
        if (auto self = weak.lock()) self->hideCheckAuthView();
    });
    cancel->setFrame({10, 20, 60, 44});
    // Added to the panel rather than to the first page, because the button has to serve the result
    // page as well.
    authBackView_->addSubview(cancel);

    // The offsets below all count from this value. On a phone the heading spans 80 to 120, the
    // text 140 to 230, the camera 250 to 340, and the hint starts at 350.
    const double top = pad ? 120 : 80;
    auto heading = avatarPanelLabel("认证教师可获得如下权限", pad ? 26 : 20, gfx::Color::black());
    heading->setFrame({0, top, w, 40});
    authUploadImageView_->addSubview(heading);

    gfx::ParagraphStyle paragraph;
    paragraph.alignment = gfx::TextAlignment::Left;
    paragraph.lineSpacing = pad ? 10 : 8;
    gfx::TextAttributes attributes;
    attributes.font = gfx::Font::systemFont(pad ? 18 : 14);
    attributes.foregroundColor = gfx::Color(0.35, 0.35, 0.35);
    attributes.paragraphStyle = paragraph;
    auto lines = ui::Label::create();
    // Zero lifts the line limit; the text carries its own line breaks and would otherwise be cut
    // after the first line.
    lines->setNumberOfLines(0);
    lines->setAttributedText(
        gfx::AttributedString("1.永久免费使用皮林诺的所有课程\n2.永久免费查看学生成绩和学习情况\n3."
                              "免费创建20本测验练习册",
                              attributes));
    const double linesWidth = pad ? 340 : 260;
    lines->setFrame({(w - linesWidth) / 2, top + 60, linesWidth, pad ? 110.0 : 90.0});
    authUploadImageView_->addSubview(lines);

    const double cameraSize = pad ? 120 : 90;
    auto camera =
        ui::Button::create({(w - cameraSize) / 2, top + (pad ? 200 : 170), cameraSize, cameraSize});
    camera->setImage_forState(gfx::Image::imageNamed("check_auth_camera"),
                              ui::ControlState::Normal);
    camera->setAccessibilityIdentifier("check_auth_camera");
    camera->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->chooseCamera();
        },
        ui::ControlEvent::TouchUpInside);
    authUploadImageView_->addSubview(camera);
    auto hint =
        avatarPanelLabel("拍照上传教师资格证照片", pad ? 16 : 14, gfx::Color(0.5, 0.5, 0.5));
    hint->setFrame({0, camera->frame().maxY() + 10, w, 24});
    authUploadImageView_->addSubview(hint);

    auto link = avatarPanelButton("阅读皮林诺智能课程教学平台认证服务协议",
                                  gfx::Color(0.29, 0.56, 0.89), [weak] {
                                      if (auto self = weak.lock()) self->showProtocol();
                                  });
    link->titleLabel()->setFont(gfx::Font::systemFont(14));
    link->setFrame({0, h - 60, w, 30});
    authUploadImageView_->addSubview(link);

    loading->addSubview(authBackView_);
}

// Closes the panel from either page. Resetting authBackView_ makes the next showAuthResultPage
// build a new panel, and resetting authUploadResultView_ turns a late keyboard notification into a
// no-op, since moveTo returns when there is no page.
void UserAvatarManager::hideCheckAuthView() {
    if (schoolTextField_) schoolTextField_->resignFirstResponder();
    if (authBackView_) authBackView_->removeFromSuperview();
    authBackView_.reset();
    authUploadImageView_.reset();
    authUploadResultView_.reset();
}

// Replaces the current page of the panel with the photo, the school field and the submit button.
// It opens the panel itself when needed, and may be called again for another photo because the
// previous result page is removed first.
void UserAvatarManager::showAuthResultPage(const gfx::ImagePtr& photo) {
    if (!authBackView_) createCheckAuthActionView();
    // Tested a second time because createCheckAuthActionView builds nothing when the showing view
    // has gone.
    if (!authBackView_) return;
    const bool pad = DeviceTools::isPad();
    const double w = authBackView_->bounds().width();
    std::weak_ptr<UserAvatarManager> weak = weak_from_this();
    if (authUploadImageView_) authUploadImageView_->removeFromSuperview();
    if (authUploadResultView_) authUploadResultView_->removeFromSuperview();
    authUploadResultView_ = ui::View::create(authBackView_->bounds());
    // Index 0 puts the page beneath the cancel button, which is already a subview of the panel;
    // added on top, the full-size page would cover it.
    authBackView_->insertSubview_atIndex(authUploadResultView_, 0);

    const gfx::Size photoSize = pad ? gfx::Size(427, 320) : gfx::Size(280, 220);
    // On a phone the picture spans 70 to 290, the field 314 to 354 and the button 378 to 422. The
    // field and the button are placed from the frame above them, so changing the photo size moves
    // both.
    const double top = pad ? 100 : 70;
    auto picture = ui::ImageView::create(photo);
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    picture->setFrame({(w - photoSize.width) / 2, top, photoSize.width, photoSize.height});
    authUploadResultView_->addSubview(picture);

    const double fieldWidth = photoSize.width;
    schoolTextField_ =
        ui::TextField::create({(w - fieldWidth) / 2, picture->frame().maxY() + 24, fieldWidth, 40});
    schoolTextField_->setPlaceholder("任职学校：");
    schoolTextField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    schoolTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
    // Routes the Done key to textFieldShouldReturn.
    schoolTextField_->setDelegate(weak_from_this());
    authUploadResultView_->addSubview(schoolTextField_);

    auto submit = avatarPanelButton("提交", gfx::Color::white(), [weak] {
        if (auto self = weak.lock()) self->submitAuth();
    });
    submit->setBackgroundColor(gfx::Color(0.29, 0.56, 0.89));
    submit->layer()->setCornerRadius(4);
    submit->setFrame({(w - 160) / 2, schoolTextField_->frame().maxY() + 24, 160, 44});
    authUploadResultView_->addSubview(submit);

    // The page moves up while the keyboard is up, so the field and "提交" stay in sight.
    const double lift = pad ? 370 : 160;
    // With the phone lift of 160 the field moves from 314 to 154 and the lower edge of the button
    // from 422 to 262.
    auto& center = base::NotificationCenter::defaultCenter();
    // The page is looked up when the notification arrives, so a rebuilt page is the one that
    // moves. The target is an absolute y, not a shift, so a repeated show notification leaves the
    // page at -lift instead of raising it further.
    const auto moveTo = [weak](double y) {
        auto self = weak.lock();
        auto page = self ? self->authUploadResultView_ : nullptr;
        if (!page) return;
        ui::View::animate(0.6, [page, y] {
            gfx::Rect frame = page->frame();
            frame.origin.y = y;
            page->setFrame(frame);
        });
    };
    keyboardShowToken_ =
        center.addObserver(ui::KeyboardWillShowNotification,
                           [moveTo, lift](const base::Notification&) { moveTo(-lift); });
    keyboardHideToken_ = center.addObserver(ui::KeyboardWillHideNotification,
                                            [moveTo](const base::Notification&) { moveTo(0); });
}

// A true result from the check ends the method before anything changes: keyboard, observers and
// typed text stay as they are for another try. A missing field counts as an empty name.
void UserAvatarManager::submitAuth() {
    const std::string school = schoolTextField_ ? schoolTextField_->text() : std::string();
    if (PLECommonTools::
            checkUserInputStringIsVaild_stringLimitLength_isAllowSpecialCharacters_canEmpty_name(
                school, 32, true, false, std::string("学校名")))
        return;
    // The keyboard is dismissed while the hide observer is still registered, so the page can slide
    // back to y = 0. Clearing the tokens first could leave it raised.
    if (schoolTextField_) schoolTextField_->resignFirstResponder();
    keyboardShowToken_ = {};
    keyboardHideToken_ = {};
    // Just the photo is passed on; the school name remains in schoolTextField_.
    uploadAvatar(selectedImage_);
}

// Done closes the keyboard and does not submit; submitAuth is reached through the button.
bool UserAvatarManager::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// Lays the agreement over whichever page the panel shows. It is added last and therefore covers
// the cancel button too, which is why it brings its own back button in the same place.
void UserAvatarManager::showProtocol() {
    if (!authBackView_) return;
    const gfx::Rect b = authBackView_->bounds();
    std::weak_ptr<UserAvatarManager> weak = weak_from_this();
    protocolBackView_ = ui::View::create(b);
    protocolBackView_->setBackgroundColor(gfx::Color::white());
    // The text starts where the back button ends, 20 + 44 = 64, and stops 20 above the bottom:
    // with a height of 568 it is 484 tall and ends at 548.
    protocolTextView_ = ui::TextView::create({20, 64, b.width() - 40, b.height() - 84});
    protocolTextView_->setEditable(false);
    const auto path = PathTools::getUpdatableResourcePathBySubpath(std::string("LICENSE"));
    const auto text = path ? base::FileManager::readText(*path) : std::nullopt;
    // A missing path or an unreadable file gives an empty page, which can still be closed with the
    // back button.
    protocolTextView_->setText(text ? *text : std::string());
    protocolBackView_->addSubview(protocolTextView_);
    auto back = avatarPanelButton("返回", gfx::Color(0.3, 0.3, 0.3), [weak] {
        if (auto self = weak.lock()) self->hideProtocol();
    });
    back->setFrame({10, 20, 60, 44});
    protocolBackView_->addSubview(back);
    authBackView_->addSubview(protocolBackView_);
}

void UserAvatarManager::hideProtocol() {
    if (protocolBackView_) protocolBackView_->removeFromSuperview();
    protocolBackView_.reset();
    protocolTextView_.reset();
}

// Shows the avatar full screen, growing from fromFrame to toFrame, with the given image as
// placeholder until urlString has loaded. The views are built once and reused, as a tap merely
// detaches them. Both frames are in the coordinates of the showing view.
void UserAvatarManager::showBigAvatar_urlString_fromFrame_toFrame(const gfx::ImagePtr& image,
                                                                  const std::string& urlString,
                                                                  const gfx::Rect& fromFrame,
                                                                  const gfx::Rect& toFrame) {
    auto loading = showView_.lock();
    if (!loading) return;
    if (!bigAvatarBackView_) {
        bigAvatarBackView_ = ui::View::create(loading->bounds());
        bigAvatarBackView_->setBackgroundColor(gfx::Color::black());
        bigAvatarImageView_ = ui::ImageView::create();
        bigAvatarImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
        bigAvatarBackView_->addSubview(bigAvatarImageView_);
        // The view owns the recogniser and the recogniser owns this closure, so a strong pointer
        // would keep the view alive for good.
        std::weak_ptr<ui::View> back = bigAvatarBackView_;
        bigAvatarBackView_->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([back](ui::GestureRecognizer&) {
                if (auto view = back.lock()) view->removeFromSuperview();
            }));
    }
    // Frame and alpha are set on each call because the previous run left the view opaque and the
    // picture at its final frame, and the showing view may have changed size since.
    bigAvatarBackView_->setFrame(loading->bounds());
    bigAvatarBackView_->setAlpha(0);
    bigAvatarImageView_->setFrame(fromFrame);
    // The picture that arrives is kept under the thumbnail address too, so the small avatars that
    // load that address show it at once.
    const std::string thumbnail = PLECommonTools::getMagicAvatarUrlStringByUrlString(urlString);
    UIImageView_WebCache::setImageWithURL_placeholderImage_completed(
        bigAvatarImageView_, urlString, image,
        [thumbnail, urlString](const std::shared_ptr<const gfx::Image>& loaded) {
            // Nothing is stored after a failed load, and equal addresses need no second entry.
            if (!loaded || thumbnail == urlString) return;
            net::ImageCache::sharedImageCache().storeImageData(thumbnail, loaded->pngData());
        });
    loading->addSubview(bigAvatarBackView_);
    // The animation holds the two views through these copies and does not capture the manager.
    auto backView = bigAvatarBackView_;
    auto imageView = bigAvatarImageView_;
    ui::View::animate(0.3, [backView, imageView, toFrame] {
        backView->setAlpha(1);
        imageView->setFrame(toFrame);
    });
}
