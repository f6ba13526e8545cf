/*
 * Takes a photo from the source sheet through a picker, scales it, encodes it as JPEG, writes it
 * to a local file and posts that file to object storage. Kind 3 first asks the service for an
 * upload policy and continues in the request handler, while the other kinds read the policy from a
 * local file; both roads meet in the method that writes and posts. The picture data, message and
 * object key wait in members between these steps, so they belong to one upload at a time. Deferred
 * work holds the manager weakly and does nothing once the manager is gone.
 */
#include "src/account/UserAvatarManager.h"

#include <cmath>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "net/ImageCache.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ServiceKeys.h"
#include "src/Common/widgets/NonRotatingUIImagePickerController.h"
#include "src/account/PLEUIImagePickerController.h"
#include "src/net/AFALiYunOSSManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PopoverController.h"
#include "ui/ProgressHUD.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
// Tags of the REST client's two requests.
constexpr std::int64_t kAvatarRecordTag = 0;
// The completion and failure handlers compare the client's current tag with this value to tell the
// two answers apart, so the tag must be set before each request goes out.
constexpr std::int64_t kPolicyTag = 1;
// A class picture's crop frame on a phone or in a popover, against its size.
constexpr double kSmallCropFactor = 0.425;
}  // namespace

std::shared_ptr<UserAvatarManager> UserAvatarManager::initWithLoadingView_targetViewController_type(
    const std::shared_ptr<ui::View>& loadingView,
    const std::shared_ptr<ui::ViewController>& targetViewController, std::int32_t type) {
    // The constructor is private, which rules out make_shared. The shared owner must exist before
    // any method uses weak_from_this.
    std::shared_ptr<UserAvatarManager> manager(new UserAvatarManager());
    manager->showView_ = loadingView;
    manager->targetViewController_ = targetViewController;
    manager->type_ = type;
    // The build decides which client is made; from here on the manager uses it through the common
    // base type, so later code needs no such distinction.
    if (PLECommonTools::isTeacherVersion()) {
        manager->serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    } else {
        manager->serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    }
    manager->serverCommunicator_->setDelegate(manager);
    return manager;
}

std::shared_ptr<UserAvatarManager> UserAvatarManager::initWithLoadingView_targetViewController(
    const std::shared_ptr<ui::View>& loadingView,
    const std::shared_ptr<ui::ViewController>& targetViewController) {
    return initWithLoadingView_targetViewController_type(loadingView, targetViewController, 0);
}

UserAvatarManager::~UserAvatarManager() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// --- Keys and files ------------------------------------------------------------------------------

std::string UserAvatarManager::objectKeyForType(std::int32_t type, const std::string& userId,
                                                double secondsSince1970) {
    // Whole seconds in 64 bits: the same text as a 32-bit count until 2038, and right after it.
    const std::string t = std::to_string(static_cast<std::int64_t>(std::floor(secondsSince1970)));
    // For user id "42" at 1700000000.9 the seconds become "1700000000", so type 0 gives
    // "user/42/figure/1700000000.jpg" and type 2 gives "auth/42/figure/1700000000.jpg". Type 1
    // leaves the id out, since no account exists yet.
    switch (type) {
        case 1:
            return "user/register/figure/" + t + ".jpg";
        case 2:
            return "auth/" + userId + "/figure/" + t + ".jpg";
        case 3:
            return "class/" + userId + "/figure/" + t + ".jpg";
        default:
            return "user/" + userId + "/figure/" + t + ".jpg";
    }
}

// Each kind has one fixed name, so a later picture of the same kind in the same folder goes to the
// same path. The time-based part exists only in the object key.
std::string UserAvatarManager::localFileNameForType(std::int32_t type) {
    switch (type) {
        case 1:
            return "register_avatar.jpg";
        case 2:
            return "auth.jpg";
        case 3:
            return "classImage.jpg";
        default:
            return "avatar.jpg";
    }
}

std::string UserAvatarManager::currentUserIdText() const {
    return CommonInfoPersistenceManager::getSavedUserId().stringValue();
}

// --- The photo-source sheet ----------------------------------------------------------------------

