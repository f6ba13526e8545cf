/*
 * Takes the next page's address from the "Link" reply header and returns it only if it is on the
 * API base's origin; otherwise the result is none, which the date list treats as its end.
 */
#include "src/stats/StatisticsPaging.h"

#include "base/Value.h"
#include "net/HttpHeaders.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/net/ServerCommunicator.h"

namespace statistics_paging {

std::optional<std::string> nextPageAddress(const net::HttpHeaders& headers) {
    const auto link = headers.get("Link");
    if (!link) return std::nullopt;
    auto address =
        PLECommonTools::getNextUrlStringByHeaderInfo(base::Value::dictionary({{"Link", *link}}));
    if (!address || !isOnOriginOf(*address, ServerCommunicator::getBaseServerAddress()))
        return std::nullopt;
    return address;
}

}  // namespace statistics_paging
