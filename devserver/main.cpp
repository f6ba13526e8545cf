// pelinor-devserver: runs the local learning service until SIGINT or SIGTERM.
//   pelinor-devserver [--port N] [--content DIR] [--away-while FILE] [--push-via FILE]
// With --away-while the service is away for its clients while FILE exists (Server::setAway).
// With --push-via its notices go out through the chat server whose component settings FILE holds
// (the "push-component" file scripts/chat-server writes in its data folder).
// The first line on stdout is the base URL, so scripts can wait for it and read the port.

#include "devserver/Server.h"

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    int port = 0;
    std::string contentDir;
    std::string awaySwitch;
    std::string pushVia;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--content" && i + 1 < argc) {
            contentDir = argv[++i];
        } else if (arg == "--away-while" && i + 1 < argc) {
            awaySwitch = argv[++i];
        } else if (arg == "--push-via" && i + 1 < argc) {
            pushVia = argv[++i];
        } else {
            std::cerr << "usage: pelinor-devserver [--port N] [--content DIR] [--away-while FILE] "
                         "[--push-via FILE]\n";
            return 2;
        }
    }

    // Bodies of many megabytes come and go. The allocator would raise its limits to the largest
    // block it has seen and keep the memory of freed bodies in each worker's heap (hundreds of
    // megabytes after a run of big posts): blocks of a megabyte or more are mapped on their own
    // and unmapped when freed, and free memory beyond a megabyte at a heap's top goes back.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 20);

    // Block the stop signals before the server's threads start, so only sigwait below sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    devserver::Server server(contentDir);
    server.setAwaySwitch(awaySwitch);
    server.setPushChannelFile(pushVia);
    if (!server.start(port)) {
        std::cerr << "pelinor-devserver: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << server.baseURL() << std::endl;  // flushed: scripts wait for this line
    std::cerr << "pelinor-devserver: content " << server.contentRoot() << ", assets at http://"
              << server.assetHost() << "/res/\n";

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