void UserAvatarManager::showCustomActionSheetAlert() {
    auto loading = showView_.lock();
    if (!loading) return;
    std::shared_ptr<ui::View> host = loading;
    // In the teacher version the sheet covers the whole window. The loading view stays the host
    // when it is itself a window or is not inside one.
    if (PLECommonTools::isTeacherVersion() && !dynamic_cast<ui::Window*>(loading.get())) {
        if (auto window = loading->window()) host = window;
    }
    const bool pad = DeviceTools::isPad();
    std::weak_ptr<UserAvatarManager> weak = weak_from_this();
    // The backdrop and panel are built on the first call and reused afterwards, so only the
    // placement below this block follows a change in the host's size.
    if (!actionBackView_) {
        actionBackView_ = ui::View::create(host->bounds());
        actionBackView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));
        actionBackView_->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->hideAction();
            }));
        // On a pad two buttons of 54 with a gap of 2 fill the 110 exactly. On a phone the second
        // button ends at 83.984 and the cancel button starts at 132.37 - 40.992 = 91.378, which
        // leaves a wider gap of about 7.4 above it.
        const double width = pad ? 500 : host->bounds().width();
        const double height = pad ? 110 : 132.37;
        const double buttonHeight = pad ? 54 : 40.992;
        actionView_ = ui::View::create({0, 0, width, height});
        actionView_->setBackgroundColor(gfx::Color(0.83, 0.83, 0.83));
        if (pad) actionView_->layer()->setCornerRadius(4);
        // The helper may capture locals by reference because it is called only within this block.
        // The button's own action outlives the block, so it copies the weak pointer and the member
        // pointer.
        const auto addButton = [&](const std::string& title, const char* image, double y,
                                   void (UserAvatarManager::*action)()) {
            auto button = ui::Button::create({0, y, width, buttonHeight});
            button->setBackgroundColor(gfx::Color::white());
            button->setTitle_forState(title, ui::ControlState::Normal);
            button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
            if (image)
                button->setImage_forState(gfx::Image::imageNamed(image), ui::ControlState::Normal);
            button->addAction(
                [weak, action](ui::Control&) {
                    if (auto self = weak.lock()) ((*self).*action)();
                },
                ui::ControlEvent::TouchUpInside);
            actionView_->addSubview(button);
        };
        addButton(" 拍照", "user_avatar_camera.png", 0, &UserAvatarManager::chooseCamera);
        addButton(" 从相册选择", "user_avatar_photo.png", buttonHeight + 2,
                  &UserAvatarManager::chooseAlbum);
        // A pad gets no cancel button; there a tap on the backdrop closes the sheet, as it also
        // does on phones.
        if (!pad) {
            addButton("取消", nullptr, height - buttonHeight, &UserAvatarManager::hideAction);
        }
    }
    // The host may have a different size than when the views were built. Alpha is set back to 1
    // because the phone's closing animation leaves it at 0.
    actionBackView_->setFrame(host->bounds());
    actionBackView_->setAlpha(1);
    host->addSubview(actionBackView_);
    host->addSubview(actionView_);
    // The phone's closing animation also leaves the panel hidden, so a reused panel would stay
    // invisible without this.
    actionView_->setHidden(false);
    if (pad) {
        actionView_->setCenter(actionBackView_->center());
        // Only the teacher version on a pad sets this flag, so elsewhere showAction does nothing.
        if (PLECommonTools::isTeacherVersion()) hasShowAction_ = true;
    } else {
        const gfx::Rect b = host->bounds();
        // The panel starts just below the host's bottom edge. With a host height of 667 it slides
        // from y = 667 up to 667 - 132.37 = 534.63.
        actionView_->setFrame({0, b.height(), b.width(), actionView_->frame().height()});
        actionBackView_->setAlpha(0);
        // The animation captures the views rather than the manager, so it can run to its end
        // whatever happens to the manager.
        auto back = actionBackView_;
        auto panel = actionView_;
        ui::View::animate(0.25, [back, panel, b] {
            back->setAlpha(1);
            panel->setFrame(
                {0, b.height() - panel->frame().height(), b.width(), panel->frame().height()});
        });
    }
}

// Places the sheet again at the host's current bounds, but only while an earlier one is still
// marked as open; hideAction clears that mark.
void UserAvatarManager::showAction() {
    if (hasShowAction_) showCustomActionSheetAlert();
}

