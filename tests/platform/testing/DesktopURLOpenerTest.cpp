// The desktop opener hands a web or mail address to the session's handler for its scheme: a
// private desktop (its own data and configuration folders) whose default browser and mail program
// is a small script that writes down the address it was started with.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/DesktopURLOpener.h"

namespace {

namespace fs = std::filesystem;

class DesktopURLOpenerTest : public TestWorld {};

TEST_F(DesktopURLOpenerTest, TheDesktopsBrowserIsStartedWithTheAddress) {
    const fs::path home = fs::path(base::Sandbox::tmpPath()) / "desktop-opener";
    fs::remove_all(home);
    fs::create_directories(home / "data/applications");
    fs::create_directories(home / "config");
    const fs::path seen = home / "seen.txt";
    const fs::path browser = home / "browser.sh";
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << seen.string() << ".part'\n"
                           << "mv '" << seen.string() << ".part' '" << seen.string() << "'\n";
    chmod(browser.c_str(), 0755);
    std::ofstream(home / "data/applications/pelinor-test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << browser.string()
        << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n";
    std::ofstream(home / "config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=pelinor-test-browser.desktop\n"
        << "x-scheme-handler/http=pelinor-test-browser.desktop\n"
        << "x-scheme-handler/mailto=pelinor-test-browser.desktop\n";
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (home / "none").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (home / "none").c_str(), 1);
    setenv("GIO_USE_VFS", "local", 1);

    // Through the application, as the window host installs it.
    auto& app = ui::Application::sharedApplication();
    app.setURLOpener([](const std::string& url) { return ui::openURLOnDesktop(url); });
    EXPECT_TRUE(app.openURL("https://example.org/lesson?id=7&x=%E4%B8%AD"));
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return fs::exists(seen); }, 20));
    EXPECT_EQ(base::FileManager::readText(seen.string()).value_or(""),
              "https://example.org/lesson?id=7&x=%E4%B8%AD");

    // A mail address goes to the desktop's handler of mail addresses the same way.
    fs::remove(seen);
    EXPECT_TRUE(app.openURL("mailto:head@school.test?subject=%E6%8A%A5%E5%91%8A"));
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return fs::exists(seen); }, 20));
    EXPECT_EQ(base::FileManager::readText(seen.string()).value_or(""),
              "mailto:head@school.test?subject=%E6%8A%A5%E5%91%8A");

    // A scheme the desktop has no handler for says so.
    std::string why;
    EXPECT_FALSE(ui::openURLOnDesktop("pelinor-none://x", &why));
    EXPECT_FALSE(why.empty());
    fs::remove_all(home);
}

}  // namespace
