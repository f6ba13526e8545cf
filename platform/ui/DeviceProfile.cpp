/*
 * Keeps one process-wide device profile, built from a fixed table of named devices. Selecting a
 * name builds a complete profile first and then assigns it over the current one, so an unknown
 * name changes nothing; the first read selects the tablet. Screen and status bar geometry are
 * computed on request from the portrait size and the interface orientation, which a change of
 * device orientation here leaves as it was.
 */
#include "ui/DeviceProfile.h"

#include <random>

#include "base/NotificationCenter.h"
#include "base/TestReset.h"

namespace ui {

namespace {

struct Spec {
    const char* name;
    UserInterfaceIdiom idiom;
    double width, height, scale;  // portrait points
    const char* model;
    const char* deviceName;
    bool landscape;
};

constexpr Spec kSpecs[] = {
    {"tablet", UserInterfaceIdiom::Pad, 768, 1024, 2, "iPad", "Pelinor Tablet", true},
    {"phone-3.5", UserInterfaceIdiom::Phone, 320, 480, 2, "iPhone", "Pelinor Phone 3.5", false},
    {"phone-4", UserInterfaceIdiom::Phone, 320, 568, 2, "iPhone", "Pelinor Phone 4", false},
    {"phone-4.7", UserInterfaceIdiom::Phone, 375, 667, 2, "iPhone", "Pelinor Phone 4.7", false},
    {"phone-5.5", UserInterfaceIdiom::Phone, 414, 736, 3, "iPhone", "Pelinor Phone 5.5", false},
};

std::string makeUuid() {
    std::random_device rd;
    std::mt19937_64 gen((std::uint64_t(rd()) << 32) ^ rd());
    const char* hex = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) s += '-';
        int v = int(gen() & 15);
        if (i == 12) v = 4;            // version 4
        // Keeps the low two bits and sets the top one, so the digit is 8, 9, A or B: 7 gives 8 | 3
        // = 11, written B.
        if (i == 16) v = 8 | (v & 3);  // variant
        s += hex[v];
    }
    return s;
}

}  // namespace

DeviceProfile DeviceProfile::make(std::string_view name, bool* ok) {
    DeviceProfile p;
    *ok = false;
    for (const Spec& s : kSpecs) {
        if (name != s.name) continue;
        *ok = true;
        p.profileName_ = s.name;
        p.idiom_ = s.idiom;
        p.model_ = s.model;
        p.name_ = s.deviceName;
        p.portraitSize_ = {s.width, s.height};
        p.scale_ = s.scale;
        // The device and interface enums name opposite sides: the interface turns against the
        // device to stay upright.
        p.orientation_ =
            s.landscape ? DeviceOrientation::LandscapeRight : DeviceOrientation::Portrait;
        p.statusBarOrientation_ =
            s.landscape ? InterfaceOrientation::LandscapeLeft : InterfaceOrientation::Portrait;
        p.vendorId_ = makeUuid();
    }
    return p;
}

namespace {
DeviceProfile* currentProfile = nullptr;
}

DeviceProfile& DeviceProfile::current() {
    if (!currentProfile) resetForTesting();
    return *currentProfile;
}

bool DeviceProfile::select(std::string_view name) {
    bool ok = false;
    DeviceProfile p = make(name, &ok);
    if (!ok) return false;
    // Allocated once and then assigned over, so references from current() stay valid across
    // select() but read the new device's values.
    if (!currentProfile) currentProfile = new DeviceProfile();  // lives for the whole run
    *currentProfile = std::move(p);
    return true;
}

std::vector<std::string> DeviceProfile::names() {
    std::vector<std::string> out;
    for (const Spec& s : kSpecs) out.push_back(s.name);
    return out;
}

void DeviceProfile::resetForTesting() {
    select("tablet");
}
static const base::TestResetRegistration deviceProfileReset("DeviceProfile", base::ResetLayer::Ui,
                                                            [] {
                                                                DeviceProfile::resetForTesting();
                                                            });

gfx::Rect DeviceProfile::screenBounds() const {
    // Follows the interface, not the device orientation: the tablet's 768 by 1024 becomes 1024 by
    // 768 in landscape.
    if (isLandscape(statusBarOrientation_))
        return {0, 0, portraitSize_.height, portraitSize_.width};
    return {0, 0, portraitSize_.width, portraitSize_.height};
}

void DeviceProfile::setOrientation(DeviceOrientation o) {
    // An unchanged value posts nothing; a new one is stored before the post, so observers reading
    // the profile see it.
    if (o == orientation_) return;
    orientation_ = o;
    base::NotificationCenter::defaultCenter().post(DeviceOrientationDidChangeNotification);
}

gfx::Rect DeviceProfile::statusBarFrame() const {
    if (statusBarHidden_) return {};
    return {0, 0, screenBounds().size.width, 20};
}

}  // namespace ui
