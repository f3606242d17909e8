#include "assistant/assistant_routes.hpp"

#include "shared/json_io.hpp"

namespace velkor::assistant {

Module make_assistant_module(AppContext&) {
    Module module{"assistant", {{"ai"}}, {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/ai/health",
         .access = Access::Bearer,
         .handler =
             [](const httplib::Request&, httplib::Response& res, const AuthUser&) {
                 send_json(res, 200,
                           {{"available", false}, {"transcribe", false}, {"suggest", false}});
             }},
    };
    return module;
}

}  // namespace velkor::assistant
