#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <shared_mutex>

#include "app/app_context.hpp"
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
    explicit HealthService(AppContext& app);
    HealthStatus status();

  private:
    AppContext& m_app;
    const std::atomic<std::uint64_t>& m_facility_changes;
    std::shared_mutex m_mutex;
    HealthStatus m_status;
    std::optional<std::uint64_t> m_read_at;  // the facilities' counter when m_status was read
};

}  // namespace velkor::health
