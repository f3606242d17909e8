#pragma once

#include <optional>
#include <string>
#include <vector>

#include "charges/charge_item.hpp"
#include "db/database.hpp"
#include "shared/auth_user.hpp"
#include "shared/json_io.hpp"

namespace velkor::charges {

// The rules of the charge catalogue: empty code or name, an unknown type and a negative price
// are refused; codes are unique within the facility (409); every write is audited.
class ChargeService final {
  public:
    explicit ChargeService(db::Database& database) : m_database(database) {}

    std::vector<ChargeItem> list(const std::string& facility_id, std::optional<bool> is_active);
    ChargeItem create(const AuthUser& user, const Json& body);
    ChargeItem update(const AuthUser& user, const std::string& id, const Json& body);

  private:
    ChargeItem save(const AuthUser& user, const std::optional<std::string>& id, const Json& body);

    db::Database& m_database;
};

}  // namespace velkor::charges