void UserAvatarManager::hideAction() {
    // Cleared before the early return, so showAction stays quiet afterwards even if no sheet was
    // on screen.
    hasShowAction_ = false;
    // The sheet was never built or is already gone. Both views are added and removed together, so
    // checking the backdrop is enough.
    if (!actionBackView_ || !actionBackView_->superview()) return;
    if (DeviceTools::isPad()) {
        actionBackView_->removeFromSuperview();
        actionView_->removeFromSuperview();
        return;
    }
    // Phones: the backdrop fades and the panel slides below the screen, then both go.
    auto back = actionBackView_;
    auto panel = actionView_;
    // The backdrop fills the host, so its height is the y position at which the panel is fully
    // below the visible area.
    const double bottom = back->bounds().height();
    ui::View::animate(
        0.25,
        [back, panel, bottom] {
            back->setAlpha(0);
            gfx::Rect frame = panel->frame();
            frame.origin.y = bottom;
            panel->setFrame(frame);
        },
        [back, panel](bool) {
            panel->setHidden(true);
            panel->removeFromSuperview();
            back->removeFromSuperview();
        });
}

void UserAvatarManager::chooseCamera() {
    // The sheet goes first, so it is also closed when one of the checks below ends the method
    // without a picker.
    hideAction();
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera))
        return;  // no camera on this device: nothing more
    if (!PLECommonTools::checkIfCameraIsEnable()) return;
    openPicker(ui::ImagePickerSourceType::Camera);
}

void UserAvatarManager::chooseAlbum() {
    hideAction();
    if (!PLECommonTools::checkIfPhotoLibraryIsEnable()) return;
    openPicker(ui::ImagePickerSourceType::PhotoLibrary);
}

// --- The picker ----------------------------------------------------------------------------------

void UserAvatarManager::openPicker(ui::ImagePickerSourceType source) {
    std::weak_ptr<UserAvatarManager> weak = weak_from_this();
    // Presenting is left to a later turn of the main loop, after the button's handler and the
    // start of the sheet's removal. The manager or its screen may be gone by then, in which case
    // nothing opens.
    base::RunLoop::main().post([weak, source] {
        auto self = weak.lock();
        auto target = self ? self->targetViewController_.lock() : nullptr;
        if (!target) return;
        auto picker = NonRotatingUIImagePickerController::create(source);
        picker->setDelegate(self);
        // A certificate photo is taken whole; the completion handler likewise uses the original
        // picture for type 2.
        picker->setAllowsEditing(self->type_ != 2);
        picker->setModalPresentationStyle(ui::ModalPresentationStyle::OverCurrentContext);
        self->currentSourceType_ = static_cast<std::int64_t>(source);
        // The member keeps the crop picker alive while the screen presents only the controller it
        // supplies.
        self->cropPicker_ = Velmora::initWithSourceType(source);
        self->cropPicker_->setDelegate(self);

        const bool pad = DeviceTools::isPad();
        std::shared_ptr<ui::ViewController> shown = picker;
        // On a pad the photo library opens in a popover. The camera does not, and takes the branch
        // below for class pictures or the plain picker otherwise.
        if (pad && source != ui::ImagePickerSourceType::Camera) {
            if (self->type_ == 3) {
                shown = self->cropPicker_->imagePickerController();
                const gfx::Size s = self->customImageSize_;
                // In a popover the crop frame is shrunk on screen: a custom size of 800 x 600
                // gives 340 x 255. The picked picture is scaled to the full custom size
                // afterwards.
                self->cropPicker_->setCropSize(
                    {s.width * kSmallCropFactor, s.height * kSmallCropFactor});
            }
            shown->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
            auto popover = shown->popoverPresentationController();
            const gfx::Rect b = target->view()->bounds();
            popover->setSourceView(target->view());
            // A 320 x 480 area centred in the view: for bounds of 1024 x 768 it starts at (352,
            // 144). With no arrow permitted, the popover does not point at anything.
            popover->setSourceRect({b.midX() - 160, b.midY() - 240, 320, 480});
            popover->setPermittedArrowDirections(ui::PopoverArrow::None);
        } else if (self->type_ == 3) {
            const gfx::Size s = self->customImageSize_;
            // With no custom size set, the crop picker keeps its own crop size instead of getting
            // an empty one.
            if (s.width != 0 || s.height != 0) {
                // The pad's camera uses the full custom size, while a phone uses the reduced one:
                // 800 x 600 stays as it is on a pad and becomes 340 x 255 on a phone.
                const double f = pad ? 1.0 : kSmallCropFactor;
                self->cropPicker_->setCropSize({s.width * f, s.height * f});
            }
            shown = self->cropPicker_->imagePickerController();
        }
        // Remembers whichever controller is really presented, the plain picker or the crop
        // picker's, so that closePicker can dismiss either one. The reference is weak, so it does
        // not prolong the controller's life.
        self->shownPicker_ = shown;
        target->presentViewController(shown, true);
    });
}

