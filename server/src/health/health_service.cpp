#include "health/health_service.hpp"

#include "facilities/facility_repository.hpp"

namespace velkor::health {

HealthService::HealthService(AppContext& app) : m_app(app), m_status("facilities") {
    status();  // read at start, off the request path
}

HealthStatus HealthService::status() {
    return m_status.get(0, [this] {
        return HealthStatus{
            facilities::FacilityRepository(m_app.db.connection()).default_facility()};
    });
}

}  // namespace velkor::health
