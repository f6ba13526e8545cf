#pragma once
// services::DevicePermissions: what the user allowed the app to use: microphone, camera and
// photo library. A desktop has no privacy settings: every answer is "authorised" unless set
// otherwise (tests and a future settings screen set them). Statuses as the app knows them:
// 0 not determined, 1 restricted, 2 denied, 3 authorised.

#include <functional>

namespace services {

class DevicePermissions {
  public:
    enum Status { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    static DevicePermissions& sharedInstance();
    static void resetForTesting();

    // Calls back with the answer (at once here).
    void requestRecordPermission(const std::function<void(bool granted)>& callback) const;
    bool canRequestRecordPermission() const { return true; }
    Status cameraAuthorizationStatus() const { return camera_; }
    Status photoLibraryAuthorizationStatus() const { return photos_; }

    void setRecordPermissionGranted(bool granted) { microphone_ = granted; }
    void setCameraAuthorizationStatus(Status s) { camera_ = s; }
    void setPhotoLibraryAuthorizationStatus(Status s) { photos_ = s; }

  private:
    bool microphone_ = true;
    Status camera_ = Authorized;
    Status photos_ = Authorized;
};

}  // namespace services
