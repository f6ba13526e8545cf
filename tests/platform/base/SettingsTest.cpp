/*
 * Checks how settings are built up from a bundle's JSON file, an optional file named in the
 * environment, and values passed in by a test. The fixture writes a bundle into the test sandbox
 * and clears the environment variable; a test then adds an override if it needs one and reloads
 * before reading. The bundle path and the environment belong to the whole process, so teardown
 * puts both back before the last reload.
 */
#include "base/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Sandbox.h"
#include "testing/TestWorld.h"

namespace base {
namespace {

// A bundle with its own settings file and an override file named in the environment.
class SettingsTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Saved before setPath() below replaces it; TearDown() has no other source for the old
        // path.
        savedBundle = Bundle::main().path();
        if (const char* env = std::getenv("PELINOR_SETTINGS")) savedEnv = env;
        std::string root = Sandbox::root();
        bundle = joinPath(root, "bundle");
        overridePath = joinPath(root, "override.json");
        FileManager::writeFileAtomically(joinPath(bundle, "settings/settings.json"), R"({
            "servers": {"api": {"host": "api.example.org", "port": 443}, "ping": "ping.example.org"},
            "analyticsKey": "bundle-key",
            "list": [1, 2, 3]
        })");
        Bundle::main().setPath(bundle);
        ::unsetenv("PELINOR_SETTINGS");
    }
    void TearDown() override {
        Bundle::main().setPath(savedBundle);
        // An empty savedEnv stands for "was not set", so a variable that was set but empty comes
        // back unset.
        if (savedEnv.empty())
            ::unsetenv("PELINOR_SETTINGS");
        else
            ::setenv("PELINOR_SETTINGS", savedEnv.c_str(), 1);
        // Reloads only after the path and the variable are restored; sooner, it would read this
        // test's files again.
        Settings::reload();
        TestWorld::TearDown();
    }
    // Only prepares the file and the variable. The caller must reload before it reads a setting.
    void useOverride(std::string_view json) {
        FileManager::writeFileAtomically(overridePath, json);
        ::setenv("PELINOR_SETTINGS", overridePath.c_str(), 1);
    }

    std::string savedBundle, savedEnv, bundle, overridePath;
};

TEST_F(SettingsTest, BundleDefaultsAlone) {
    Settings::reload();
    EXPECT_EQ(Settings::string("analyticsKey"), "bundle-key");
    EXPECT_EQ(Settings::get("servers.api.port").intValue(), 443);
    EXPECT_TRUE(Settings::get("servers.api.nothing").isNil());
    // The path goes on past a string value, which gives nil just as a missing key does.
    EXPECT_TRUE(Settings::get("analyticsKey.deeper").isNil());
    EXPECT_EQ(Settings::string("missing", "fallback"), "fallback");
}

TEST_F(SettingsTest, OverrideFileMergesDictionariesKeyByKey) {
    useOverride(R"({"servers": {"api": {"host": "127.0.0.1"}}, "list": [9], "extra": true})");
    Settings::reload();
    EXPECT_EQ(Settings::string("servers.api.host"), "127.0.0.1");
    EXPECT_EQ(Settings::get("servers.api.port").intValue(), 443);  // kept from the bundle
    EXPECT_EQ(Settings::string("servers.ping"), "ping.example.org");
    EXPECT_EQ(Settings::get("list"), Value::array({9}));  // arrays replace, not append
    EXPECT_TRUE(Settings::get("extra").boolValue());
    EXPECT_EQ(Settings::string("analyticsKey"), "bundle-key");
}

TEST_F(SettingsTest, DamagedOrMissingOverrideIsSkipped) {
    // The first text is cut off and does not parse; the second is valid JSON, but its top level is
    // an array and has no keys to merge.
    for (std::string_view damaged : {R"({"analyticsKey": )", "[1, 2]"}) {
        useOverride(damaged);
        Log::captureForTesting();
        Settings::reload();
        EXPECT_EQ(Settings::string("analyticsKey"), "bundle-key") << damaged;
        // The user sees why the file was not used.
        EXPECT_TRUE(
            Log::containsForTesting(LogLevel::Warning, "Settings: skipping " + overridePath))
            << damaged;
    }
    ::setenv("PELINOR_SETTINGS", joinPath(bundle, "no-such.json").c_str(), 1);
    Settings::reload();
    EXPECT_EQ(Settings::get("servers.api.port").intValue(), 443);
}

TEST_F(SettingsTest, TestOverridesApplyOnTopOfTheFiles) {
    useOverride(R"({"analyticsKey": "env-key"})");
    // Three layers meet here: analyticsKey comes from the environment's file, servers.ping from
    // the test's values and servers.api.host from the bundle.
    Settings::reloadForTesting(Value::dictionary(
        {{"servers", Value::dictionary({{"ping", "127.0.0.1:9"}})}, {"added", 5}}));
    EXPECT_EQ(Settings::string("analyticsKey"), "env-key");
    EXPECT_EQ(Settings::string("servers.ping"), "127.0.0.1:9");
    EXPECT_EQ(Settings::string("servers.api.host"), "api.example.org");
    EXPECT_EQ(Settings::get("added").intValue(), 5);
}

TEST(SettingsMerge, LeavesBothInputsUntouched) {
    Value base = Value::dictionary({{"a", Value::dictionary({{"x", 1}, {"y", 2}})}});
    Value overrides = Value::dictionary({{"a", Value::dictionary({{"y", 3}})}});
    Value merged = Settings::merged(base, overrides);
    EXPECT_EQ(merged, Value::dictionary({{"a", Value::dictionary({{"x", 1}, {"y", 3}})}}));
    // The merged y is 3 while the base keeps 2, so the merge must not write into a nested
    // dictionary of its input.
    EXPECT_EQ(base["a"]["y"].intValue(), 2);
    EXPECT_EQ(Settings::merged(base, Value()), base);
}

}  // namespace
}  // namespace base
