#pragma once

#include "app/app_context.hpp"
#include "quality/nabh_indicators.hpp"
#include "shared/auth_user.hpp"

namespace velkor::quality {

class QualityService final {
  public:
    explicit QualityService(AppContext& app) : m_app(app) {}

    // The signed-in user's facility's in-patient indicators for the last six months to today.
    Indicators nabh_ipd(const AuthUser& user);

  private:
    AppContext& m_app;
};

}  // namespace velkor::quality
