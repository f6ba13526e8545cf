// base::KeyedArchive: any bytes unarchive without a crash, with a registered model class that
// reads fields of every kind (and objects of its own class) from whatever the archive holds;
// what unarchives archives again and unarchives once more.
#include "FuzzCheck.h"
#include "base/KeyedArchive.h"

namespace {

class Record : public base::Archivable {
  public:
    std::string className() const override { return "Record"; }
    void encode(base::Coder& coder) const override {
        coder.encodeInt32("count", count_);
        coder.encodeString("name", name_);
        coder.encodeValue("info", info_);
        if (next_) coder.encodeObject("next", next_);
    }
    void decode(const base::Decoder& decoder) override {
        count_ = decoder.decodeInt32("count");
        (void)decoder.decodeInt64("big");
        (void)decoder.decodeBool("flag");
        (void)decoder.decodeDouble("ratio");
        (void)decoder.decodeDate("when");
        (void)decoder.decodeData("blob");
        name_ = decoder.decodeString("name");
        info_ = decoder.decodeValue("info");
        next_ = decoder.decodeObjectOf<Record>("next");
        (void)decoder.decodeObjectsOf<Record>("list");
    }

  private:
    std::int32_t count_ = 0;
    std::string name_;
    base::Value info_;
    std::shared_ptr<Record> next_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        base::registerArchivableClass<Record>("Record");
        return true;
    }();
    (void)registered;
    base::Value first = base::KeyedArchive::unarchiveObjectWithData(base::Bytes(data, data + size));
    if (first.isNil()) return 0;
    std::string error;
    base::Bytes written = base::KeyedArchive::archivedDataWithRootObject(first, &error);
    if (written.empty()) return 0;  // e.g. an object that holds itself through a Value
    fuzz::check(!base::KeyedArchive::unarchiveObjectWithData(written).isNil(),
                "written archive unarchives");
    return 0;
}
