// base::PropertyList, XML form: any bytes read without a crash (binary input is left to
// plist_binary), and what reads writes back as XML that reads again.
#include "FuzzCheck.h"
#include "base/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = fuzz::text(data, size);
    if (input.starts_with("bplist")) return 0;
    auto first = base::PropertyList::read(input);
    if (!first.ok() || first.format != base::PropertyListFormat::Xml) return 0;
    std::string error;
    base::Bytes written =
        base::PropertyList::write(first.value, base::PropertyListFormat::Xml, &error);
    fuzz::check(error.empty(), "what was read can be written");
    fuzz::check(base::PropertyList::read(written).ok(), "written XML reads back");
    return 0;
}
