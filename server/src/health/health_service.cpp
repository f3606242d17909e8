#include "health/health_service.hpp"

#include "facilities/facility_repository.hpp"

namespace velkor::health {

HealthStatus HealthService::status() {
    return {facilities::FacilityRepository(m_app.db.connection()).default_facility()};
}

}  // namespace velkor::health
