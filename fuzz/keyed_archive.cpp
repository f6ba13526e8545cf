// base::KeyedArchive: any bytes unarchive without a crash, with a registered model class that
// reads fields of every kind (and objects of its own class) from whatever the archive holds;
// what unarchives archives again and unarchives once more.
#include <algorithm>
#include <set>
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
// Every container a record reads, also those it then drops (the read may fail later and let go of
// the record, or the record keeps only part of what it read): each may hold itself.
std::vector<base::Value>& decodedValues() {
    static std::vector<base::Value> values;
    return values;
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
        // Each key may name a container, whatever kind the field is read as below (a reference
        // is resolved once per archive, so these are the very containers the reads meet).
        for (const char* key :
             {"count", "big", "flag", "ratio", "when", "blob", "name", "info", "next", "list"})
            decodedValues().push_back(decoder.decodeValue(key));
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

// Cuts every cycle an input made once it is done: links between records, and containers that
// hold themselves (an archive's array may list its own UID, and arrays and dictionaries are shared
// by reference, so such an array keeps itself alive). Every container reachable from the values
// kept here, from a live record or from what a record read is emptied, and what was taken out is
// let go of after that, when nothing holds anything any more.
class CycleCutter {
  public:
    void keep(const base::Value& value) { roots_.push_back(value); }
    ~CycleCutter() {
        std::vector<std::shared_ptr<Record>> records;
        std::vector<base::Value> values;
        for (Record* r : std::vector<Record*>(liveRecords())) r->releaseInto(records, values);
        std::vector<base::Value> containers;
        std::set<const void*> seen;
        std::vector<base::Value> pending = std::move(roots_);
        pending.insert(pending.end(), values.begin(), values.end());
        pending.insert(pending.end(), decodedValues().begin(), decodedValues().end());
        decodedValues().clear();
        while (!pending.empty()) {
            base::Value v = std::move(pending.back());
            pending.pop_back();
            const void* storage = v.isArray()        ? static_cast<const void*>(&v.items())
                                  : v.isDictionary() ? static_cast<const void*>(&v.entries())
                                                     : nullptr;
            if (!storage || !seen.insert(storage).second) continue;
            for (const auto& item : v.items()) pending.push_back(item);
            for (const auto& entry : v.entries()) pending.push_back(entry.second);
            containers.push_back(std::move(v));
        }
        for (auto& c : containers) c.removeAll();
    }

  private:
    std::vector<base::Value> roots_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        base::registerArchivableClass<Record>("Record");
        return true;
    }();
    (void)registered;
    CycleCutter cut;  // made first, so it runs after every value below is gone
    base::Value first = base::KeyedArchive::unarchiveObjectWithData(base::Bytes(data, data + size));
    cut.keep(first);
    if (first.isNil()) return 0;
    std::string error;
    base::Bytes written = base::KeyedArchive::archivedDataWithRootObject(first, &error);
    if (written.empty()) return 0;  // e.g. an object that holds itself through a Value
    base::Value again = base::KeyedArchive::unarchiveObjectWithData(written);
    cut.keep(again);
    fuzz::check(!again.isNil(), "written archive unarchives");
    return 0;
}
