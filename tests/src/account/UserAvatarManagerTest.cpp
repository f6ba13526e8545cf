// Pictures from the picker to the object storage and back, against the local service: the key of
// each kind, the answers each kind's owner gets, the avatar fetched back from the storage, the
// crop picker's frame for class pictures, and the failure road that every dead end must take
// (the registration screen waits behind its overlay for one of the two reports).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "devserver/ObjectStorage.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "net/ImageCache.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/account/PLEUIImagePickerController.h"
#include "src/account/UserAvatarManager.h"
#include "src/account/Velmora.h"
#include "src/tracking/DataCollectionDB.h"
#include "testing/AlertDriver.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageCropViewController.h"
#include "ui/ImagePickerController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace {

// Draws a plain picture with a second colour in its middle half, so it has real content at any
// size. For 1200 x 900 the inner rectangle starts at (300, 225) and measures 600 x 450. One point
// is one pixel, which later size checks count on.
gfx::ImagePtr photo(gfx::Size size) {
    gfx::Canvas canvas(size, true, 1);
    canvas.setFillColor(gfx::Color(0.3, 0.5, 0.8));
    canvas.fillRect({0, 0, size.width, size.height});
    canvas.setFillColor(gfx::Color(0.9, 0.7, 0.2));
    canvas.fillRect({size.width / 4, size.height / 4, size.width / 2, size.height / 2});
    return canvas.makeImage();
}

// Keeps each success answer and counts failures separately, so a test can tell a missing report
// from a doubled one or from both kinds arriving together.
class AvatarOwner : public UserAvatarManagerDelegate {
  public:
    std::vector<base::Value> uploads;
    int failures = 0;
    void imageDidUploadToAliYun(const base::Value& info) override { uploads.push_back(info); }
    void imageDidUploadToAliYunFailed() override { ++failures; }
};

class UserAvatarManagerTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // This id appears in the storage keys of the signed-in kinds, such as
        // "user/42/figure/...".
        CommonInfoPersistenceManager::saveUserId(base::Value(42));
        // A plain controller at the root of the window; the manager gets its view for the overlay
        // and the controller itself for presenting pickers.
        screen_ = ui::ViewController::create();
        window_->setRootViewController(screen_);
        owner_ = std::make_shared<AvatarOwner>();
        // The sample policy the asset server hands out, as the resource update leaves it.
        const auto sample =
            base::FileManager::readText(server_.contentRoot() + "/assets/res/config/avatars.json");
        ASSERT_TRUE(sample);
        samplePolicy_ = *sample;
        writePolicy(samplePolicy_);
    }
    // Sends both the uploads and the avatar addresses to the local service, so an address saved by
    // the code under test begins with the same server that fetched reads from.
    base::Value extraSettings() override {
        return base::Value::dictionary(
            {{"objectStorage", base::Value::dictionary({{"endpoint", server_.baseURL() + "/oss"}})},
             // The local service stands in for the avatar image host.
             {"avatarServerBaseUrl", server_.baseURL() + "/"}});
    }
    // Replaces the whole policy file that the manager reads. Tests use it to break the policy in a
    // chosen way and to put the sample back.
    void writePolicy(const std::string& text) {
        ASSERT_TRUE(base::FileManager::writeFileAtomically(
            PathTools::getUpdatableResourcePath() + "/config/avatars.json", text));
    }
    // Hands the manager the owner_ of this moment. A test that wants a new owner must replace
    // owner_ before calling this, or the reports go to the old one.
    std::shared_ptr<UserAvatarManager> manager(std::int32_t type) {
        auto m = UserAvatarManager::initWithLoadingView_targetViewController_type(screen_->view(),
                                                                                  screen_, type);
        m->setDelegate(owner_);
        return m;
    }
    // Runs until the owner heard something (or the kind-0 blocks ran), then a little longer so
    // that a second, wrong report would show.
    void settle(const std::function<bool()>& done) {
        // The result of the wait is not looked at: after 10 s without a report the test goes on,
        // and the counts checked by the caller fail instead.
        runUntil(done, 10);
        base::RunLoop::main().runUntilIdle();
        // The two extra seconds also outlast the one-second failure message, so a later check for
        // its text sees whether it went away.
        driver_.runFor(2);
    }
    // Reads an object back over HTTP, past the manager and its caches. Any status but 200 gives an
    // empty string, so callers can take an empty result as "not stored".
    std::string fetched(const std::string& key) {
        const auto answer = net::HttpRequest::blockingGetAllowingMainThread(
            server_.baseURL() + "/oss/pelinor-local/" + key, 5);
        return answer.status == 200 ? answer.string() : std::string();
    }

    std::string samplePolicy_;
    std::shared_ptr<ui::ViewController> screen_;
    std::shared_ptr<AvatarOwner> owner_;
    ui::testing::UIDriver driver_;
};

