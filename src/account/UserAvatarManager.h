#pragma once
// UserAvatarManager: picks, prepares and uploads one kind of picture for one screen:
//   0 the user's avatar (recorded on the server as the new avatar afterwards),
//   1 the avatar chosen while registering (handed back first, uploaded when the screen says),
//   2 a teacher-certificate photo, 3 a class picture (cropped to customImageSize).
// The photo comes from the photo-source sheet and the picker (the crop picker for class
// pictures); it is made upright, scaled, written as JPEG to the kind's file in the user's folder
// and sent to the cloud object storage under a key of its kind ("user/<id>/figure/<t>.jpg", ...)
// with the upload policy of "config/avatars.json" (kinds 0-2) or of the service (kind 3).
//
// Every upload ends in exactly one report: success (by kind: the server's record, the delegate's
// imageDidUploadToAliYun) or the upload-failure road (the delegate's imageDidUploadToAliYunFailed,
// uploadFailed for kind 0, "上传失败" on the overlay). That includes uploads that cannot start: no
// usable policy, no "service" in it, no user folder or a file that cannot be written; a screen
// waiting behind its busy overlay (registration) hears back either way.
//
// Main thread; the manager lives as long as its screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "src/account/UserAvatarManagerDelegate.h"
#include "src/account/Velmora.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/ImagePickerController.h"
#include "ui/TextField.h"

class ServerCommunicator;
namespace ui {
class ImageView;
class ProgressHUD;
class TextView;
class View;
class ViewController;
}  // namespace ui

