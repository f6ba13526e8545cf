/*
 * Turns the gathered intervals into the upload array, in the order they were added, converting
 * each id text to a number.
 */
#include "src/tracking/BehaviorIntervalList.h"

base::Value BehaviorIntervalList::toValue() const {
    base::Value list = base::Value::array();
    for (const auto& interval : intervals_) {
        list.append(base::Value::dictionary({
            {"userId", base::Value(interval.userId).longLongValue()},
            {"key", interval.behavior},
            {"startTime", interval.startTime},
            {"endTime", interval.endTime},
        }));
    }
    return list;
}
