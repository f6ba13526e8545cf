// The avatar store against the local service: the local copy served without a request, a
// download only when it is missing (and never written by itself), the token only for the
// service's own hosts; and the avatar prompt: shown once per user, never to a user with an
// avatar, closed by either of its two ways. Screenshots of the prompt on a phone and a tablet.

#include "src/account/AvatarManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "src/account/AvatarPromptViewController.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"

namespace avatar_manager_test {

// Every test starts signed in as the student with a new manager. The results of the latest fetch()
// are kept in members, so a test reads them after the call returns.
class AvatarManagerTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        signInAsStudent();
        manager_ = AvatarManager::create();
    }
    // The path is the same for any host, so two addresses can differ in nothing but the host that
    // decides about the token.
    std::string picture(const std::string& host) const {
        return "http://" + host + "/assets/res/cover/book_7.png";
    }
    // Reads the picture from the server's content folder on disk, so no request is logged. A
    // missing file gives empty bytes.
    base::Bytes pictureBytes() const {
        auto bytes =
            base::FileManager::readFile(server_.contentRoot() + "/assets/res/cover/book_7.png");
        return bytes ? *bytes : base::Bytes{};
    }
    // Asks for the address and runs until one of the blocks ran.
    void fetch(const std::string& url) {
        // All three results are cleared first; a done_ left true by an earlier call would end the
        // wait at once. Afterwards failed_ false with a null image_ means that the completion ran
        // without a picture.
        done_ = false;
        image_ = nullptr;
        failed_ = false;
        manager_->getAvatarFromUrl_completion_fail(
            url,
            [this](gfx::ImagePtr image) {
                image_ = std::move(image);
                done_ = true;
            },
            [this] {
                failed_ = true;
                done_ = true;
            });
        // Both blocks set done_, so the wait ends on success and on failure alike.
        ASSERT_TRUE(runUntil([&] { return done_; }));
    }

    std::shared_ptr<AvatarManager> manager_;
    bool done_ = false;
    bool failed_ = false;
    gfx::ImagePtr image_;
};