// Every picker callback, picked or cancelled, comes through here first. The controller is
// dismissed only if it is still presented, and the reference is dropped, so a second call has no
// effect.
void UserAvatarManager::closePicker() {
    if (auto shown = shownPicker_.lock()) {
        if (shown->presentingViewController()) shown->dismissViewControllerAnimated(true);
    }
    shownPicker_.reset();
}

void UserAvatarManager::imagePickerController_didFinishPickingMediaWithInfo(
    ui::ImagePickerController&, const ui::ImagePickerMediaInfo& info) {
    closePicker();
    // The two tests joined by "or" form one condition: the original is used for type 2 or when
    // there is no edited picture, and the edited one otherwise.
    gfx::ImagePtr image = type_ == 2 || !info.editedImage ? info.originalImage : info.editedImage;
    if (!image) return;
    // The orientation is settled before any scaling, so the sizes used below refer to the picture
    // as it is seen.
    image = image->upright();
    switch (type_) {
        case 1:
            // Registration stops here: the scaled picture is handed to the screen and nothing is
            // sent until uploadAvatar is called.
            avatar_ = PLECommonTools::resetImage_withSize(image, {512, 512});
            if (selectFinished_) selectFinished_(avatar_);
            break;
        case 2:
            // The certificate goes up unedited, once the school is named on the second page.
            selectedImage_ = image;
            showAuthResultPage(image);
            break;
        default:
            uploadAvatar(image);
    }
}

void UserAvatarManager::imagePickerControllerDidCancel(ui::ImagePickerController&) {
    closePicker();
}

void UserAvatarManager::imagePicker_pickedImage(Velmora&, gfx::ImagePtr image) {
    closePicker();
    if (!image) return;
    // A width or height of zero means no fixed size was asked for, and the picture keeps the size
    // the crop picker gave it.
    if (customImageSize_.width > 0 && customImageSize_.height > 0)
        image = PLECommonTools::resetImage_withSize(image, customImageSize_);
    uploadAvatar(image);
}

void UserAvatarManager::imagePickerDidCancel(Velmora&) {
    closePicker();
}

// --- Uploading -----------------------------------------------------------------------------------

void UserAvatarManager::uploadAvatar(const gfx::ImagePtr& source) {
    // A missing picture is reported as a failed upload rather than ignored, so a waiting screen
    // gets an answer.
    if (!source) return uploadFailedRoad();
    gfx::ImagePtr image = source;
    if (type_ == 3) {
        if (customImageSize_.width != 0 && customImageSize_.height != 0)
            image = PLECommonTools::resetImage_withSize(image, customImageSize_);
        uploadMessage_ = "正在上传图片";
    } else if (type_ == 2) {
        uploadMessage_ = "正在上传图片";
    } else {
        // The scaled picture is kept in avatar_ because the finish callback and the image cache
        // need it after the upload, when the source is no longer at hand.
        image = PLECommonTools::resetImage_withSize(image, {512, 512});
        avatar_ = image;
        uploadMessage_ = "正在上传头像";
    }
    // Kept in a member because a class picture is sent only after the policy answer arrives, in a
    // later call.
    uploadImageData_ = image->jpegData(kJpegQuality);

    const double now = base::RunLoop::main().now();
    auto folder = PathTools::getUserStorageInfoPath();
    // The registration's avatar is chosen before there is any account, so before there is a user
    // folder: its file waits in the temporary folder instead.
    if (!folder && type_ == 1) folder = base::Sandbox::tmpPath();
    const std::optional<std::string> filePath =
        folder ? std::optional<std::string>(*folder + "/" + localFileNameForType(type_))
               : std::nullopt;
    // The policy request names the object key, so the key is fixed now and waits in destination_
    // for the answer; computing it again later could give another second and a key that differs
    // from the one asked for. The overlay is shown already here to cover the wait.
    if (type_ == 3) {
        destination_ = objectKeyForType(type_, currentUserIdText(), now);
        showOverlay(uploadMessage_);
        serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
        serverCommunicator_->setTag(kPolicyTag);
        serverCommunicator_->getOssPolicyInfoWithDestination(destination_);
        return;
    }
    // The other kinds need no request. If the policy file has no path, an empty value is passed
    // on, and the upload method turns that into a failure report.
    const auto policyPath =
        PathTools::getUpdatableResourcePathBySubpath(std::string("config/avatars.json"));
    const base::Value policy = policyPath ? base::Json::readFile(*policyPath).value : base::Value();
    uploadImage_filePath_destinationPath_message_ossPolicyInfo(
        uploadImageData_, filePath, objectKeyForType(type_, currentUserIdText(), now),
        uploadMessage_, policy);
}

