// The floor of the server load figures: a bare cpp-httplib server, the same library and socket
// options as the development server, answering fixed bytes (captured from the real endpoints).
// Like the server it keeps a connection for many requests and serves every connection at once
// (a thread each, up to 64), so that at 32 connections no client waits for another's thread.
//
//   velkor_bench_hello_server <path>=<file> [<path>=<file> ...]
//
// Listens on a free loopback port and prints "listening on http://127.0.0.1:<port>".
#include <httplib.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(100000);
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    for (int i = 1; i < argc; ++i) {
        const std::string route = argv[i];
        const auto equals = route.find('=');
        std::ifstream in(route.substr(equals + 1), std::ios::binary);
        if (equals == std::string::npos || !in) {
            std::cerr << "usage: " << argv[0] << " <path>=<file> ...\n";
            return 2;
        }
        std::ostringstream body;
        body << in.rdbuf();
        server.Get(route.substr(0, equals),
                   [bytes = body.str()](const httplib::Request&, httplib::Response& response) {
                       response.set_content(bytes, "application/json");
                   });
    }
    const int port = server.bind_to_any_port("127.0.0.1");
    std::cout << "listening on http://127.0.0.1:" << port << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}