// Needs no fixture, as the key is worked out from the arguments alone. Seconds are cut, not
// rounded: 100.9 gives 100 and 2147483653.2 gives 2147483653. Kind 1 leaves out the user id even
// though "42" is passed.
TEST(UserAvatarKeyTest, KeysPerKindWithSixtyFourBitSeconds) {
    struct Case {
        std::int32_t type;
        double t;
        std::string key;
    };
    const Case cases[] = {
        {0, 100.9, "user/42/figure/100.jpg"},
        {1, 100, "user/register/figure/100.jpg"},
        {2, 100, "auth/42/figure/100.jpg"},
        {3, 100, "class/42/figure/100.jpg"},
        // The last second a 32-bit count holds, and the seconds after it.
        {0, 2147483647, "user/42/figure/2147483647.jpg"},
        {0, 2147483653.2, "user/42/figure/2147483653.jpg"},
        {3, 4102444800, "class/42/figure/4102444800.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserAvatarManager::objectKeyForType(c.type, "42", c.t), c.key) << c.key;
}

TEST_F(UserAvatarManagerTest, EachKindUploadsUnderItsKeyAndReportsToItsOwner) {
    // Taken from the run loop's clock just before the upload, because the expected key contains
    // the whole second at which the manager builds it.
    const std::string t = std::to_string(std::int64_t(std::floor(base::RunLoop::main().now())));

    // Kind 0: a big photo becomes a 512-point square, goes to the storage and is recorded as the
    // user's avatar; the event carries the old address, the new one is saved afterwards.
    auto avatar = manager(0);
    int finished = 0;
    // Kind 0 answers through blocks instead of the delegate, so this counter is what the wait
    // below watches.
    avatar->setUploadFinished([&](gfx::ImagePtr) { ++finished; });
    avatar->uploadAvatar(photo({3000, 2000}));
    settle([&] { return finished > 0; });
    ASSERT_EQ(finished, 1);
    const std::string key0 = "user/42/figure/" + t + ".jpg";
    // Decoded at scale 1, which makes the size equal to the pixel count. The 3000 x 2000 photo
    // must come back square, with 512 points times the screen's scale on each side: 1024 pixels at
    // a scale of 2.
    const auto stored = gfx::Image::fromData(
        [&] {
            // Fetched once into a local, so that both iterators belong to the same string.
            const std::string b = fetched(key0);
            return std::vector<std::uint8_t>(b.begin(), b.end());
        }(),
        1);
    ASSERT_TRUE(stored) << "the avatar is not in the storage";
    EXPECT_EQ(stored->pixelWidth(), stored->pixelHeight());
    EXPECT_EQ(stored->size().width, 512 * ui::Screen::mainScreen().scale());
    ASSERT_EQ(server_.requestsTo("/user/profile").size(), 1u);
    // The service is told only the key; the full address, made of server, bucket and key, is what
    // gets saved on the device.
    EXPECT_EQ(server_.requestsTo("/user/profile")[0].formValue("figure"), key0);
    const std::string url = server_.baseURL() + "/oss/pelinor-local/" + key0;
    EXPECT_EQ(CommonInfoPersistenceManager::getFigureUrl(), url);
    // The change is a behaviour event in the collector's store.
    std::vector<base::Value> changes;
    // Other events may lie in the same store, so only the avatar changes are picked out before
    // they are counted.
    for (const base::Value& row : DataCollectionDB::sharedInstance().getEvents())
        if (row.get("key").stringValue() == "change_avatar") changes.push_back(row);
    ASSERT_EQ(changes.size(), 1u);
    // The value expected here is url, the address built from the key of this upload.
    EXPECT_EQ(changes[0].get("properties").get("avatar").stringValue(), url);

    // Kinds 1 and 2 tell their owner the key; kind 3 asks the service for a policy and hands
    // back where the picture shows and its bytes.
    struct Case {
        std::int32_t type;
        std::string keyFormat;  // "%t" for the time of the upload
        std::vector<std::string> answerKeys;
    };
    const Case cases[] = {
        {1, "user/register/figure/%t.jpg", {"destinationPath"}},
        {2, "auth/42/figure/%t.jpg", {"destinationPath", "school"}},
        {3, "class/42/figure/%t.jpg", {"preview", "imageData"}},
    };
    for (const Case& c : cases) {
        // Worked out again in each round, since settle lets the clock run on for at least two
        // seconds and the time of the previous round would no longer fit.
        const std::string now =
            std::to_string(std::int64_t(std::floor(base::RunLoop::main().now())));
        std::string key = c.keyFormat;
        // Puts the time in place of the two characters "%t": at second 100,
        // "auth/42/figure/%t.jpg" becomes "auth/42/figure/100.jpg".
        key.replace(key.find("%t"), 2, now);
        // Cleared so that exactly one answer can belong to this round. The failure count is left
        // running and must still be 0 after the last kind.
        owner_->uploads.clear();
        auto m = manager(c.type);
        m->setCustomImageSize({640, 360});
        m->uploadAvatar(photo({800, 600}));
        settle([&] { return !owner_->uploads.empty() || owner_->failures > 0; });
        ASSERT_EQ(owner_->uploads.size(), 1u) << key;
        EXPECT_EQ(owner_->failures, 0) << key;
        const base::Value& info = owner_->uploads[0];
        for (const auto& k : c.answerKeys) {
            EXPECT_TRUE(info.has(k)) << key << " " << k;
        }
        // Kinds 1 and 2 answer with the bare key, kind 3 with a full address. Each block applies
        // only where the answer has that entry; the loop above has already made sure that the
        // right ones are there.
        if (info.has("destinationPath")) {
            EXPECT_EQ(info.get("destinationPath").stringValue(), key);
        }
        if (info.has("preview")) {
            EXPECT_EQ(info.get("preview").stringValue(),
                      server_.baseURL() + "/oss/pelinor-local/" + key);
        }
        EXPECT_FALSE(fetched(key).empty()) << key;
    }
}

TEST_F(UserAvatarManagerTest, DeadEndsReportThroughTheFailureRoad) {
    // Signed with an empty key prefix, in contrast to the "class/" prefix used for the refused
    // upload below. It is used where the policy itself should not be the reason for the failure.
    const std::string signedPolicy = devserver::ObjectStorage::policyFor("pelinor-local", "");
    struct Case {
        const char* name;
        std::int32_t type;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no policy file", 1,
         [] {
             base::FileManager::remove(PathTools::getUpdatableResourcePath() +
                                       "/config/avatars.json");
         }},
        {"policy is not an object", 1, [this] { writePolicy("[1, 2]"); }},
        {"no service", 1,
         [&] {
             // Bucket and policy are present and only the "service" entry is left out, so that
             // entry alone causes the failure.
             writePolicy(R"({"oss": {"bucket": "pelinor-local", "policy": ")" + signedPolicy +
                         R"("}})");
         }},
        {"no user folder", 2,
         [] { CommonGlobal::sharedInstance().setCurrentUsername(std::string()); }},
        {"storage refuses", 0,
         [this] {
             // This policy covers keys under "class/", while kind 0 uploads to
             // "user/42/figure/...". The file reads well and the request goes out; it is the
             // storage that turns it down.
             writePolicy(R"({"service": "oss", "oss": {"bucket": "pelinor-local", "policy": ")" +
                         devserver::ObjectStorage::policyFor("pelinor-local", "class/") + R"("}})");
         }},
        {"policy request fails", 3,
         [this] { server_.setOverride("/osspolicy", devserver::RouteOverride::answering(500)); }},
        {"policy request unauthorised", 3,
         [this] { server_.setOverride("/osspolicy", devserver::RouteOverride::answering(401)); }},
        {"avatar record refused", 0,
         [this] {
             // Here the picture does reach the storage, and the failure comes one step later, when
             // the profile is told the new key. That must still count as a failed upload.
             server_.setOverride("/user/profile", devserver::RouteOverride::answering(500));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything a previous row may have changed is put back before arrange runs: owner,
        // policy file, user name and server overrides. Arranging first would undo the very fault
        // the row sets up.
        owner_ = std::make_shared<AvatarOwner>();
        writePolicy(samplePolicy_);
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
        server_.resetOverrides();
        c.arrange();
        auto m = manager(c.type);
        int kindZeroFailures = 0, kindZeroSuccesses = 0;
        // Both blocks are set for each kind, not only for kind 0, so that the checks can also show
        // that they stay silent for the others.
        m->setUploadFailed([&] { ++kindZeroFailures; });
        m->setUploadFinished([&](gfx::ImagePtr) { ++kindZeroSuccesses; });
        m->uploadAvatar(photo({600, 600}));
        // Waits on both channels at once, because which of them reports depends on the kind.
        settle([&] {
            return owner_->failures > 0 || !owner_->uploads.empty() || kindZeroFailures > 0;
        });
        // The avatar's owner hears through its blocks, the other kinds' through the delegate.
        if (c.type == 0) {
            // Exactly one report is expected, not at least one; settle has left time for a second
            // one to arrive.
            EXPECT_EQ(kindZeroFailures, 1);
        } else {
            EXPECT_EQ(owner_->failures, 1);
            EXPECT_EQ(kindZeroFailures, 0);
        }
        EXPECT_TRUE(owner_->uploads.empty());
        EXPECT_EQ(kindZeroSuccesses, 0);
        EXPECT_FALSE(m->preview());
        // Only the registration's kind leaves the overlay to its screen; the others end on
        // "上传失败", gone a second later.
        EXPECT_FALSE(driver_.hasText("上传失败"));
    }
}

