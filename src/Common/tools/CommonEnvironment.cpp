#include "src/Common/tools/CommonEnvironment.h"

namespace {

struct Hooks {
    std::function<std::optional<std::string>()> currentServerHost;
    std::function<std::string()> productionServerHost;
    std::function<std::int64_t(bool)> currentCatalogId;
    std::function<void()> recordLogout;
    std::function<std::optional<std::string>()> currentRunBookId;
    std::function<std::optional<std::string>()> currentRunCategoryId;
    std::function<base::Value(const base::Value&)> categoryListByInfo;
    std::function<void(const std::string&, bool)> playBundleSound;
};

Hooks& hooks() {
    static Hooks instance;
    return instance;
}

}  // namespace

void CommonEnvironment::setCurrentServerHost(std::function<std::optional<std::string>()> hook) {
    hooks().currentServerHost = std::move(hook);
}

std::optional<std::string> CommonEnvironment::currentServerHost() {
    const auto& hook = hooks().currentServerHost;
    return hook ? hook() : std::nullopt;
}

void CommonEnvironment::setProductionServerHost(std::function<std::string()> hook) {
    hooks().productionServerHost = std::move(hook);
}

std::string CommonEnvironment::productionServerHost() {
    const auto& hook = hooks().productionServerHost;
    return hook ? hook() : std::string();
}

void CommonEnvironment::setCurrentCatalogId(std::function<std::int64_t(bool)> hook) {
    hooks().currentCatalogId = std::move(hook);
}

std::int64_t CommonEnvironment::currentCatalogId(bool teacherEdition) {
    const auto& hook = hooks().currentCatalogId;
    return hook ? hook(teacherEdition) : 0;
}

void CommonEnvironment::setRecordLogout(std::function<void()> hook) {
    hooks().recordLogout = std::move(hook);
}

void CommonEnvironment::recordLogout() {
    if (const auto& hook = hooks().recordLogout) hook();
}

void CommonEnvironment::setCurrentRun(std::function<std::optional<std::string>()> bookId,
                                      std::function<std::optional<std::string>()> categoryId) {
    hooks().currentRunBookId = std::move(bookId);
    hooks().currentRunCategoryId = std::move(categoryId);
}

std::optional<std::string> CommonEnvironment::currentRunBookId() {
    const auto& hook = hooks().currentRunBookId;
    return hook ? hook() : std::nullopt;
}

std::optional<std::string> CommonEnvironment::currentRunCategoryId() {
    const auto& hook = hooks().currentRunCategoryId;
    return hook ? hook() : std::nullopt;
}

void CommonEnvironment::setCategoryListByInfo(std::function<base::Value(const base::Value&)> hook) {
    hooks().categoryListByInfo = std::move(hook);
}

base::Value CommonEnvironment::categoryListByInfo(const base::Value& level) {
    const auto& hook = hooks().categoryListByInfo;
    return hook ? hook(level) : base::Value::array();
}

void CommonEnvironment::setPlayBundleSound(
    std::function<void(const std::string& name, bool mutedBySystem)> hook) {
    hooks().playBundleSound = std::move(hook);
}

void CommonEnvironment::playBundleSound(const std::string& name, bool mutedBySystem) {
    const auto& hook = hooks().playBundleSound;
    if (hook) hook(name, mutedBySystem);
}

void CommonEnvironment::resetForTesting() {
    hooks() = Hooks{};
}