void UserAvatarManager::uploadImage_filePath_destinationPath_message_ossPolicyInfo(
    const base::Bytes& data, const std::optional<std::string>& filePath,
    const std::string& destinationPath, const std::string& message, const base::Value& policy) {
    // The path is tested before it is dereferenced. The file must be written before posting,
    // because the storage client is given its path and not the bytes.
    if (!filePath || !PLECommonTools::saveData_toFile(data, *filePath)) return uploadFailedRoad();
    if (!policy.isDictionary()) return uploadFailedRoad();
    // "service" holds the name of another entry in the same dictionary. With "service" set to "a",
    // the bucket, policy and region are read from the dictionary stored under "a".
    const base::Value service = policy.get("service");
    const base::Value entry = service.isString() ? policy.get(service.string()) : base::Value();
    if (!entry.isDictionary()) return uploadFailedRoad();
    const std::string bucket = entry.get("bucket").stringValue();
    const std::string policyText = entry.get("policy").stringValue();
    const std::string region = entry.get("region").stringValue();
    // Registration shows no overlay from here. For a class picture the overlay is already up, and
    // this call only sets its text again.
    if (type_ != 1) showOverlay(message);

    auto oss = AFALiYunOSSManager::initWithAccessKey_AccessSec(ServiceKeys::cloudAccessKeyId(),
                                                               ServiceKeys::cloudAccessKeySecret());
    oss->requestSerializer().setBucket(bucket);
    // An empty region is not passed on, so the serializer keeps the setting it already has.
    if (!region.empty()) oss->requestSerializer().setRegion(region);
    // A running upload does not keep the manager alive; if the screen goes away, the outcome is
    // dropped. The key and the bytes are copied into the callback, so it reports what this upload
    // sent even if the members have changed since.
    std::weak_ptr<UserAvatarManager> weak = weak_from_this();
    oss->postObjectWithFile_destinationPath_parameters_progress_success_failure(
        *filePath, "", base::Value::dictionary({{"key", destinationPath}, {"policy", policyText}}),
        nullptr,
        [weak, destinationPath, data](const base::Value&) {
            if (auto self = weak.lock()) self->uploadSucceeded(destinationPath, data);
        },
        [weak](const AFALiYunOSSError&) {
            if (auto self = weak.lock()) self->uploadFailedRoad();
        });
}

// The file is stored at this point. For type 0 that is only half the work, since the server must
// still record the key; the other kinds end here with their report to the delegate.
void UserAvatarManager::uploadSucceeded(const std::string& key, const base::Bytes& data) {
    auto delegate = delegate_.lock();
    switch (type_) {
        case 0:
            // The overlay stays up during this second request and is closed by the request
            // handlers.
            serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
            serverCommunicator_->setTag(kAvatarRecordTag);
            serverCommunicator_->postAvatar(key);
            break;
        case 1:
            if (delegate)
                delegate->imageDidUploadToAliYun(
                    base::Value::dictionary({{"destinationPath", key}}));
            break;
        case 2:
            // A certificate's overlay goes at once and without a success text, before the delegate
            // is told.
            if (progressHUD_) {
                progressHUD_->hide(false);
                progressHUD_.reset();
            }
            if (delegate)
                delegate->imageDidUploadToAliYun(base::Value::dictionary(
                    {{"destinationPath", key},
                     {"school", schoolTextField_ ? schoolTextField_->text() : std::string()}}));
            break;
        default: {
            endOverlay("上传成功");
            // The preview text is copied into the report before the member is cleared, so the
            // delegate receives it and the next upload starts without it.
            const base::Value info = base::Value::dictionary(
                {{"preview", preview_ ? base::Value(*preview_) : base::Value()},
                 {"imageData", base::Value::data(data)}});
            preview_.reset();
            if (delegate) delegate->imageDidUploadToAliYun(info);
        }
    }
}

// The common end for uploads that cannot start or that the storage refuses. Type 0 informs both
// its failure callback and the delegate, the other kinds only the delegate.
void UserAvatarManager::uploadFailedRoad() {
    preview_.reset();
    // Registration never had an overlay from this class, and endOverlay would create one just to
    // show the text.
    if (type_ != 1) endOverlay("上传失败");
    if (type_ == 0 && uploadFailed_) uploadFailed_();
    if (auto delegate = delegate_.lock()) delegate->imageDidUploadToAliYunFailed();
}