TEST_F(UserAvatarManagerTest, ClassPictureFromTheAlbumIsCroppedInAPopoverOnTheTablet) {
    // The album's contents are set before the picker opens; the only picture is later found under
    // the identifier "picture-0".
    ui::ImagePickerController::setLibraryImages({photo({1200, 900})});
    auto m = manager(3);
    m->setCustomImageSize({640, 360});
    m->chooseAlbum();
    driver_.runFor(1);
    auto shown = m->shownPicker();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, m->cropPicker()->imagePickerController());
    EXPECT_EQ(shown->modalPresentationStyle(), ui::ModalPresentationStyle::Popover);
    // The crop frame keeps the 16:9 shape of the requested size at 0.425 of it: 640 * 0.425 = 272
    // and 360 * 0.425 = 153. The crop screen opened below must show the same 272 x 153.
    EXPECT_EQ(m->cropPicker()->cropSize(), gfx::Size(640 * 0.425, 360 * 0.425));
    EXPECT_EQ(m->cropPicker()->imagePickerController()->supportedInterfaceOrientations(),
              ui::OrientationMask::Landscape);

    ASSERT_TRUE(driver_.tap(driver_.findViewByAccessibilityIdentifier("picture-0")));
    driver_.runFor(1);
    // Picking a picture pushes the crop screen onto the same picker, so it is looked up as that
    // picker's top controller.
    auto crop = std::dynamic_pointer_cast<ui::ImageCropViewController>(
        m->cropPicker()->imagePickerController()->topViewController());
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->cropFrame().size, gfx::Size(272, 153));
    ASSERT_TRUE(driver_.tapText("选取"));
    settle([&] { return !owner_->uploads.empty() || owner_->failures > 0; });
    EXPECT_FALSE(screen_->presentedViewController());  // the popover closed on the crop
    ASSERT_EQ(owner_->uploads.size(), 1u);

    // The camera is not there on this machine: choosing it opens nothing.
    m->chooseCamera();
    driver_.runFor(1);
    EXPECT_FALSE(screen_->presentedViewController());
}

