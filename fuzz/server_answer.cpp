// ServerAnswer: any answer body reads without a crash, as a dictionary, an array or nil, and the
// error text of a dictionary answer is found without a crash.
#include "FuzzCheck.h"
#include "src/net/ServerAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    base::Value body = ServerAnswer::parseObject(fuzz::text(data, size));
    fuzz::check(body.isNil() || body.isDictionary() || body.isArray(), "an object or nothing");
    if (auto message = ServerAnswer::errorMessage(body)) fuzz::check(!message->empty(), "a text");
    return 0;
}
