#pragma once

#include <optional>

#include "db/database.hpp"
#include "db/table_cache.hpp"
#include "facilities/facility.hpp"

namespace velkor::health {

struct HealthStatus {
    std::optional<facilities::Facility> facility;  // none before any facility exists
};

// What the server setup screen checks: the server answers, and which facility it serves. The
// facility is kept in memory and read again only after a facility changed, so a health check
// costs no database work.
class HealthService final {
  public:
    explicit HealthService(db::Database& database);
    HealthStatus status();

  private:
    db::Database& m_database;
    db::TableCache<int, HealthStatus> m_status;  // one entry
};

}  // namespace velkor::health