TEST_F(UserAvatarManagerTest, PhotoSourceSheetOffersCameraAndAlbum) {
    struct Case {
        const char* device;
        bool cancelButton;  // phones close the sheet with "取消", tablets with a tap beside it
    };
    for (const Case& c : {Case{"tablet", false}, Case{"phone-4.7", true}}) {
        SCOPED_TRACE(c.device);
        // The device is chosen before the window and the screen are made, because the form of the
        // sheet depends on it. Each round uses its own window in place of the fixture's.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto window = ui::Window::create();
        auto screen = ui::ViewController::create();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        auto m = UserAvatarManager::initWithLoadingView_targetViewController_type(screen->view(),
                                                                                  screen, 0);
        m->showCustomActionSheetAlert();
        driver_.runFor(1);
        EXPECT_TRUE(driver_.hasText("拍照"));
        EXPECT_TRUE(driver_.hasText("从相册选择"));
        // Compares presence with expectation, so a cancel button showing up on the tablet fails
        // just as a missing one on the phone does.
        EXPECT_EQ(driver_.findViewByText("取消") != nullptr, c.cancelButton);
        EXPECT_EQ(m->hasShowAction(), !c.cancelButton);  // tablets in the teacher edition
        // Screenshots are written only when this variable is set; the other checks do not depend
        // on it.
        const char* dir = std::getenv("PELINOR_BINARY_DIR");
        if (dir) {
            std::filesystem::create_directories(std::string(dir) + "/screenshots");
            EXPECT_TRUE(driver_.screenshot(std::string(dir) + "/screenshots/avatar-source-sheet-" +
                                           c.device + ".png"));
        }
        // The same call must close both forms of the sheet, the tablet's and the phone's.
        m->hideAction();
        driver_.runFor(1);
        EXPECT_FALSE(driver_.hasText("从相册选择"));
    }
}

}  // namespace

