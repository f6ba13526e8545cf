#pragma once
// ui::DeviceProfile: the simulated device: its kind (tablet or a phone size), screen size and
// scale, model, system version, vendor id, orientation and status bar. One profile is current;
// the app picks it by name at start ("tablet", "phone-3.5", "phone-4", "phone-4.7",
// "phone-5.5"), tests through select()/resetForTesting().

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

enum class UserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,   // home button on the right
    LandscapeRight = 4,  // home button on the left
    FaceUp = 5,
    FaceDown = 6,
};

// Interface orientations (the landscape values are the device's swapped, as the system has it).
enum class InterfaceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 4,
    LandscapeRight = 3,
};
// Orientation masks as controllers report them (1 << orientation value).
using InterfaceOrientationMask = unsigned;
namespace OrientationMask {
inline constexpr InterfaceOrientationMask Portrait = 1u << 1;
inline constexpr InterfaceOrientationMask PortraitUpsideDown = 1u << 2;
inline constexpr InterfaceOrientationMask LandscapeRight = 1u << 3;
inline constexpr InterfaceOrientationMask LandscapeLeft = 1u << 4;
inline constexpr InterfaceOrientationMask Landscape = LandscapeLeft | LandscapeRight;
inline constexpr InterfaceOrientationMask All = Portrait | PortraitUpsideDown | Landscape;
inline constexpr InterfaceOrientationMask AllButUpsideDown = Portrait | Landscape;
}  // namespace OrientationMask

inline bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

enum class StatusBarStyle { Default = 0, LightContent = 1 };

inline constexpr const char* DeviceOrientationDidChangeNotification =
    "UIDeviceOrientationDidChangeNotification";

class DeviceProfile {
  public:
    static DeviceProfile& current();
    // Makes the named profile current (fresh state); false for an unknown name.
    static bool select(std::string_view name);
    static std::vector<std::string> names();
    static void resetForTesting();  // the tablet, fresh

    const std::string& profileName() const { return profileName_; }
    UserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    bool isPad() const { return idiom_ == UserInterfaceIdiom::Pad; }
    const std::string& model() const { return model_; }  // "iPad" / "iPhone"
    const std::string& localizedModel() const { return model_; }
    const std::string& name() const { return name_; }  // the device's name
    const std::string& systemName() const { return systemName_; }
    const std::string& systemVersion() const { return systemVersion_; }  // "9.3"
    // Upper-case UUID text, stable for the life of the profile.
    const std::string& identifierForVendor() const { return vendorId_; }
    void setIdentifierForVendor(std::string id) { vendorId_ = std::move(id); }

    // The cellular side: the subscriber's carrier name and the current radio access technology
    // ("CTRadioAccessTechnologyLTE", ...); nullopt without a cellular provider or connection (the
    // fresh profiles have neither; tests set them).
    const std::optional<std::string>& carrierName() const { return carrierName_; }
    void setCarrierName(std::optional<std::string> name) { carrierName_ = std::move(name); }
    const std::optional<std::string>& radioAccessTechnology() const { return radioTechnology_; }
    void setRadioAccessTechnology(std::optional<std::string> technology) {
        radioTechnology_ = std::move(technology);
    }

    // The screen in points, portrait (short side first), and pixels per point.
    gfx::Size portraitScreenSize() const { return portraitSize_; }
    double scale() const { return scale_; }
    // Screen bounds in the current interface orientation.
    gfx::Rect screenBounds() const;

    DeviceOrientation orientation() const { return orientation_; }
    // Posts UIDeviceOrientationDidChangeNotification when it changes.
    void setOrientation(DeviceOrientation o);

    InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
    void setStatusBarOrientation(InterfaceOrientation o) { statusBarOrientation_ = o; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle s) { statusBarStyle_ = s; }
    // 20 points high along the top of the screen; empty when hidden.
    gfx::Rect statusBarFrame() const;

  private:
    DeviceProfile() = default;
    static DeviceProfile make(std::string_view name, bool* ok);

    std::string profileName_;
    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::Pad;
    std::string model_;
    std::string name_;
    std::string systemName_ = "iOS";
    std::string systemVersion_ = "9.3";
    std::string vendorId_;
    std::optional<std::string> carrierName_;
    std::optional<std::string> radioTechnology_;
    gfx::Size portraitSize_;
    double scale_ = 2;
    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
    InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::Portrait;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
};

}  // namespace ui
