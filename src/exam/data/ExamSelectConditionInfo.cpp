/*
 * Builds condition records with their defaults and moves them to and from a keyed archive.
 * Encoding and decoding are a pair bound by the key strings: a key or value kind changed on one
 * side must change on the other, and archives already written still carry the old form.
 */
#include "src/exam/data/ExamSelectConditionInfo.h"

void ExamSelectConditionInfo::registerForArchiving() {
    // The static's initializer runs once, so repeated calls register nothing further.
    static const bool registered = [] {
        base::registerArchivableClass<ExamSelectConditionInfo>(kClassName);
        return true;
    }();
    (void)registered;
}

std::shared_ptr<ExamSelectConditionInfo> ExamSelectConditionInfo::create() {
    // A record made without create() has a total of 0 and no region, grades or sources.
    auto info = std::make_shared<ExamSelectConditionInfo>();
    info->totalExamItemCount = 10;
    info->region = "全国";
    // Set but empty, which differs from the unset state of a decoded record.
    info->gradeArray = base::Value::array();
    info->sourceArray = base::Value::array();
    return info;
}

void ExamSelectConditionInfo::encode(base::Coder& coder) const {
    // An unset string writes no key, which lets decoding tell it from an empty one.
    if (knowledgePoint) coder.encodeString("NSKnowledgePointKey", *knowledgePoint);
    if (itemConditionId) coder.encodeString("NSItemConditionId", *itemConditionId);
    // Counts, difficulty, type and place are number objects; the library type a plain integer.
    coder.encodeValue("NSExamItemCountKey", base::Value(examItemCount));
    coder.encodeValue("NSTotalExamItemCountKey", base::Value(totalExamItemCount));
    coder.encodeValue("NSDifficultyKey", base::Value(difficulty));
    coder.encodeValue("NSExamTypeKey", base::Value(examType));
    coder.encodeValue("NSExamConditionIndexKey", base::Value(index));
    coder.encodeInt64("NSExamLibTypeKey", examLibType);
}

void ExamSelectConditionInfo::decode(const base::Decoder& decoder) {
    // Without the key the field keeps its former value, so unset survives only when decoding into
    // a fresh record.
    if (decoder.containsValueForKey("NSKnowledgePointKey"))
        knowledgePoint = decoder.decodeString("NSKnowledgePointKey");
    if (decoder.containsValueForKey("NSItemConditionId"))
        itemConditionId = decoder.decodeString("NSItemConditionId");
    // The numbers are assigned without a key test, so whatever the record held before, such as the
    // default total of 10, is overwritten.
    examItemCount = decoder.decodeInt32("NSExamItemCountKey");
    totalExamItemCount = decoder.decodeInt32("NSTotalExamItemCountKey");
    difficulty = decoder.decodeInt32("NSDifficultyKey");
    examType = decoder.decodeInt32("NSExamTypeKey");
    index = decoder.decodeInt32("NSExamConditionIndexKey");
    examLibType = decoder.decodeInt64("NSExamLibTypeKey");
}
