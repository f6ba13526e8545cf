#include "src/tracking/DataCollectionQueueInfoGetter.h"

#include "base/UserDefaults.h"
#include "services/CallRecord.h"
#include "src/Common/CommonGlobal.h"

void DataCollectionQueueInfoGetter::getDataCollectionQueueInfo() {
    services::CallRecord::add("DataCollectionQueueInfoGetter", "getDataCollectionQueueInfo");
}

void DataCollectionQueueInfoGetter::saveQueueInfo(const base::Value& answer) {
    if (!answer.isDictionary()) return;
    auto& defaults = base::UserDefaults::standard();
    if (answer.get("queue").isDictionary())
        defaults.setObject_forKey(answer.get("queue"), "kSaveDataCollectionQueue");
    const base::Value analytics = answer.get("switch").get("analytics");
    if (analytics.isString()) {
        const bool on = analytics.string() == "on";
        CommonGlobal::sharedInstance().setAllowToCollectDatas(on);
        defaults.setBool_forKey(on, "kIsAllowedToCollectData");
    }
}
