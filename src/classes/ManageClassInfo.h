#pragma once
// ManageClassInfo: one entry of the class-management screen's class column, made from a class
// record of the service's class list, or the default entry "新申请" (class id "-1") that stands
// for the students in no class and the applications.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Value.h"

struct ManageClassInfo {
    std::string classId;
    std::string className;
    std::int64_t studentCount = 0;
    std::optional<std::string> classBackGroundImageUrl;
    std::optional<std::string> create;
    std::optional<std::string> update;
    bool isDefaultClass = false;

    // A class record: "id" (written as decimal text), "name", "count" (0 when missing),
    // "background", "createAt", "updateAt".
    static ManageClassInfo fromRecord(const base::Value& record) {
        ManageClassInfo info;
        info.classId = record.get("id").stringValue();
        info.className = record.get("name").stringValue();
        info.studentCount = record.get("count").longLongValue();
        if (record.get("background").isString())
            info.classBackGroundImageUrl = record.get("background").stringValue();
        if (record.get("createAt").isString()) info.create = record.get("createAt").stringValue();
        if (record.get("updateAt").isString()) info.update = record.get("updateAt").stringValue();
        return info;
    }
    static ManageClassInfo createDefaultClass() {
        ManageClassInfo info;
        info.classId = "-1";
        info.className = "新申请";
        info.isDefaultClass = true;
        return info;
    }
};
