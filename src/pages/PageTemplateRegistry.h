#pragma once
// PageTemplateRegistry: the makers of page views by class name. Template classes stand above the
// page engine, so each registers a maker under its class name at launch; the teacher's and the
// student's page creators look their classes up here, and a class that is not registered (not
// built yet) gives the creator's fallback. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Geometry.h"

namespace ui {
class View;
}

class PageTemplateRegistry {
  public:
    // A maker: the frame, the record (the template's own copy) and the record's position in its
    // list (-1 for pages that are not in it).
    using Maker = std::function<std::shared_ptr<ui::View>(
        const gfx::Rect& frame, const base::Value& record, std::int32_t pageIndex)>;

    // Registers the maker of a class (replacing an earlier one).
    static void registerTemplate(const std::string& className, Maker maker);
    static bool isTemplateRegistered(const std::string& className);
    // The registered class's view; nullptr when none is registered or its maker made none.
    static std::shared_ptr<ui::View> make(const std::string& className, const gfx::Rect& frame,
                                          const base::Value& record, std::int32_t pageIndex);
    // Forgets every maker (tests register their own fakes).
    static void unregisterAllTemplatesForTesting();
};
