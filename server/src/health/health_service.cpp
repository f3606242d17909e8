#include "health/health_service.hpp"

#include <mutex>

#include "db/changes.hpp"
#include "facilities/facility_repository.hpp"

namespace velkor::health {

HealthService::HealthService(AppContext& app)
    : m_app(app), m_facility_changes(db::changes_of("facilities")) {
    status();  // read at start, off the request path
}

HealthStatus HealthService::status() {
    const std::uint64_t changes = m_facility_changes.load(std::memory_order_acquire);
    {
        std::shared_lock lock(m_mutex);
        if (m_read_at == changes) {
            return m_status;
        }
    }
    HealthStatus status{facilities::FacilityRepository(m_app.db.connection()).default_facility()};
    std::unique_lock lock(m_mutex);
    m_status = status;
    m_read_at = changes;
    return status;
}

}  // namespace velkor::health
