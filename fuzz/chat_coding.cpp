// services::chatcoding: message bodies and extension dictionaries as JSON, as another device
// sends them (the first byte even) or as this device's store file keeps them (odd). Any text reads
// without a crash; bodies that read write back to text that reads to the same bodies; a message
// from the wire never carries a local path.
#include "FuzzCheck.h"
#include "services/ChatCoding.h"

using services::chatcoding::Origin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Origin origin = data[0] & 1 ? Origin::Store : Origin::Wire;
    const auto json = fuzz::text(data + 1, size - 1);
    if (auto bodies = services::chatcoding::decodeBodies(json, origin)) {
        for (const auto& b : *bodies) {
            fuzz::check(services::chatcoding::isKnownBodyType(b.messageBodyType), "a known type");
            if (origin == Origin::Wire)
                fuzz::check(b.localPath.empty() && b.thumbnailLocalPath.empty(),
                            "no local path from the wire");
        }
        const std::string again = services::chatcoding::encodeBodies(*bodies, origin);
        auto reread = services::chatcoding::decodeBodies(again, origin);
        fuzz::check(reread && reread->size() == bodies->size(), "bodies write back");
        fuzz::check(services::chatcoding::encodeBodies(*reread, origin) == again,
                    "written bodies read back the same");
    }
    const base::Value ext = services::chatcoding::decodeExt(json);
    fuzz::check(ext.isNil() || ext.isDictionary(), "a dictionary or nothing");
    if (ext.isDictionary())
        fuzz::checkSame(services::chatcoding::decodeExt(services::chatcoding::encodeExt(ext)), ext,
                        "the extension writes back");
    return 0;
}
