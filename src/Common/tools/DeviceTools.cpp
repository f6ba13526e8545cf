/*
 * Everything here is worked out on each call from the current device profile and the main screen,
 * so nothing has to be refreshed when either changes. Frames come from the size class, which takes
 * in every phone, while the scale functions ask the exact screen-length tests and end in a value
 * for whatever did not match. The identifier functions try the vendor identifier first and the
 * network interface list second.
 */
#include "src/Common/tools/DeviceTools.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "base/Strings.h"
#include "ui/DeviceProfile.h"
#include "ui/Screen.h"

// The idiom is tested first, so a tablet's length is never compared. Lengths must match exactly:
// 667 gives Phone4p7, while 812 matches none and gives Phone5p5.
DeviceTools::SizeClass DeviceTools::sizeClassFor(bool isPad, double longerSide) {
    if (isPad) return SizeClass::Tablet;
    if (longerSide == 480) return SizeClass::Phone3p5;
    if (longerSide == 568) return SizeClass::Phone4;
    if (longerSide == 667) return SizeClass::Phone4p7;
    return SizeClass::Phone5p5;
}

namespace {
// The larger of the two sides is taken, so the answer is the same in portrait and landscape.
double screenLongerSide() {
    const gfx::Rect b = ui::Screen::mainScreen().bounds();
    return std::max(b.width(), b.height());
}
}  // namespace

DeviceTools::SizeClass DeviceTools::currentSizeClass() {
    return sizeClassFor(isPad(), screenLongerSide());
}

gfx::Rect DeviceTools::horizontalFrameOf(SizeClass sizeClass) {
    switch (sizeClass) {
        case SizeClass::Tablet:
            return {0, 0, 1024, 768};
        case SizeClass::Phone3p5:
            return {0, 0, 480, 320};
        case SizeClass::Phone4:
            return {0, 0, 568, 320};
        case SizeClass::Phone4p7:
            return {0, 0, 667, 375};
        // Leaves the switch for the shared return below, so each path through the function returns
        // a frame.
        case SizeClass::Phone5p5:
            break;
    }
    return {0, 0, 736, 414};
}

bool DeviceTools::isPhone() {
    // A device that reports no idiom is taken for a phone.
    return ui::DeviceProfile::current().userInterfaceIdiom() != ui::UserInterfaceIdiom::Pad;
}

bool DeviceTools::isPad() {
    return ui::DeviceProfile::current().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
}

// The exact comparison makes this narrower than sizeClassFor. A phone 812 points long has the
// Phone5p5 frame, yet is5p5InchPhone() is false for it and the scale functions give it their last
// value.
bool DeviceTools::toDecideDeviceSize(double size) {
    return isPhone() && screenLongerSide() == size;
}

bool DeviceTools::is3p5InchPhone() {
    return toDecideDeviceSize(480);
}
bool DeviceTools::is4InchPhone() {
    return toDecideDeviceSize(568);
}
bool DeviceTools::is4p7InchPhone() {
    return toDecideDeviceSize(667);
}
bool DeviceTools::is5p5InchPhone() {
    return toDecideDeviceSize(736);
}

bool DeviceTools::isSimulator() {
    return base::contains(base::lowercased(ui::DeviceProfile::current().model()), "simulator");
}

float DeviceTools::getUIScale() {
    return isPhone() ? 0.5f : 1.0f;
}

gfx::Rect DeviceTools::getDeviceViewHorizontalFrame() {
    return horizontalFrameOf(currentSizeClass());
}

// The landscape frame with its sides swapped: 667 x 375 becomes 375 x 667.
gfx::Rect DeviceTools::getDeviceViewVeticalFrame() {
    const gfx::Rect h = getDeviceViewHorizontalFrame();
    return {0, 0, h.height(), h.width()};
}

gfx::Rect DeviceTools::getDeviceViewWithNaviationBarHorizontalFrame() {
    const gfx::Rect h = getDeviceViewHorizontalFrame();
    return {0, 0, h.width(), h.height() - 20};
}

double DeviceTools::getDeviceViewHorizontalWidth() {
    return getDeviceViewHorizontalFrame().width();
}
double DeviceTools::getDeviceViewHorizontalHeight() {
    return getDeviceViewHorizontalFrame().height();
}

bool DeviceTools::isStatusBarHorizontal() {
    return ui::isLandscape(ui::DeviceProfile::current().statusBarOrientation());
}

// Can still be nullopt, when the vendor identifier is empty and no link address is found.
std::optional<std::string> DeviceTools::getIdentifier() {
    const std::string& vendor = ui::DeviceProfile::current().identifierForVendor();
    if (!vendor.empty()) return vendor;
    return getMacAddress();
}

// getifaddrs allocates the list and this function must free it, so a match leaves the loop with
// break and reaches freeifaddrs instead of returning at once.
std::optional<std::string> DeviceTools::getMacAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        base::logWarning() << "DeviceTools: cannot read the interface list";
        return std::nullopt;
    }
    std::optional<std::string> address;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        // An interface is listed once per address family and may have no address at all, so the
        // null test has to come before the family is read.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET) continue;
        if (std::strcmp(it->ifa_name, "en0") != 0) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        if (link->sll_halen < 6) continue;
        // Twelve hex digits and the terminating zero.
        char text[13];
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", link->sll_addr[0],
                      link->sll_addr[1], link->sll_addr[2], link->sll_addr[3], link->sll_addr[4],
                      link->sll_addr[5]);
        address = text;
        break;
    }
    freeifaddrs(list);
    // Most Linux machines have no en0; that is expected, not worth a warning.
    if (!address) base::logInfo() << "DeviceTools: no link address for en0";
    return address;
}

std::string DeviceTools::getAPPIDFA() {
    return "00000000-0000-0000-0000-000000000000";
}

double DeviceTools::phoneSizeFactor() {
    if (isPad()) return 1.0;
    if (is5p5InchPhone()) return 1.294;
    if (is4p7InchPhone()) return 1.173;
    return 1.0;
}

double DeviceTools::byDevice(double pad, double phone5p5, double phone4p7, double other) {
    if (isPad()) return pad;
    if (is5p5InchPhone()) return phone5p5;
    if (is4p7InchPhone()) return phone4p7;
    return other;
}

// The phone factors are half of those in phoneSizeFactor(): 1.294 / 2 = 0.647 and 1.173 / 2 =
// 0.5865. A change to one set needs the same change to the other.
double DeviceTools::scaledValue(double tablet) {
    if (isPad()) return tablet;
    if (is5p5InchPhone()) return tablet * 0.647;
    if (is4p7InchPhone()) return tablet * 0.5865;
    return tablet * 0.5;
}

// With (100, 40) a tablet gets 100, a 5.5-inch phone 40 x 1.294 = 51.76 and a 3.5-inch phone 40.
double DeviceTools::scaledValue(double tablet, double smallPhone) {
    return isPad() ? tablet : smallPhone * phoneSizeFactor();
}

double DeviceTools::scaledValue(double tablet, double smallPhone, double phone3p5) {
    return is3p5InchPhone() ? phone3p5 : scaledValue(tablet, smallPhone);
}
