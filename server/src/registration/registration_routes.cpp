/*
 * Builds the module that exposes the registration form's field settings over HTTP. Both routes
 * hand the signed-in user to one FieldConfigService and send back the list it returns.
 */
#include "registration/registration_routes.hpp"

#include <memory>

#include "registration/field_config_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::registration {

Module make_registration_module(db::Database& database) {
    // Each handler captures its own shared pointer, so the service lives as long as the handlers
    // do. The service holds the database by reference, so the database must outlive the module.
    auto service = std::make_shared<FieldConfigService>(database);
    return Module{
        .name = "registration",
        .prefixes = {{.segment = "registration"}},
        .routes =
            {
                {
                    .method = Method::Get,
                    .path = "/registration/field-config",
                    .handler = [service](
                                   const httplib::Request&, httplib::Response& res,
                                   const AuthUser& user) { send_data(res, service->load(user)); },
                },
                {
                    .method = Method::Put,
                    .path = "/registration/field-config",
                    .roles = {Role::Admin},
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            Json body = parse_body(req);
                            // The list may come bare or wrapped as {"data": [...]}. An object
                            // without "data" goes on unchanged and is refused by replace, which
                            // expects a list.
                            if (body.is_object() && body.contains("data")) {
                                body = body["data"];
                            }
                            send_data(res, service->replace(user, body));
                        },
                },
            },
    };
}

}  // namespace velkor::registration