void UserAvatarManager::handleRequestCompletion(net::HttpRequest& request) {
    if (serverCommunicator_->tag() == kPolicyTag) {
        const base::Value policy = ServerCommunicator::parseObjectFromRequest(request);
        // The key is taken out and cleared before the checks, so a failure below cannot leave it
        // behind for a later upload.
        const std::optional<std::string> key = destination_;
        destination_.reset();
        if (!policy.isDictionary() || !key) return uploadFailedRoad();
        const base::Value preview = policy.get("preview");
        // The preview is optional: without a string here the upload still goes on, and the final
        // report carries an empty value instead.
        preview_ = preview.isString() ? std::optional<std::string>(preview.string()) : std::nullopt;
        // The same path as in uploadAvatar is built again from the current user folder. Without a
        // folder the upload method gets no path and reports a failure.
        const auto folder = PathTools::getUserStorageInfoPath();
        uploadImage_filePath_destinationPath_message_ossPolicyInfo(
            uploadImageData_,
            folder ? std::optional<std::string>(*folder + "/" + localFileNameForType(type_))
                   : std::nullopt,
            *key, uploadMessage_, policy);
        return;
    }
    // The avatar is recorded.
    endOverlay("上传成功");
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    if (!answer.isDictionary()) return;
    const base::Value url = answer.get("figure_url");
    // Only an answer with a text address changes the saved avatar address and the cache.
    if (type_ == 0 && url.isString()) {
        if (const auto collector = PLEDataCollector::sharedInstance())
            collector->recordUserChangeAvatarNewAvatar(url.string());
        CommonInfoPersistenceManager::saveFigureUrl(url.string());
        // The new picture is stored under the returned address and under the one derived from it,
        // so lookups of either in this cache can find it without a download.
        if (avatar_) {
            const base::Bytes png = avatar_->pngData();
            auto& cache = net::ImageCache::sharedImageCache();
            cache.storeImageData(url.string(), png);
            cache.storeImageData(PLECommonTools::getMagicAvatarUrlStringByUrlString(url.string()),
                                 png);
        }
    }
    if (uploadFinished_) uploadFinished_(avatar_);
}

// Also serves refused logins. A failed avatar record goes to the failure callback and a failed
// policy request to the delegate; in both cases the waiting key is dropped and the overlay shows
// the failure.
void UserAvatarManager::handleRequestFail(net::HttpRequest&) {
    if (serverCommunicator_->tag() == kAvatarRecordTag && uploadFailed_) uploadFailed_();
    destination_.reset();
    endOverlay("上传失败");
    if (serverCommunicator_->tag() == kPolicyTag) {
        if (auto delegate = delegate_.lock()) delegate->imageDidUploadToAliYunFailed();
    }
}

// --- The overlay ---------------------------------------------------------------------------------

void UserAvatarManager::showOverlay(const std::string& text) {
    auto target = targetViewController_.lock();
    if (!target) return;
    // One overlay is reused while work goes on, so a repeated call replaces the text instead of
    // stacking a second view.
    if (!progressHUD_) {
        progressHUD_ = ui::ProgressHUD::createWithView(target->view());
        progressHUD_->setLabelFont(gfx::Font::systemFont(20));
        progressHUD_->setSquare(true);
        progressHUD_->setColor(gfx::Color(0, 0, 0, 0.35));
        // The view removes itself once hidden, which lets endOverlay give up its reference without
        // further cleanup.
        progressHUD_->setRemoveFromSuperViewOnHide(true);
        target->view()->addSubview(progressHUD_);
    }
    progressHUD_->setLabelText(text);
    progressHUD_->show(true);
}

void UserAvatarManager::endOverlay(const std::string& text) {
    // A failure can come before any overlay was shown, so one is created to carry the text. If the
    // screen is already gone, none can be made and the next check ends the method.
    if (!progressHUD_) showOverlay(text);
    if (!progressHUD_) return;
    progressHUD_->setMode(ui::ProgressHUDMode::Text);
    progressHUD_->setLabelText(text);
    // The final text stays for one second. Dropping the reference right away means an upload
    // started within that second builds its own overlay, not one that is about to vanish.
    progressHUD_->hide_afterDelay(true, 1);
    progressHUD_.reset();
}
