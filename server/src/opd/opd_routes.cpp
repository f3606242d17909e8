/*
 * Maps the HTTP requests for OPD visits onto VisitService and adds visits as a source of patient
 * timelines. A handler turns the body, query or path into arguments, the service does the checks
 * and reads or writes, and the handler sends the result as JSON. Bad input leaves as a thrown
 * exception instead of a response built here. The service keeps references to the database and the
 * event bus, so both must outlive the returned module.
 */
#include "opd/opd_routes.hpp"

#include <memory>
#include <set>

#include "opd/visit_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"
#include "shared/pagination.hpp"

namespace velkor::opd {

namespace {

// Status is matched exactly, so `WAITING` passes and `waiting` is refused. The word `today` stays
// in the filter as it is; VisitService::list turns it into a date.
VisitFilter read_filter(const httplib::Request& req) {
    static const std::set<std::string> kStatuses{"WAITING", "IN_PROGRESS", "COMPLETED",
                                                 "CANCELLED"};
    const Page page = parse_page(req, 100, 500);
    // Filled by position, so the order must follow the declaration of VisitFilter. The first four
    // fields share one type: swapping two would still compile and filter on the wrong column.
    VisitFilter filter{query_param(req, "patient_id"),
                       query_param(req, "department_id"),
                       query_param(req, "status"),
                       query_param(req, "date"),
                       page.limit,
                       page.offset};
    if (filter.status && !kStatuses.contains(*filter.status)) {
        throw BadRequest("Unknown visit status");
    }
    // `today` is the facility's calendar day, whatever the workstation's clock says.
    if (filter.date && *filter.date != "today" && !clock::is_valid_date(*filter.date)) {
        throw BadRequest("date must be YYYY-MM-DD or today");
    }
    return filter;
}

}  // namespace

Module make_opd_module(db::Database& database, EventBus& events,
                       std::vector<TimelineSource>& timeline) {
    // Captures nothing and builds a repository on the connection it is handed, so it stays usable
    // after this function returns and does not depend on the service below.
    timeline.emplace_back([](db::Connection& connection, const std::string& facility_id,
                             const std::string& patient_id) {
        return VisitRepository(connection).timeline_events(facility_id, patient_id);
    });

    // Each handler captures a copy of this pointer, which keeps the one service alive for as long
    // as the routes exist.
    auto service = std::make_shared<VisitService>(database, events);
    return Module{
        .name = "opd",
        // `/opd` alone is a page of the client; only paths below it are the server's.
        .prefixes = {{.segment = "opd", .page_route = true}},
        .routes =
            {
                {
                    .method = Method::Post,
                    .path = "/opd/visits",
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            const auto created = service->create(user, parse_object_body(req));
                            send_json(res, 201,
                                      {{"tokenNumber", created.token_number},
                                       {"visitId", created.visit.at("id")},
                                       {"data", created.visit}});
                        },
                },
                {
                    .method = Method::Get,
                    .path = "/opd/visits",
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            // Runs before the filter is read. The list itself is taken from
                            // `user.facility_id`, whatever the query says.
                            scoped_facility(req, user);
                            send_json(res, 200, service->list(user, read_filter(req)));
                        },
                },
                {
                    .method = Method::Get,
                    .path = R"(/opd/visits/([A-Za-z0-9_-]+))",
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            // `matches[1]` is the id captured by the path's group; `matches[0]`
                            // would be the whole path.
                            send_json(res, 200, {{"visit", service->get(user, req.matches[1])}});
                        },
                },
            },
    };
}

}  // namespace velkor::opd
