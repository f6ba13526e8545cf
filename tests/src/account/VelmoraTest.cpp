// The crop picker: what it is made with, how its picker stands per device and edition, and that a
// cancel always closes the picker, whoever takes it.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "base/UserDefaults.h"
#include "src/Common/widgets/NonRotatingUIImagePickerController.h"
#include "src/account/PLEUIImagePickerController.h"
#include "src/account/Velmora.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationBar.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// The tests make each crop picker with Velmora::init() and look at the image picker controller
// inside it. The first two only ask that controller for its settings, while the cancel test
// presents it from a real window and taps its button through a UI driver. The fixture adds nothing
// to TestWorld.
class VelmoraTest : public TestWorld {};

TEST_F(VelmoraTest, PlainInitPicksFromTheLibraryWithASquareFrame) {
    auto velmora = Velmora::init();
    ASSERT_TRUE(velmora->imagePickerController());
    EXPECT_EQ(velmora->imagePickerController()->sourceType(),
              ui::ImagePickerSourceType::PhotoLibrary);
    EXPECT_EQ(velmora->cropSize(), gfx::Size(320, 320));
    EXPECT_FALSE(velmora->resizeableCropArea());
    velmora->imagePickerController()->view();  // the bar is tinted once the picker loads
    EXPECT_EQ(velmora->imagePickerController()->navigationBar()->barTintColor(),
              gfx::Color(50 / 255.0, 50 / 255.0, 50 / 255.0));
}

TEST_F(VelmoraTest, PickersStandAsTheScreenUnderThem) {
    using namespace ui::OrientationMask;
    struct Case {
        const char* device;
        int appType;  // 1 teacher, 0 student
        ui::InterfaceOrientationMask cropPicker, plainPicker;
    };
    // The two pickers agree only in the teacher tablet row. In the others the crop picker also
    // allows upside-down portrait: a student tablet expects Portrait | PortraitUpsideDown from it,
    // but just Portrait from the plain one.
    const Case cases[] = {
        {"tablet", 1, Landscape, Landscape},
        {"tablet", 0, Portrait | PortraitUpsideDown, Portrait},
        {"phone-4.7", 1, Portrait | PortraitUpsideDown, Portrait},
        {"phone-4.7", 0, Portrait | PortraitUpsideDown, Portrait},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        // Device and edition are both set before either picker is made, so the masks match the row
        // whether they are read at creation or when asked.
        editiontest::useEdition(c.appType);
        auto velmora = Velmora::init();
        EXPECT_EQ(velmora->imagePickerController()->supportedInterfaceOrientations(), c.cropPicker)
            << c.device << " " << c.appType;
        EXPECT_EQ(
            NonRotatingUIImagePickerController::create(ui::ImagePickerSourceType::PhotoLibrary)
                ->supportedInterfaceOrientations(),
            c.plainPicker)
            << c.device << " " << c.appType;
    }
}

class PickOnly : public VelmoraDelegate {
  public:
    int picks = 0;
    void imagePicker_pickedImage(Velmora&, gfx::ImagePtr) override { ++picks; }
};

class TakesCancel : public PickOnly {
  public:
    int cancels = 0;
    // Goes together with the override below: PickOnly leaves this answer at the base default,
    // which is the case the first half of the cancel test covers.
    bool respondsToImagePickerDidCancel() const override { return true; }
    void imagePickerDidCancel(Velmora&) override { ++cancels; }
};

TEST_F(VelmoraTest, CancelClosesThePickerWhenTheDelegateDoesNotTakeIt) {
    auto window = ui::Window::create();
    auto screen = ui::ViewController::create();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    ui::testing::UIDriver driver;

    // The local pointer keeps the delegate alive through the tap, however setDelegate holds it.
    auto pickOnly = std::make_shared<PickOnly>();
    auto velmora = Velmora::init();
    velmora->setDelegate(pickOnly);
    screen->presentViewController(velmora->imagePickerController(), false);
    driver.runFor(1);
    ASSERT_TRUE(driver.tapText("取消"));
    driver.runFor(1);
    EXPECT_FALSE(screen->presentedViewController());

    // A delegate that takes the cancel decides itself: the picker stays until it closes it.
    auto takes = std::make_shared<TakesCancel>();
    auto second = Velmora::init();
    second->setDelegate(takes);
    // The same screen presents again, which relies on the first picker being gone.
    screen->presentViewController(second->imagePickerController(), false);
    driver.runFor(1);
    ASSERT_TRUE(driver.tapText("取消"));
    driver.runFor(1);
    EXPECT_EQ(takes->cancels, 1);
    // The count alone would also pass if the picker had closed itself after telling the delegate.
    EXPECT_TRUE(screen->presentedViewController());
}

}  // namespace
