// base::PropertyList, old-style text form: any text reads without a crash, and what reads writes
// back to text that reads as the same value.
#include "FuzzCheck.h"
#include "base/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto first = base::PropertyList::parseOpenStep(fuzz::text(data, size));
    if (!first.ok()) return 0;
    std::string error;
    std::string written = base::PropertyList::writeOpenStep(first.value, &error);
    fuzz::check(error.empty(), "what was read can be written");
    auto again = base::PropertyList::parseOpenStep(written);
    fuzz::check(again.ok(), "written text reads back");
    fuzz::checkSame(first.value, again.value, "written text reads back the same");
    return 0;
}
