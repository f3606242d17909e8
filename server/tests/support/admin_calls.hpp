#pragma once

#include "support/test_server.hpp"

namespace velkor::testing {

// PATCH and DELETE for the administration tests, beside the fixture's GET, POST and PUT.
class AdminApiTest : public ApiTest {
  protected:
    httplib::Result patch(const std::string& path, const Json& body,
                          const std::string& token) const {
        return client().Patch(path, bearer(token), body.dump(), "application/json");
    }
    httplib::Result del(const std::string& path, const std::string& token) const {
        return client().Delete(path, bearer(token));
    }
    std::string admin() { return token_for("admin@velkor.demo"); }
    // The newest audit entry as the audit endpoint gives it.
    Json newest_audit(const std::string& token) const {
        const Json body = body_of(get("/api/v1/audit-log?_limit=1", token));
        return body["data"].empty() ? Json() : body["data"][0];
    }
};

}  // namespace velkor::testing