namespace {

// Goes through the whole certification with one manager: first page, agreement, camera, second
// page with the school, a refused and an accepted submission, then removal. Each step works on
// what the one before left on screen, so the order matters.
TEST_F(UserAvatarManagerTest, CertificationPanelTakesThePhotoAndTheSchool) {
    // Giving the camera a picture makes it usable here; without one, as in the album case,
    // choosing the camera opens nothing.
    ui::ImagePickerController::setCameraImages({photo({1600, 1200})});
    auto m = manager(2);
    m->createCheckAuthActionView();
    driver_.runFor(1);
    for (const char* text : {"认证教师可获得如下权限", "拍照上传教师资格证照片",
                             "阅读皮林诺智能课程教学平台认证服务协议", "取消"})
        EXPECT_TRUE(driver_.hasText(text)) << text;
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    // Falls back to a temporary folder, so the screenshots below are taken whether or not the
    // variable is set.
    const std::string shots = std::string(dir ? dir : "/tmp") + "/screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(driver_.screenshot(shots + "/certification-first-page.png"));

    // The agreement opens over the panel and "返回" takes it away.
    ASSERT_TRUE(driver_.tapText("阅读皮林诺智能课程教学平台认证服务协议"));
    EXPECT_TRUE(driver_.findViewByText("认证服务协议", true));
    ASSERT_TRUE(driver_.tapText("返回"));
    EXPECT_FALSE(driver_.findViewByText("返回"));

    // The camera button goes straight to the camera; the shot opens the second page.
    ASSERT_TRUE(driver_.tap(driver_.findViewByAccessibilityIdentifier("check_auth_camera")));
    driver_.runFor(1);
    ASSERT_TRUE(driver_.tapText("拍照"));
    driver_.runFor(1);
    EXPECT_FALSE(screen_->presentedViewController());
    // Finding a text field shows that the second page is up. The field is kept, as its superview
    // is the page whose position is checked further down.
    auto field = std::dynamic_pointer_cast<ui::TextField>(driver_.findViewByClass("TextField"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(driver_.screenshot(shots + "/certification-second-page.png"));

    // An empty school is refused by the input check; nothing goes up.
    ASSERT_TRUE(driver_.tapText("提交"));
    driver_.runFor(1);
    ui::testing::AlertDriver alerts;
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].title, "提示");
    ASSERT_TRUE(alerts.pressButtonAtIndex(0));
    driver_.runFor(1);
    // Looks at the storage's path rather than at the owner's reports: not even a request may have
    // been sent.
    EXPECT_TRUE(server_.requestsTo("/oss/pelinor-local/").empty());

    // Typing lifts the page above the keyboard; it comes back down when the keyboard goes.
    ASSERT_TRUE(field->becomeFirstResponder());
    driver_.runFor(1);
    // The page as a whole moves, not the field, so its top goes from 0 to -370.
    EXPECT_DOUBLE_EQ(field->superview()->frame().minY(), -370);
    field->setText("北京市第一中学");
    // Submitted while the keyboard is still up, so the press must also end the editing; the page
    // is back at 0 a second later.
    ASSERT_TRUE(driver_.tapText("提交"));
    driver_.runFor(1);
    EXPECT_DOUBLE_EQ(field->superview()->frame().minY(), 0);
    settle([&] { return !owner_->uploads.empty() || owner_->failures > 0; });
    ASSERT_EQ(owner_->uploads.size(), 1u);
    EXPECT_EQ(owner_->uploads[0].get("school").stringValue(), "北京市第一中学");
    const std::string key = owner_->uploads[0].get("destinationPath").stringValue();
    // A search limited to position 0 acts as a starts-with check. The seconds at the end are left
    // open because the clock has run on since the test began.
    EXPECT_EQ(key.rfind("auth/42/figure/", 0), 0u);
    // The certificate goes up unscaled: the shot's own size.
    const std::string bytes = fetched(key);
    // Decoded at scale 1, so the width is in pixels: 1600 as shot, where kind 0 would have cut the
    // picture to a square.
    const auto stored = gfx::Image::fromData(bytes.data(), bytes.size(), 1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixelWidth(), 1600);
    m->hideCheckAuthView();
    EXPECT_FALSE(driver_.hasText("提交"));
}

}  // namespace

