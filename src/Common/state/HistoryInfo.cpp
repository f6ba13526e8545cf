/*
 * Writes one history entry to a keyed archive and reads it back, field by field, under fixed key
 * texts. encode and decode must name the same keys and use matching value forms, since the keys
 * are the only link between a stored entry and its fields. The class is registered under its
 * archive name separately, and that has to happen before archives can hold entries.
 */
#include "src/Common/state/HistoryInfo.h"

namespace {

// Empty text leaves no key behind; decodeHistoryText turns the missing key back into "", so the
// field comes back as it was.
void encodeHistoryText(base::Coder& coder, std::string_view key, const std::string& text) {
    if (!text.empty()) coder.encodeString(key, text);
}

// A null or a value of another kind reads as absent.
std::string decodeHistoryText(const base::Decoder& decoder, std::string_view key) {
    const base::Value v = decoder.decodeValue(key);
    return v.isString() ? v.string() : std::string();
}

}  // namespace

void HistoryInfo::registerForArchiving() {
    if (!base::isArchivableClassRegistered(kClassName))
        base::registerArchivableClass<HistoryInfo>(kClassName);
}

void HistoryInfo::encode(base::Coder& coder) const {
    encodeHistoryText(coder, "BookIdKey", bookId);
    encodeHistoryText(coder, "BookNameKey", bookName);
    coder.encodeInt64("CatalogIdKey", catalogId);
    encodeHistoryText(coder, "CategoryIdKey", categoryId);
    encodeHistoryText(coder, "CateoryNameKey", categoryName);
    // The page index and page count go in as value objects, while catalogId goes in through
    // encodeInt64; decode reads all three with decodeInt64.
    coder.encodeValue("PageIndexKey", base::Value(pageIndex));
    coder.encodeValue("TotalPageCountKey", base::Value(totalPageCount));
    coder.encodeValue("CateoryInfoArrayKey", categoryInfoArray.copy());
    coder.encodeInt64("NSTestTypeKey", pageType);
    coder.encodeBool("NSIsCustomBookKey", isBelongToCurrentUser);
    coder.encodeBool("NSHasClass", hasClass);
    encodeHistoryText(coder, "NSSubPathForCache", subPathForCache);
    coder.encodeBool("NSCanRecommend", canRecommend);
    encodeHistoryText(coder, "CategoryTypeKey", categoryType);
    coder.encodeValue("CategoryDifficultyKey", base::Value(categoryDifficulty));
}

void HistoryInfo::decode(const base::Decoder& decoder) {
    bookId = decodeHistoryText(decoder, "BookIdKey");
    bookName = decodeHistoryText(decoder, "BookNameKey");
    catalogId = decoder.decodeInt64("CatalogIdKey");
    categoryId = decodeHistoryText(decoder, "CategoryIdKey");
    categoryName = decodeHistoryText(decoder, "CateoryNameKey");
    pageIndex = decoder.decodeInt64("PageIndexKey");
    totalPageCount = decoder.decodeInt64("TotalPageCountKey");
    const base::Value list = decoder.decodeValue("CateoryInfoArrayKey");
    // Anything but an array becomes an empty one, so after decode the field is an array even for
    // an entry without this key.
    categoryInfoArray = list.isArray() ? list.copy() : base::Value::array();
    pageType = decoder.decodeInt64("NSTestTypeKey");
    isBelongToCurrentUser = decoder.decodeBool("NSIsCustomBookKey");
    hasClass = decoder.decodeBool("NSHasClass");
    subPathForCache = decodeHistoryText(decoder, "NSSubPathForCache");
    canRecommend = decoder.decodeBool("NSCanRecommend");
    categoryType = decodeHistoryText(decoder, "CategoryTypeKey");
    // Read back at full precision: a float would turn a difficulty of 2.3 into 2.2999999523.
    categoryDifficulty = decoder.decodeDouble("CategoryDifficultyKey");
}