class UserAvatarManager : public ServerCommunicatorDelegate,
                          public ui::ImagePickerControllerDelegate,
                          public VelmoraDelegate,
                          public ui::TextFieldDelegate,
                          public std::enable_shared_from_this<UserAvatarManager> {
  public:
    static constexpr double kJpegQuality = 0.75;

    static std::shared_ptr<UserAvatarManager> initWithLoadingView_targetViewController_type(
        const std::shared_ptr<ui::View>& loadingView,
        const std::shared_ptr<ui::ViewController>& targetViewController, std::int32_t type);
    static std::shared_ptr<UserAvatarManager> initWithLoadingView_targetViewController(
        const std::shared_ptr<ui::View>& loadingView,
        const std::shared_ptr<ui::ViewController>& targetViewController);
    ~UserAvatarManager() override;

    // --- Settings and callbacks ---
    std::int32_t type() const { return type_; }
    void setSelectFinished(std::function<void(gfx::ImagePtr)> block) {
        selectFinished_ = std::move(block);
    }
    void setUploadFinished(std::function<void(gfx::ImagePtr)> block) {
        uploadFinished_ = std::move(block);
    }
    void setUploadFailed(std::function<void()> block) { uploadFailed_ = std::move(block); }
    void setDelegate(std::weak_ptr<UserAvatarManagerDelegate> d) { delegate_ = std::move(d); }
    gfx::Size customImageSize() const { return customImageSize_; }
    void setCustomImageSize(gfx::Size size) { customImageSize_ = size; }

    // --- The photo-source sheet and the picker ---
    void showCustomActionSheetAlert();
    void showAction();
    void hideAction();
    bool hasShowAction() const { return hasShowAction_; }
    // The sheet's two buttons.
    void chooseCamera();
    void chooseAlbum();

    // --- The teacher-certification panel (kind 2), over the loading view ---
    // First page: what certified teachers get, the camera button and the agreement link; after
    // the photo, the second page: the photo, the school field and "提交".
    void createCheckAuthActionView();
    void hideCheckAuthView();
    void showProtocol();  // the agreement page (the "LICENSE" resource) over the panel
    void hideProtocol();
    // "提交": the school name must pass the input check (at most 32, not empty), then the photo
    // goes up; a refused name leaves the check's alert and sends nothing.
    void submitAuth();
    bool textFieldShouldReturn(ui::TextField& field) override;

    // --- The enlarged avatar: over the loading view, from one rectangle to another in 0.3 s; a
    // tap removes it. The address loads through the image cache, `image` showing meanwhile.
    void showBigAvatar_urlString_fromFrame_toFrame(const gfx::ImagePtr& image,
                                                   const std::string& urlString,
                                                   const gfx::Rect& fromFrame,
                                                   const gfx::Rect& toFrame);
    // The enlarged avatar's backdrop and picture once shown (for tests).
    const std::shared_ptr<ui::View>& bigAvatarBackView() const { return bigAvatarBackView_; }
    const std::shared_ptr<ui::ImageView>& bigAvatarImageView() const { return bigAvatarImageView_; }

    // --- Uploading ---
    void uploadAvatar(const gfx::ImagePtr& image);
    // Writes, checks the policy and sends; every way out reports (see the class comment).
    void uploadImage_filePath_destinationPath_message_ossPolicyInfo(
        const base::Bytes& data, const std::optional<std::string>& filePath,
        const std::string& destinationPath, const std::string& message, const base::Value& policy);

    // The object key of a kind for the user id at `secondsSince1970` (whole seconds, 64-bit).
    static std::string objectKeyForType(std::int32_t type, const std::string& userId,
                                        double secondsSince1970);
    // The kind's local file name ("avatar.jpg", "register_avatar.jpg", "auth.jpg",
    // "classImage.jpg").
    static std::string localFileNameForType(std::int32_t type);

    // --- What the screen and tests look at ---
    gfx::ImagePtr avatar() const { return avatar_; }
    const base::Bytes& uploadImageData() const { return uploadImageData_; }
    const std::optional<std::string>& destination() const { return destination_; }
    const std::optional<std::string>& preview() const { return preview_; }
    std::shared_ptr<ui::ViewController> shownPicker() const { return shownPicker_.lock(); }
    const std::shared_ptr<Velmora>& cropPicker() const { return cropPicker_; }
    std::int64_t currentSourceType() const { return currentSourceType_; }

    // --- Callbacks of the REST client, the picker and the crop picker ---
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }
    // A 401 ends the upload like any other failure (the login road runs on its own).
    void handleRequestUnauthorized(net::HttpRequest& request) override {
        handleRequestFail(request);
    }
    void imagePickerController_didFinishPickingMediaWithInfo(
        ui::ImagePickerController& picker, const ui::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void imagePicker_pickedImage(Velmora& picker, gfx::ImagePtr image) override;
    bool respondsToImagePickerDidCancel() const override { return true; }
    void imagePickerDidCancel(Velmora& picker) override;

  private:
    UserAvatarManager() = default;
    void openPicker(ui::ImagePickerSourceType source);
    void showAuthResultPage(const gfx::ImagePtr& photo);
    void closePicker();
    void uploadSucceeded(const std::string& key, const base::Bytes& data);
    void uploadFailedRoad();
    void showOverlay(const std::string& text);
    void endOverlay(const std::string& text);
    std::string currentUserIdText() const;

    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    gfx::ImagePtr avatar_;
    std::shared_ptr<ui::ProgressHUD> progressHUD_;
    std::shared_ptr<ui::View> actionBackView_, actionView_;
    std::shared_ptr<ui::View> bigAvatarBackView_;
    std::shared_ptr<ui::ImageView> bigAvatarImageView_;
    std::shared_ptr<ui::View> protocolBackView_;
    std::shared_ptr<ui::TextView> protocolTextView_;
    std::shared_ptr<ui::View> authBackView_, authUploadImageView_, authUploadResultView_;
    std::shared_ptr<ui::TextField> schoolTextField_;
    base::ObserverToken keyboardShowToken_, keyboardHideToken_;
    std::int64_t currentSourceType_ = 0;
    std::weak_ptr<ui::View> showView_;
    std::weak_ptr<ui::ViewController> targetViewController_;
    std::int32_t type_ = 0;
    bool hasShowAction_ = false;
    gfx::ImagePtr selectedImage_;
    base::Bytes uploadImageData_;
    std::string uploadMessage_;
    std::optional<std::string> destination_;
    std::optional<std::string> preview_;
    std::shared_ptr<Velmora> cropPicker_;
    std::weak_ptr<ui::ViewController> shownPicker_;
    std::function<void(gfx::ImagePtr)> selectFinished_;
    std::function<void(gfx::ImagePtr)> uploadFinished_;
    std::function<void()> uploadFailed_;
    std::weak_ptr<UserAvatarManagerDelegate> delegate_;
    gfx::Size customImageSize_;
};
