#pragma once

#include <optional>
#include <string>
#include <vector>

#include "charges/charge_item.hpp"
#include "db/database.hpp"

namespace velkor::charges {

// SQL of the charge catalogue, always within one facility.
class ChargeRepository final {
  public:
    explicit ChargeRepository(db::Connection& connection) : m_db(connection) {}

    // The facility's items by code, all or by activation.
    std::vector<ChargeItem> list(const std::string& facility_id, std::optional<bool> is_active);
    std::optional<ChargeItem> find(const std::string& facility_id, const std::string& id);
    // Whether another item of the facility (not `except_id`) has the code, in any case.
    bool code_taken(const std::string& facility_id, const std::string& code,
                    const std::string& except_id);
    void insert(const ChargeItem& item, const std::string& now);
    void update(const ChargeItem& item, const std::string& now);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::charges
