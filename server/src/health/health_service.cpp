#include "health/health_service.hpp"

#include "facilities/facility_repository.hpp"

namespace velkor::health {

HealthService::HealthService(db::Database& database)
    : m_database(database), m_status("facilities") {
    status();  // read at start, off the request path
}

HealthStatus HealthService::status() {
    return m_status.get(0, [this] {
        return HealthStatus{
            facilities::FacilityRepository(m_database.connection()).default_facility()};
    });
}

}  // namespace velkor::health
