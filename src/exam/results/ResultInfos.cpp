/*
 * Writes the two kinds of result record to a keyed archive and reads them back. Both directions
 * use the same key strings, and an optional field that is unset leaves its key out, so it is still
 * unset after a round trip. Exam answers are arbitrary nested values, so their shape is checked
 * while decoding.
 */
#include "src/exam/results/ResultInfos.h"

namespace {

// The answer list is depth 0, its entries depth 1, the values in an entry depth 2. A value at
// depth 16 still passes; one at depth 17 turns the whole list away.
constexpr int kMaxAnswerDepth = 16;

// Answers hold text, numbers, flags and lists and dictionaries of them; an object (a record of
// the archive, maybe this very result) is no answer and could hold the list alive for ever.
bool isPlainAnswer(const base::Value& value, int depth) {
    if (depth > kMaxAnswerDepth) return false;
    if (value.isArray()) {
        for (const auto& item : value.items())
            if (!isPlainAnswer(item, depth + 1)) return false;
        return true;
    }
    if (value.isDictionary()) {
        for (const auto& [key, item] : value.entries())
            if (!isPlainAnswer(item, depth + 1)) return false;
        return true;
    }
    return value.isString() || value.isInt() || value.isDouble() || value.isBool() ||
           value.isNilOrNull();
}

}  // namespace

void TestResultInfo::registerForArchiving() {
    static const bool registered = [] {
        base::registerArchivableClass<TestResultInfo>(kClassName);
        return true;
    }();
    (void)registered;
}

void TestResultInfo::encode(base::Coder& coder) const {
    if (categoryId) coder.encodeString("CategoryIdKey", *categoryId);
    coder.encodeValue("Score", base::Value(static_cast<std::int64_t>(score)));
    coder.encodeValue("TimeStamp", base::Value(timeStamp));
    if (type) coder.encodeString("Type", *type);
}

void TestResultInfo::decode(const base::Decoder& decoder) {
    // Without the key the field keeps what it held, which is unset in a fresh record.
    if (decoder.containsValueForKey("CategoryIdKey"))
        categoryId = decoder.decodeString("CategoryIdKey");
    score = decoder.decodeInt32("Score");
    timeStamp = decoder.decodeInt64("TimeStamp");
    if (decoder.containsValueForKey("Type")) type = decoder.decodeString("Type");
}

void ExamResultInfo::registerForArchiving() {
    static const bool registered = [] {
        base::registerArchivableClass<ExamResultInfo>(kClassName);
        return true;
    }();
    (void)registered;
}

void ExamResultInfo::encode(base::Coder& coder) const {
    if (categoryId) coder.encodeString("CategoryIdKey", *categoryId);
    coder.encodeValue("AnswerResult", answerResult);
    coder.encodeBool("IsExam", isExam);
}

void ExamResultInfo::decode(const base::Decoder& decoder) {
    if (decoder.containsValueForKey("CategoryIdKey"))
        categoryId = decoder.decodeString("CategoryIdKey");
    const base::Value answers = decoder.decodeValue("AnswerResult");
    // One unfit value at any depth empties the whole list, not just its entry; the record itself
    // still decodes.
    answerResult = answers.isArray() && isPlainAnswer(answers, 0) ? answers : base::Value::array();
    isExam = decoder.decodeBool("IsExam");
}
