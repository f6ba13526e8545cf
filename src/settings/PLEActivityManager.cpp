#include "src/settings/PLEActivityManager.h"

#include "services/CallRecord.h"
#include "ui/ViewController.h"

void PLEActivityManager::showActivitiesWithController(
    const std::shared_ptr<ui::ViewController>& controller) {
    services::CallRecord::add("PLEActivityManager", "showActivitiesWithController",
                              base::Value(controller ? controller->className() : std::string()));
}
