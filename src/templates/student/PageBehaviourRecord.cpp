/*
 * Gates and counts one showing of a page; makeData is called only after both the collection
 * permission and the abandon mark have been checked.
 */
#include "src/templates/student/PageBehaviourRecord.h"

#include <string>

#include "src/Common/state/CommonGlobal.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

std::optional<base::Value> countedPageBehaviourData(const base::Value& pageInfo,
                                                    const std::function<base::Value()>& makeData) {
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return std::nullopt;
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    // The mark covers one record: it is used up here, before counting, so an abandoned showing
    // does not raise page_times.
    if (collector.isAbandonTemplateDataCollection()) {
        collector.setIsAbandonTemplateDataCollection(false);
        return std::nullopt;
    }
    const base::Value checksum = pageInfo.get("checksum");
    const std::optional<std::string> key =
        checksum.isNilOrNull() ? std::nullopt : std::optional(checksum.stringValue());
    // Counted before the number is read below, so page_times is read after this showing was saved.
    collector.saveTemplateTimesByTemplateChecksum(key);
    base::Value data = makeData();
    data.set("page_times", collector.getTemplateTimesByTemplateIndicateKey(key.value_or("")));
    return data;
}
