/*
 * Serves the bed map as JSON and its change events as a stream, both for the signed-in user's own
 * facility. A watcher loads the map from the first route and learns from the second when to load
 * it again.
 */
#include "bed_map/bed_map_routes.hpp"

#include "bed_map/bed_map.hpp"
#include "shared/json_io.hpp"

namespace velkor::bed_map {

Module make_bed_map_module(db::Database& database, EventBus& events) {
    Module module{.name = "bed_map", .prefixes = {{"zuruvav"}}, .routes = {}};
    // The handlers keep references to the database and the event bus, so both must outlive the
    // module.
    module.routes = {
        {.method = Method::Get,
         .path = "/zuruvav/bed-map",
         .access = Access::Bearer,
         .roles = kInpatientStaff,
         .handler =
             [&database](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                 // Starts as an array so that a facility without wards answers an empty list, not
                 // null.
                 Json wards = Json::array();
                 for (const auto& ward :
                      BedMapRepository(database.connection()).wards(user.facility_id)) {
                     wards.push_back(ward);
                 }
                 send_json(res, 200, {{"wards", wards}});
             }},
        {.method = Method::Get,
         .path = "/zuruvav/bed-map/sse",
         .access = Access::StreamToken,
         .roles = kInpatientStaff,

         .handler = [&events](const httplib::Request&, httplib::Response& res,
                              const AuthUser& user) { events.stream(res, user, kTopic); }},
    };
    return module;
}

}  // namespace velkor::bed_map
