// velkor-devserver: the development Hospital server.
#include <pthread.h>

#include <csignal>
#include <iostream>

#include "app/dev_server.hpp"
#include "app/options.hpp"

int main(int argc, char** argv) {
    const auto parsed = velkor::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "velkor-devserver: " << parsed.error << "\n\n" << velkor::usage();
        return 2;
    }
    if (parsed.show_help) {
        std::cout << velkor::usage();
        return 0;
    }

    // Signals are taken by sigwait below, so every thread started later blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    velkor::DevServer server(parsed.options);
    try {
        server.start();
    } catch (const std::exception& error) {
        std::cerr << "velkor-devserver: " << error.what() << '\n';
        return 1;
    }
    // Whoever starts the server waits for this line: it leaves at once.
    std::cout << "velkor-devserver listening on " << server.url() << '\n' << std::flush;

    int received = 0;
    sigwait(&signals, &received);
    std::cout << "velkor-devserver stopping\n" << std::flush;
    server.stop();
    return 0;
}
