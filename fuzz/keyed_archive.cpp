// base::KeyedArchive: any bytes unarchive without a crash, with a registered model class that
// reads fields of every kind (and objects of its own class) from whatever the archive holds;
// what unarchives archives again and unarchives once more.
#include <algorithm>
#include <vector>

#include "FuzzCheck.h"
#include "base/KeyedArchive.h"

namespace {

// An archive may make records that hold each other (one object referred to from two places, or
// a record that is its own "next"): shared pointers alone would keep such a cycle alive after the
// input. Every record is noted while it lives, and the cycles are cut after each input.
class Record;
std::vector<Record*>& liveRecords() {
    static std::vector<Record*> live;
    return live;
}

class Record : public base::Archivable {
  public:
    Record() { liveRecords().push_back(this); }
    ~Record() override { std::erase(liveRecords(), this); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // Takes out what this record holds, so that it can be let go of outside any cycle.
    void releaseInto(std::vector<std::shared_ptr<Record>>& records,
                     std::vector<base::Value>& values) {
        if (next_) records.push_back(std::move(next_));
        values.push_back(std::move(info_));
        next_.reset();
        info_ = {};
    }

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

// Cuts every link between records once an input is done: what was taken out is let go of here,
// when no record holds another any more.
struct CutRecordCycles {
    ~CutRecordCycles() {
        std::vector<std::shared_ptr<Record>> records;
        std::vector<base::Value> values;
        for (Record* r : std::vector<Record*>(liveRecords())) r->releaseInto(records, values);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        base::registerArchivableClass<Record>("Record");
        return true;
    }();
    (void)registered;
    CutRecordCycles cut;  // made first, so it runs after every value below is gone
    base::Value first = base::KeyedArchive::unarchiveObjectWithData(base::Bytes(data, data + size));
    if (first.isNil()) return 0;
    std::string error;
    base::Bytes written = base::KeyedArchive::archivedDataWithRootObject(first, &error);
    if (written.empty()) return 0;  // e.g. an object that holds itself through a Value
    fuzz::check(!base::KeyedArchive::unarchiveObjectWithData(written).isNil(),
                "written archive unarchives");
    return 0;
}