namespace {

// Follows the enlarged picture from the small frame to the large one and away again. The tap goes
// to the backdrop, which is the viewer's superview.
TEST_F(UserAvatarManagerTest, EnlargedAvatarGrowsToItsFrameAndGoesOnATap) {
    auto m = manager(0);
    const gfx::Rect from(20, 20, 60, 60), to(212, 84, 600, 600);
    m->showBigAvatar_urlString_fromFrame_toFrame(photo({200, 200}), "", from, to);
    auto viewer = driver_.findViewByClass("ImageView");
    ASSERT_TRUE(viewer);
    driver_.runFor(0.5);
    EXPECT_EQ(viewer->frame(), to);
    ASSERT_TRUE(viewer->superview());
    EXPECT_DOUBLE_EQ(viewer->superview()->alpha(), 1);
    ASSERT_TRUE(driver_.tap(viewer->superview()));
    driver_.runFor(0.5);
    // The pointer keeps the viewer alive after the tap. It is still inside its backdrop, and it is
    // the backdrop that has left the window, hence the two steps up.
    EXPECT_FALSE(viewer->superview()->superview());
}

TEST_F(UserAvatarManagerTest, EnlargedAvatarKeepsTheLoadedPictureUnderTheThumbnailAddressToo) {
    const std::string url = server_.baseURL() + "/assets/res/catalog/covers/primary.png";
    const std::string thumbnail = url + "@!thumb";  // the sample policy's size suffix
    // Pins down the thumbnail address first: if the policy gave another suffix, the cache lookups
    // below would ask for the wrong key.
    ASSERT_EQ(PLECommonTools::getMagicAvatarUrlStringByUrlString(url), thumbnail);
    auto& cache = net::ImageCache::sharedImageCache();
    // The cache is shared, so the entry must be missing beforehand; only then does finding it
    // later show that the viewer put it there.
    ASSERT_FALSE(cache.imageDataForKey(thumbnail));
    auto m = manager(0);
    const auto placeholder = photo({20, 20});
    m->showBigAvatar_urlString_fromFrame_toFrame(placeholder, url, {20, 20, 60, 60},
                                                 {212, 84, 600, 600});
    auto viewer = std::dynamic_pointer_cast<ui::ImageView>(driver_.findViewByClass("ImageView"));
    ASSERT_TRUE(viewer);
    // The placeholder is shown at once, so having an image is not enough. Comparing pointers shows
    // when the loaded picture has taken its place.
    ASSERT_TRUE(runUntil([&] { return viewer->image() && viewer->image() != placeholder; }, 10));
    // Lets work queued behind the change of image finish before the cache is read.
    base::RunLoop::main().runUntilIdle();
    const auto kept = cache.imageDataForKey(thumbnail);
    ASSERT_TRUE(kept);
    const auto picture = gfx::Image::fromData(*kept, 1);
    ASSERT_TRUE(picture);
    // The widths must match: what is kept under the thumbnail address is the picture the viewer
    // loaded, not a smaller rendition.
    EXPECT_EQ(picture->pixelWidth(), viewer->image()->pixelWidth());
}

}  // namespace
