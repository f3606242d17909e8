#pragma once

#include <string>

#include "app/app_context.hpp"
#include "opd/visit_repository.hpp"
#include "shared/auth_user.hpp"

namespace velkor::opd {

struct CreatedVisit {
    db::Json visit;
    std::int64_t token_number;
};

// Starting visits (patient, department and doctor checked in the user's facility; the token
// numbered per department and facility day) and reading them.
class VisitService final {
  public:
    explicit VisitService(AppContext& app) : m_app(app) {}

    CreatedVisit create(const AuthUser& user, const db::Json& body);
    db::Json get(const AuthUser& user, const std::string& id);
    db::Json list(const AuthUser& user, const VisitFilter& filter);

    static std::string queue_topic(const std::string& department_id) {
        return "opd.queue." + department_id;
    }

  private:
    AppContext& m_app;
};

}  // namespace velkor::opd
