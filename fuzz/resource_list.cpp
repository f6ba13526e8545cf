// ResourceList: "excludes.txt" and "res.json" as the asset server and the updatable folder give
// them (the input is the excludes text, a NUL byte, then the list). Any text reads without a crash
// and every entry chosen for download names a path that stays inside the updatable folder.
#include "FuzzCheck.h"
#include "src/net/ResourceList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = fuzz::text(data, size);
    std::size_t split = input.find('\0');
    auto excludesText =
        split == std::string_view::npos ? std::string_view() : input.substr(0, split);
    auto listText = split == std::string_view::npos ? input : input.substr(split + 1);

    auto excludes = ResourceList::parseExcludes(excludesText);
    base::Value list = ResourceList::parse(listText);
    for (const base::Value& entry : ResourceList::downloadableEntries(list)) {
        const std::string file = ResourceList::fileOf(entry);
        fuzz::check(!file.empty() && file.front() != '/', "entries name relative paths");
        fuzz::check(("/" + file + "/").find("/../") == std::string::npos, "entries stay inside");
        (void)ResourceList::isExcluded(excludes, file);
    }
    return 0;
}
