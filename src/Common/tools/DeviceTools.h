#pragma once
// DeviceTools: tells phone from tablet, sorts phones into the four screen-size classes every
// layout constant depends on (3.5, 4, 4.7 and 5.5 inch), and gives each class's full-screen
// frames, the layout scale and the device's identifiers. Reads the current ui::DeviceProfile;
// no state of its own; main thread.

#include <optional>
#include <string>

#include "gfx/Geometry.h"

class DeviceTools {
  public:
    DeviceTools() = delete;

    // The size classes, in the order they are tested. Any phone that is none of the first three
    // gets the 5.5-inch values.
    enum class SizeClass { Tablet, Phone3p5, Phone4, Phone4p7, Phone5p5 };
    // The class of a device of that idiom whose screen's longer side is `longerSide` points.
    static SizeClass sizeClassFor(bool isPad, double longerSide);
    static SizeClass currentSizeClass();
    // The landscape frame of a class, at the origin.
    static gfx::Rect horizontalFrameOf(SizeClass sizeClass);

    static bool isPhone();
    static bool isPad();
    // A phone whose screen's longer side equals `size` points exactly; never true on a tablet.
    static bool toDecideDeviceSize(double size);
    static bool is3p5InchPhone();
    static bool is4InchPhone();
    static bool is4p7InchPhone();
    static bool is5p5InchPhone();
    static bool isSimulator();
    static float getUIScale();  // 0.5 on phones, 1.0 otherwise
    // Page layouts are drawn for the tablet and scaled per phone class:
    // 1.294 on 5.5-inch phones, 1.173 on 4.7-inch phones, 1 on tablets and smaller phones.
    static double phoneSizeFactor();
    // One value per device: a tablet, a 5.5-inch phone, a 4.7-inch phone, and any other phone.
    static double byDevice(double pad, double phone5p5, double phone4p7, double other);
    // A tablet size N: x0.647 on 5.5-inch phones, x0.5865 on 4.7-inch, x0.5 on smaller phones.
    static double scaledValue(double tablet);
    // T on tablets; on phones the small-phone size P times phoneSizeFactor().
    static double scaledValue(double tablet, double smallPhone);
    // The same, with the 3.5-inch phone's own value.
    static double scaledValue(double tablet, double smallPhone, double phone3p5);

    static gfx::Rect getDeviceViewHorizontalFrame();
    static gfx::Rect getDeviceViewVeticalFrame();
    static gfx::Rect getDeviceViewWithNaviationBarHorizontalFrame();  // less the 20-point bar
    static double getDeviceViewHorizontalWidth();
    static double getDeviceViewHorizontalHeight();
    static bool isStatusBarHorizontal();

    // The vendor identifier's UUID text, else the "en0" link address.
    static std::optional<std::string> getIdentifier();
    // The link-level address of "en0" as 12 upper-case hex digits; nullopt without such an
    // interface.
    static std::optional<std::string> getMacAddress();
    // The advertising identifier. This platform has no advertising id, so it answers the all-zero
    // UUID that devices give when ad tracking is limited.
    static std::string getAPPIDFA();
};
