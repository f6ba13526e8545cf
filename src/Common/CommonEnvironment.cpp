/*
 * Keeps four replaceable callables in one record for the whole process and forwards each question
 * to the matching one. A setter moves its callable into the record; the reader of the same name
 * runs it afresh on each call, so no answer is cached. Where a hook is unset, the reader gives a
 * neutral result instead of letting an empty std::function throw.
 */
#include "src/Common/CommonEnvironment.h"

namespace {

struct Hooks {
    std::function<std::optional<std::string>()> currentServerHost;
    std::function<std::string()> productionServerHost;
    std::function<std::int64_t(bool)> currentCatalogId;
    std::function<void()> recordLogout;
};

// Built on first use, so a hook can be set even during another file's static initialisation.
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
    // A hook may answer 0 too, so 0 alone doesn't tell that none is set.
    return hook ? hook(teacherEdition) : 0;
}

void CommonEnvironment::setRecordLogout(std::function<void()> hook) { hooks().recordLogout = std::move(hook); }

void CommonEnvironment::recordLogout() {
    if (const auto& hook = hooks().recordLogout) hook();
}

// Assigning a fresh record empties all four hooks in one step.
void CommonEnvironment::resetForTesting() { hooks() = Hooks{}; }
