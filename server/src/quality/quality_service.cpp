/*
 * Gathers the facts for one facility and hands them to compute. The facility's UTC offset fixes
 * both today's date and the day boundaries used in the queries, so they agree.
 */
#include "quality/quality_service.hpp"

#include "facilities/facility_repository.hpp"
#include "quality/quality_repository.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"

namespace velkor::quality {

Indicators QualityService::nabh_ipd(const AuthUser& user) {
    auto& connection = m_database.connection();
    const auto facility = facilities::FacilityRepository(connection).find(user.facility_id);
    // A facility that is not found falls back to UTC.
    const int offset_minutes = facility ? facility->utc_offset_minutes : 0;
    const std::string offset = local_time_modifier(offset_minutes);
    const std::string today = clock::local_date(std::chrono::system_clock::now(), offset_minutes);
    QualityRepository repository(connection);
    // One read transaction, so beds, stays and cases are one consistent picture.
    db::Transaction tx(connection);
    const auto beds = repository.in_patient_beds(user.facility_id);
    // Stays reach back further than cases, because a discharge just before the window can make an
    // admission inside it a readmission.
    const auto stays = repository.stays(user.facility_id, offset, lookback_start(today), today);
    const auto cases =
        repository.theatre_cases(user.facility_id, offset, window_start(today), today);
    tx.commit();
    return compute(today, beds, stays, cases);
}

}  // namespace velkor::quality
