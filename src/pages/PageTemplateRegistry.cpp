/*
 * Keeps one map from class name to maker that all the functions here share: registering fills it,
 * and make() looks a name up and calls its maker.
 */
#include "src/pages/PageTemplateRegistry.h"

#include <map>

#include "ui/View.h"

namespace {
std::map<std::string, PageTemplateRegistry::Maker>& registry() {
    // Built on first use, so a registration made during static initialisation also finds it ready.
    static std::map<std::string, PageTemplateRegistry::Maker> makers;
    return makers;
}
}  // namespace

void PageTemplateRegistry::registerTemplate(const std::string& className, Maker maker) {
    registry()[className] = std::move(maker);
}

bool PageTemplateRegistry::isTemplateRegistered(const std::string& className) {
    return registry().count(className) > 0;
}

std::shared_ptr<ui::View> PageTemplateRegistry::make(const std::string& className,
                                                     const gfx::Rect& frame,
                                                     const base::Value& record,
                                                     std::int32_t pageIndex) {
    const auto& makers = registry();
    // An empty maker counts as missing here, since calling an empty std::function throws.
    if (auto it = makers.find(className); it != makers.end() && it->second) {
        return it->second(frame, record, pageIndex);
    }
    return nullptr;
}

void PageTemplateRegistry::unregisterAllTemplatesForTesting() {
    registry().clear();
}
