#pragma once
// ServerInfo: one entry of the fixed server list. The id is the entry's position; the ports,
// path words and the way addresses are formed are fixed by the list, while the host names, the
// display names and the asset hosts are deployment settings.

#include <string>

struct ServerInfo {
    int serverId = 0;
    int port = 0;              // of the API address; 0 or less: none
    int examBaseUrlPort = 0;   // 0 or less: none
    int eventBaseUrlPort = 0;  // 0 or less: none
    std::string name;          // shown in the server list
    std::string address;       // not used by the client
    std::string host;          // host name or address (a loopback host may carry ":port")
    std::string apiBaseUrl;    // path word after the API host; "" for none
    std::string examBaseUrl;   // path word of the exam address
    std::string eventBaseUrl = "event";
    std::string secondaryDomainName;  // sub-domain in front of the host for the API address
    std::string assetUrl;             // host of the asset server (callers put "http://" in front)
};
