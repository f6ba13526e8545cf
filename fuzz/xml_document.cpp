// net::parseXmlDocument: the XML answers of object storage and message queues. Any text reads
// without a crash, to nothing or to a dictionary of the root element alone.
#include "FuzzCheck.h"
#include "net/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto document = net::parseXmlDocument(fuzz::text(data, size), &error);
    if (document) {
        fuzz::check(document->isDictionary() && document->entries().size() == 1,
                    "one root element");
    } else {
        fuzz::check(!error.empty(), "a damaged document says why");
    }
    return 0;
}
