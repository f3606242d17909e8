#pragma once

#include <optional>

#include "app/app_context.hpp"
#include "facilities/facility.hpp"

namespace velkor::health {

struct HealthStatus {
    std::optional<facilities::Facility> facility;  // none before any facility exists
};

// What the server setup screen checks: the server answers, and which facility it serves.
class HealthService final {
  public:
    explicit HealthService(AppContext& app) : m_app(app) {}
    HealthStatus status();

  private:
    AppContext& m_app;
};

}  // namespace velkor::health
