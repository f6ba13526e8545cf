// The answers of the class and friends endpoints as the screens read them: the body reads as
// ServerAnswer does, then every record in it (the body itself, its "data", the items of a list)
// reads as a class, a class member, a student and an application. A friends list is kept in the
// user's folder as a keyed archive and read back from there: it reads back the same. Nothing
// crashes, and an id is either a positive whole number or none.
#include "FuzzCheck.h"
#include "base/KeyedArchive.h"
#include "src/classes/ApplyMessage.h"
#include "src/classes/ManageClassInfo.h"
#include "src/classes/RecordIds.h"
#include "src/classes/Student.h"
#include "src/classes/TrainingClass.h"
#include "src/net/ServerAnswer.h"

namespace {

void readRecord(const base::Value& record) {
    if (auto id = record_ids::idOf(record)) fuzz::check(*id >= 0, "ids are not negative");
    (void)Student::createWithDictionary(record);
    (void)TrainingClass::createWithRecord(record);
    (void)ApplyMessage::fromRecord(record);
    (void)ManageClassInfo::fromRecord(record);
}

void readAll(const base::Value& value) {
    readRecord(value);
    if (value.isArray())
        for (const auto& item : value.items()) readRecord(item);
    if (value.isDictionary())
        for (const auto& [key, item] : value.entries()) {
            readRecord(item);
            if (item.isArray())
                for (const auto& inner : item.items()) readRecord(inner);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const base::Value answer = ServerAnswer::parseObject(fuzz::text(data, size));
    readAll(answer);
    if (answer.isArray()) {
        std::string error;
        const base::Bytes kept = base::KeyedArchive::archivedDataWithRootObject(answer, &error);
        fuzz::check(!kept.empty(), "a friends list is kept");
        fuzz::checkSame(base::KeyedArchive::unarchiveObjectWithData(kept), answer,
                        "the kept friends list reads back the same");
    }
    return 0;
}
