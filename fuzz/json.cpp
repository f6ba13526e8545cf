// base::Json: any text reads without a crash, and what reads writes back to text that reads as the
// same value (in both writing styles).
#include "base/Json.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto first = base::Json::parse(fuzz::text(data, size));
    if (!first.ok()) return 0;
    for (bool pretty : {false, true}) {
        base::JsonWriteOptions options;
        options.pretty = pretty;
        auto again = base::Json::parse(base::Json::write(first.value, options));
        fuzz::check(again.ok(), "written JSON reads back");
        fuzz::checkSame(first.value, again.value, "written JSON reads back the same");
    }
    return 0;
}
