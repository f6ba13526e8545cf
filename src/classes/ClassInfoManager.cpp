#include "src/classes/ClassInfoManager.h"

#include "ui/View.h"

// Placeholder bodies so the course library links; the class list's own work replaces them.
ClassInfoManager::ClassInfoManager() = default;
ClassInfoManager::~ClassInfoManager() = default;
void ClassInfoManager::getInfoFromServer() {
    if (getInfoFailed_) getInfoFailed_();
}
void ClassInfoManager::backgroundGetInfoFromServer() {}
