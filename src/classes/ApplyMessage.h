#pragma once
// ApplyMessage: one student's pending application to join the teacher, as the invitation cards
// show it. Made from a relationship record of the service: the applying user under "source"
// ("id", "realname", "figure_url") and the application's "message".

#include <cstdint>
#include <optional>
#include <string>

#include "base/Value.h"

struct ApplyMessage {
    std::int64_t applicantId = 0;
    std::optional<std::string> realname;
    std::optional<std::string> additionalMessage;
    std::optional<std::string> avatar;

    static ApplyMessage fromRecord(const base::Value& record) {
        ApplyMessage apply;
        const base::Value& source = record.get("source");
        apply.applicantId = source.get("id").longLongValue();
        if (source.get("realname").isString())
            apply.realname = source.get("realname").stringValue();
        if (source.get("figure_url").isString())
            apply.avatar = source.get("figure_url").stringValue();
        if (record.get("message").isString())
            apply.additionalMessage = record.get("message").stringValue();
        return apply;
    }
};
