/*
 * Fills a class row from a service record and saves and restores it through a keyed archive, with
 * the same three keys in both directions.
 */
#include "src/classes/TrainingClass.h"

void TrainingClass::registerForArchiving() {
    // The check lets callers repeat this without registering the name twice.
    if (!base::isArchivableClassRegistered(kClassName))
        base::registerArchivableClass<TrainingClass>(kClassName);
}

std::shared_ptr<TrainingClass> TrainingClass::createWithRecord(const base::Value& record) {
    auto row = std::make_shared<TrainingClass>();
    row->setClassId(record.get("id").longLongValue());
    row->setName(record.get("name").stringValue());
    row->setIsReleasedExam(record.get("checked").boolValue());
    return row;
}

void TrainingClass::encode(base::Coder& coder) const {
    coder.encodeInt64("ClassId", classId_);
    coder.encodeString("ClassName", name_);
    coder.encodeBool("NSIsReleasedExam", isReleasedExam_);
}

void TrainingClass::decode(const base::Decoder& decoder) {
    classId_ = decoder.decodeInt64("ClassId");
    const base::Value name = decoder.decodeValue("ClassName");
    // A name that is missing or not a string comes back empty.
    name_ = name.isString() ? name.string() : std::string();
    isReleasedExam_ = decoder.decodeBool("NSIsReleasedExam");
}