TEST_F(AvatarManagerTest, OnlyTheServicesHostsGetTheToken) {
    struct Case {
        std::string url;
        bool service;
    };
    const std::string port = server_.hostAndPort().substr(server_.hostAndPort().find(':'));
    // The loop further down picks entries 0 and 2 by position, so new cases belong after them. The
    // https entry has no port and still counts as the service, while a longer host that merely
    // starts with the address, the address inside a query, another scheme and a relative path do
    // not.
    const Case cases[] = {
        {picture(server_.hostAndPort()), true},
        {"https://127.0.0.1/figure/1.jpg", true},
        {picture("localhost" + port), false},
        {"http://127.0.0.1.example.com/a.jpg", false},
        {"http://evil.example/?u=http://127.0.0.1/", false},
        {"ftp://127.0.0.1/a.jpg", false},
        {"figure/1.jpg", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvatarManager::isServiceHostUrl(c.url), c.service) << c.url;

    // The same picture from the service's host and from another name of the same machine.
    for (const Case& c : {cases[0], cases[2]}) {
        SCOPED_TRACE(c.url);
        // Leaves only this round's download in the request list, so the count of one below is
        // exact.
        server_.clearRequests();
        fetch(c.url);
        EXPECT_FALSE(failed_);
        ASSERT_TRUE(image_);
        EXPECT_GT(image_->size().width, 0);
        const auto requests = server_.requestsTo("/assets/res/cover/book_7.png");
        // Stops here unless there is exactly one request, because front() on an empty list is
        // undefined.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().hasQuery("access_token"), c.service);
        // Having some token is not enough; it must be the one that the server issued to the
        // signed-in student.
        if (c.service) {
            EXPECT_EQ(server_.accountOfToken(requests.front().queryValue("access_token")),
                      "student");
        }
    }
    // Downloads never make the local copy.
    const auto path = AvatarManager::getAvatarCachePath();
    ASSERT_TRUE(path);
    // Two downloads have succeeded by now, and still no file may exist. A copy written by the
    // first would also have answered the second without a request.
    EXPECT_FALSE(base::FileManager::exists(*path));
}

TEST_F(AvatarManagerTest, TheLocalCopyAnswersAtOnceWithoutARequest) {
    const auto path = AvatarManager::getAvatarCachePath();
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::path(*path).filename(), "avatar.jpg");
    // The copy has to be saved explicitly, as fetching a picture does not create it.
    ASSERT_TRUE(manager_->saveAvatarToLocal(pictureBytes()));
    ASSERT_TRUE(base::FileManager::exists(*path));
    server_.clearRequests();
    bool answered = false;
    // Any address, even one that does not exist: the copy answers, in the same call.
    manager_->getAvatarFromUrl_completion_fail(
        "http://" + server_.hostAndPort() + "/no/such/avatar.jpg",
        [&](gfx::ImagePtr image) { answered = image != nullptr; }, [] { FAIL(); });
    // Checked before the loop runs again, which proves that the block ran inside the call.
    EXPECT_TRUE(answered);
    // The condition is never true, so the loop runs for the full 0.2 and a stray request would
    // have time to reach the server.
    base::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(AvatarManagerTest, FailuresAndNonPictures) {
    // A missing file makes the request itself fail, unlike the answer below, which arrives but
    // cannot be read as a picture.
    fetch("http://" + server_.hostAndPort() + "/assets/res/no-such.png");
    EXPECT_TRUE(failed_);
    // A 2xx answer that is no picture still reaches the completion, without a picture.
    fetch("http://" + server_.hostAndPort() + "/ip");
    EXPECT_FALSE(failed_);
    EXPECT_FALSE(image_);
}

// --- The prompt ---------------------------------------------------------------------------------

TEST_F(AvatarManagerTest, ThePromptIsDueOncePerUserWithoutAnAvatar) {
    auto& defaults = base::UserDefaults::standard();
    // Switches edition, user name and avatar address together, since the prompt check depends on
    // all three.
    const auto as = [&](int appType, const char* user, std::optional<std::string> figure) {
        defaults.setInteger_forKey(appType, "AppType");
        CommonGlobal::sharedInstance().setCurrentUsername(std::string(user));
        CommonInfoPersistenceManager::saveFigureUrl(figure);
    };
    as(1, "teacher", std::nullopt);
    EXPECT_TRUE(AvatarPromptViewController::checkIsShowPrompt());
    // The flag's key holds the edition and the user name: with "t-" in front for the teacher
    // edition and without it for the student edition. That is why "teacher2" is still due after
    // "teacher" has been shown the prompt.
    EXPECT_TRUE(defaults.boolForKey("t-EverShowAvatarFeature-teacher"));
    EXPECT_FALSE(AvatarPromptViewController::checkIsShowPrompt());
    as(1, "teacher2", std::nullopt);
    EXPECT_TRUE(AvatarPromptViewController::checkIsShowPrompt());

    // A student with an avatar never uses up the showing; without it the prompt is still due.
    as(0, "student", std::string("http://127.0.0.1/figure/1.jpg"));
    EXPECT_FALSE(AvatarPromptViewController::checkIsShowPrompt());
    // Asks whether the key exists at all, because reading it as a bool could not tell a stored
    // false from no entry.
    EXPECT_FALSE(defaults.has("EverShowAvatarFeature-student"));
    // An empty address counts as having no avatar, just like an unset one.
    as(0, "student", std::string());
    EXPECT_TRUE(AvatarPromptViewController::checkIsShowPrompt());
    EXPECT_TRUE(defaults.boolForKey("EverShowAvatarFeature-student"));
    EXPECT_FALSE(AvatarPromptViewController::checkIsShowPrompt());
}

TEST_F(AvatarManagerTest, ThePromptClosesByEitherWayAndRunsItsBlock) {
    // A null tap marks a case that only takes a screenshot, and its ran is null as well. A null
    // shot means that no picture is written.
    struct Case {
        const char* device;
        bool withPicture;
        const char* tap;
        const char* ran;
        const char* shot;
    };
    const Case cases[] = {
        {"phone-4.7", true, nullptr, nullptr, "avatar-prompt-student-phone.png"},
        {"tablet", true, nullptr, nullptr, "avatar-prompt-student-tablet.png"},
        {"phone-4.7", true, "跳过", "skip", nullptr},
        {"phone-4.7", true, "avatar", "select", nullptr},
        {"phone-4.7", false, "跳过", "skip", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.tap ? c.tap : " shot"));
        // The device is chosen before the window and the controllers are made, so they are built
        // under its profile.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        auto home = ui::ViewController::create();
        window_->setRootViewController(home);
        // The blocks below write to this by reference; it is declared before the prompt, so it
        // outlives the prompt at the end of each round.
        std::string ran;
        auto prompt = AvatarPromptViewController::create();
        // Runs before the picture path and the blocks are set, so it cannot overwrite them.
        prompt->initVariables();
        // The presenter picks the device's variant of the picture.
        if (c.withPicture)
            prompt->setAvatarPromptImagePath(std::string(std::string(c.device) == "tablet"
                                                             ? "register_avatar_1_new"
                                                             : "register_avatar_1_new_iPhone"));
        prompt->setDidSkip([&] { ran = "skip"; });
        prompt->setDecideToSelectAvatar([&] { ran = "select"; });
        home->presentViewController(prompt, false);
        ui::testing::UIDriver driver;
        // Gives the presentation and the layout time to settle before frames are read.
        driver.runFor(0.5);

        ASSERT_TRUE(prompt->skipButton());
        const gfx::Rect skip = prompt->skipButton()->frame();
        const gfx::Rect view = prompt->view()->bounds();
        // The skip button keeps 20 to the right and bottom edges on any device: in a view 375 wide
        // its right edge lies at 355.
        EXPECT_DOUBLE_EQ(view.width() - skip.maxX(), 20);
        EXPECT_DOUBLE_EQ(view.height() - skip.maxY(), 20);
        // Without a picture path there is no avatar button, so the checks on its position and
        // caption are guarded.
        EXPECT_EQ(prompt->avatarButton() != nullptr, c.withPicture);
        if (c.withPicture) {
            EXPECT_DOUBLE_EQ(prompt->avatarButton()->center().x, view.width() / 2);
            EXPECT_DOUBLE_EQ(prompt->avatarButton()->center().y, view.height() / 2);
            EXPECT_DOUBLE_EQ(
                prompt->captionLabel()->frame().minY() - prompt->avatarButton()->frame().maxY(),
                28.5);
            EXPECT_TRUE(driver.hasText("来张头像"));
        }
        if (c.shot) {
            EXPECT_TRUE(driver.screenshot(ui::testing::screenshotPath(c.shot)));
        }
        // Screenshot cases end here with the prompt still open; the next round starts with a new
        // window.
        if (!c.tap) continue;
        // The casts give both arms of the conditional the same pointer type.
        ASSERT_TRUE(driver.tap(std::string(c.tap) == "avatar"
                                   ? std::static_pointer_cast<ui::View>(prompt->avatarButton())
                                   : std::static_pointer_cast<ui::View>(prompt->skipButton())));
        driver.runFor(0.3);
        // ran is never null at this point, because each case with a tap names the block it
        // expects.
        EXPECT_EQ(ran, c.ran);
        // The blocks only record their name, so it is the prompt that closes itself.
        EXPECT_FALSE(home->presentedViewController());
    }
}

}  // namespace avatar_manager_test
