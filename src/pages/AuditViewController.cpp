#include "src/pages/AuditViewController.h"

std::shared_ptr<AuditViewController> AuditViewController::create(const std::string& auditId) {
    return std::make_shared<AuditViewController>(auditId);
}

AuditViewController::~AuditViewController() = default;

void AuditViewController::getInfoFromServer(const std::shared_ptr<ui::View>&) {}
