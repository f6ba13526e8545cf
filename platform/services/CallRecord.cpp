/*
 * Appends each reported call to one process-wide vector and hands it back whole, as texts or
 * filtered by client; entries stay until clear() runs, which the registered test reset also calls.
 */
#include "services/CallRecord.h"

#include "base/TestReset.h"

namespace services {

namespace {
// Built on first use, so it also works when called from another file's static initializer.
std::vector<RecordedCall>& list() {
    static std::vector<RecordedCall> calls;
    return calls;
}
}  // namespace

void CallRecord::add(std::string client, std::string call, base::Value detail) {
    list().push_back({std::move(client), std::move(call), std::move(detail)});
}

const std::vector<RecordedCall>& CallRecord::calls() {
    return list();
}

std::vector<std::string> CallRecord::texts() {
    std::vector<std::string> out;
    for (const auto& c : list()) out.push_back(c.text());
    return out;
}

std::vector<RecordedCall> CallRecord::callsOf(const std::string& client) {
    std::vector<RecordedCall> out;
    for (const auto& c : list())
        if (c.client == client) out.push_back(c);
    return out;
}

void CallRecord::clear() {
    list().clear();
}
static const base::TestResetRegistration callRecordReset("CallRecord", base::ResetLayer::Services,
                                                         [] { CallRecord::clear(); });

}  // namespace services
