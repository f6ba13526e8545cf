#include "src/pages/AuditInfo.h"

#include <cmath>
#include <limits>

#include "base/Value.h"

namespace {
namespace audit_info {

std::optional<std::string> operatorOf(const base::Value& value) {
    // An empty name is a reviewer nobody can be: treat it as none, as the server does before the
    // first review.
    if (!value.isString() || value.string().empty()) return std::nullopt;
    return value.string();
}

}  // namespace audit_info
}  // namespace

std::int64_t AuditInfo::secondsFromMilliseconds(const base::Value& milliseconds) {
    if (milliseconds.isInt()) return milliseconds.longLongValue() / 1000;
    const double ms = milliseconds.doubleValue();
    // Values no 64-bit count holds (and NaN) would make the conversion undefined.
    if (!std::isfinite(ms) || std::fabs(ms) >= 9.0e18) return 0;
    return static_cast<std::int64_t>(ms) / 1000;
}

AuditInfo AuditInfo::fromJson(const base::Value& item) {
    AuditInfo info;
    if (!item.isDictionary()) return info;
    info.auditId = item.get("audit").longLongValue();
    info.auditNumberId = item.get("id").longLongValue();
    info.key = item.get("key").stringValue();
    info.status = item.get("status").intValue();
    info.auditOperator = audit_info::operatorOf(item.get("operator"));
    info.lastModified = secondsFromMilliseconds(item.get("lastModified"));
    return info;
}

bool AuditInfo::updateWithReply(const base::Value& reply) {
    if (!reply.isDictionary()) return false;
    status = reply.get("status").intValue();
    auditOperator = audit_info::operatorOf(reply.get("operator"));
    lastModified = secondsFromMilliseconds(reply.get("lastModified"));
    return true;
}
