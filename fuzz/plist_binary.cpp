// base::PropertyList, binary form: any bytes after the "bplist00" magic read without a crash,
// and what reads writes back as a binary property list that reads as the same value.
#include <cstring>

#include "FuzzCheck.h"
#include "base/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The magic is given, so that every input reaches the binary reader.
    base::Bytes input = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    if (size >= 8 && std::memcmp(data, input.data(), 8) == 0) input.clear();
    input.insert(input.end(), data, data + size);
    auto first = base::PropertyList::read(input);
    if (!first.ok()) return 0;
    std::string error;
    base::Bytes written =
        base::PropertyList::write(first.value, base::PropertyListFormat::Binary, &error);
    fuzz::check(error.empty(), "what was read can be written");
    auto again = base::PropertyList::read(written);
    fuzz::check(again.ok(), "written binary property list reads back");
    fuzz::checkSame(first.value, again.value, "written binary property list reads back the same");
    return 0;
}
