// The statistics endpoint's answers: the input is a report page's "Link" address, a NUL byte,
// then the answer body. The body reads as ServerAnswer does and merges into a class's report as a
// report answer and as a learning answer; the report's list of statistics stays a list of
// names. The next page's address is taken only on the service's own origin, with no blank or
// control character in it.
#include "FuzzCheck.h"
#include "src/net/ServerAnswer.h"
#include "src/stats/ClassStatisticsReport.h"
#include "src/stats/StatisticsPaging.h"

namespace {

void checkList(const base::Value& report) {
    fuzz::check(report.get("type").isArray(), "the report lists its statistics");
    for (const auto& name : report.get("type").items()) fuzz::check(name.isString(), "names");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::text(data, size);
    const std::size_t split = input.find('\0');
    const std::string link(split == std::string_view::npos ? std::string_view()
                                                           : input.substr(0, split));
    const auto body = split == std::string_view::npos ? input : input.substr(split + 1);

    if (statistics_paging::isOnOriginOf(link, "http://127.0.0.1:8080/api/v1")) {
        for (unsigned char c : link) fuzz::check(c > 0x20 && c != 0x7f, "no blank or control");
        fuzz::check(statistics_paging::isOnOriginOf("http://127.0.0.1:8080/x", link),
                    "the same origin both ways");
    }

    const base::Value answer = ServerAnswer::parseObject(body);
    base::Value report = base::Value::dictionary(
        {{"type", base::Value::array({"speech", "reading", "words"})}, {"reading", 3}});
    class_statistics_report::mergeReport(answer, report, std::string("speech"),
                                         std::string("words"));
    checkList(report);
    const auto speech = class_statistics_report::addSpeechRecord(answer, report);
    if (speech && *speech != "type") checkList(report);
    return 0;
}
