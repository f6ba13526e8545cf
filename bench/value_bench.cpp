// The cost of base::Value where the app spends it: building a JSON-like tree of about 100,000
// values (records of numbers, flags, short and long strings and small nested arrays), walking it
// through the keyed and indexed accessors, deep-copying it, and reading and writing it as JSON.
// The counter "values" is the number of values in the tree; "bytes" the JSON text's length.
// Judge the numbers on a Release build.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Value.h"

namespace {

constexpr int kRecords = 5000;  // 20 values each, so 100,000 values in the tree

// One page-like record: 19 values of every common kind, plus the record itself.
base::Value makeRecord(int i) {
    base::Value tags = base::Value::array({i, i + 1, i + 2});
    return base::Value::dictionary({
        {"id", i},
        {"courseId", "course-" + std::to_string(i % 97)},
        {"title", "Lesson " + std::to_string(i)},
        {"text", "A longer passage of text for page " + std::to_string(i) +
                     " that does not fit in a short string buffer."},
        {"score", i * 0.5},
        {"visible", i % 2 == 0},
        {"locked", false},
        {"order", i % 13},
        {"type", "page"},
        {"duration", 12.25},
        {"remark", base::Value::null()},
        {"owner", "teacher"},
        {"level", 3},
        {"pageNo", i % 40 + 1},
        {"audio", "sound-" + std::to_string(i) + ".mp3"},
        {"tags", tags},
    });
}

base::Value makeTree() {
    base::Value records = base::Value::array();
    for (int i = 0; i < kRecords; ++i) records.append(makeRecord(i));
    return base::Value::dictionary({{"records", records}, {"count", kRecords}});
}

std::size_t countValues(const base::Value& v) {
    std::size_t n = 1;
    for (auto& item : v.items()) n += countValues(item);
    for (auto& [key, value] : v.entries()) n += countValues(value);
    return n;
}

void BM_BuildTree(benchmark::State& state) {
    std::size_t values = 0;
    for (auto _ : state) {
        base::Value tree = makeTree();
        benchmark::DoNotOptimize(tree);
        values = countValues(tree);
    }
    state.counters["values"] = double(values);
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

// Reads every record by key and by index the way callers do (each read answers a Value).
void BM_WalkTree(benchmark::State& state) {
    const base::Value tree = makeTree();
    for (auto _ : state) {
        std::int64_t sum = 0;
        std::size_t chars = 0;
        base::Value records = tree.get("records");
        for (std::size_t i = 0; i < records.count(); ++i) {
            base::Value record = records.at(i);
            sum += record.get("id").longLongValue() + record.get("order").intValue() +
                   record.get("level").intValue();
            sum += record.get("visible").boolValue() + record.get("locked").boolValue();
            sum += std::int64_t(record.get("score").doubleValue() +
                                record.get("duration").doubleValue());
            chars += record.get("courseId").string().size() + record.get("title").string().size() +
                     record.get("text").string().size() + record.get("type").string().size() +
                     record.get("owner").string().size();
            chars += record.get("remark").isNull() + record.get("audio").string().size();
            sum += record.get("pageNo").intValue();
            for (auto& tag : record.get("tags").items()) sum += tag.longLongValue();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.counters["values"] = double(countValues(tree));
}
BENCHMARK(BM_WalkTree)->Unit(benchmark::kMillisecond);

void BM_DeepCopy(benchmark::State& state) {
    const base::Value tree = makeTree();
    for (auto _ : state) {
        base::Value copy = tree.copy();
        benchmark::DoNotOptimize(copy);
    }
    state.counters["values"] = double(countValues(tree));
}
BENCHMARK(BM_DeepCopy)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state) {
    const std::string text = base::Json::write(makeTree());
    for (auto _ : state) {
        base::JsonResult result = base::Json::parse(text);
        benchmark::DoNotOptimize(result);
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_JsonWrite(benchmark::State& state) {
    const base::Value tree = makeTree();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = base::Json::write(tree);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond);

// Copies of scalar values, as vectors of arguments and user info make them.
void BM_CopyScalars(benchmark::State& state) {
    std::vector<base::Value> values;
    for (int i = 0; i < 100'000; ++i)
        values.emplace_back(i % 3 == 0 ? base::Value(i) : base::Value(i * 0.5));
    for (auto _ : state) {
        std::vector<base::Value> copy = values;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyScalars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
