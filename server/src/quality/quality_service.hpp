#pragma once

#include "db/database.hpp"
#include "quality/nabh_indicators.hpp"
#include "shared/auth_user.hpp"

namespace velkor::quality {

class QualityService final {
  public:
    explicit QualityService(db::Database& database) : m_database(database) {}

    // The signed-in user's facility's in-patient indicators for the last six months to today.
    Indicators nabh_ipd(const AuthUser& user);

  private:
    db::Database& m_database;
};

}  // namespace velkor::quality
