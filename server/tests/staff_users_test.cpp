// Staff accounts edited by administrators, the audit log read side and the doctors' OPD fees.
#include "support/admin_calls.hpp"

namespace velkor::testing {
namespace {

// Drives the staff account, audit log and doctor fee endpoints over HTTP and checks the status
// codes, then reads the changes back through a login, the log or a list. The tests edit the seeded
// demo accounts in place and count on their starting state: the audit check below expects user-lab
// to begin as LAB_TECH. An edit can end the edited user's sessions, so the order of sign-ins and
// edits matters within a test.
class StaffUsersTest : public AdminApiTest {};

// Builds a complete edit body. The flag is a real bool here, so a case that needs a wrongly typed
// is_active has to write its JSON by hand.
Json edit_of(const std::string& name, const std::string& email, const std::string& role,
             bool active) {
    return {{"name", name}, {"email", email}, {"role", role}, {"is_active", active}};
}

TEST_F(StaffUsersTest, OnlyAdministratorsChangeAccountsOrReadTheLog) {
    const std::string nurse = token_for("nurse@velkor.demo");
    EXPECT_EQ(get("/api/v1/audit-log", nurse)->status, 403);
    EXPECT_EQ(patch("/api/v1/staff-users/user-lab",
                    edit_of("Deepa Joshi", "lab@velkor.demo", "ADMIN", true), nurse)
                  ->status,
              403);
    EXPECT_EQ(
        post("/api/v1/staff-users", {{"name", "X"}, {"email", "x@y.z"}, {"role", "ADMIN"}}, nurse)
            ->status,
        403);
    // A fee of 1 is within the accepted range, so the refusal comes from the nurse's role and not
    // from the value.
    EXPECT_EQ(patch("/opd/doctors/user-doctor/fee", {{"opd_fee", 1}}, nurse)->status, 403);
}

TEST_F(StaffUsersTest, EditIsValidatedAndAudited) {
    const std::string token = admin();
    // Each body has one thing wrong, so its status can be tied to that field. Malformed values
    // give 400; a well-formed address that already belongs to another account gives 409.
    const std::vector<std::pair<Json, int>> cases = {
        {edit_of("", "lab@velkor.demo", "LAB_TECH", true), 400},
        {edit_of("Deepa", "not-an-email", "LAB_TECH", true), 400},
        {edit_of("Deepa", "lab@velkor.demo", "JANITOR", true), 400},
        {{{"name", "Deepa"}, {"email", "lab@velkor.demo"}, {"role", "NURSE"}, {"is_active", "no"}},
         400},
        {edit_of("Deepa", "nurse@velkor.demo", "LAB_TECH", true), 409},  // e-mail of another
    };
    for (const auto& [body, status] : cases) {
        EXPECT_EQ(patch("/api/v1/staff-users/user-lab", body, token)->status, status) << body;
    }
    // The body is valid, which leaves the unknown id as the reason for the 404.
    EXPECT_EQ(patch("/api/v1/staff-users/no-such-user", edit_of("A", "a@b.c", "NURSE", true), token)
                  ->status,
              404);

    const auto ok = patch("/api/v1/staff-users/user-lab",
                          edit_of("Deepa J. Joshi", "lab@velkor.demo", "NURSE", true), token);
    ASSERT_EQ(ok->status, 200) << ok->body;
    EXPECT_EQ(body_of(ok)["data"]["role"], "NURSE");
    // Read straight after the edit, because another audited change in between would become the
    // newest entry.
    const Json entry = newest_audit(token);
    EXPECT_EQ(entry["action"], "staff_user.update");
    EXPECT_EQ(entry["entity_id"], "user-lab");
    // The old role also shows that the refused edits above stored nothing: one of them asked for
    // NURSE, and had it been kept, "from" would no longer be LAB_TECH.
    EXPECT_EQ(entry["details"]["role"], (Json{{"from", "LAB_TECH"}, {"to", "NURSE"}}));
    // The subject carries the name as it stands after the edit, with the added initial.
    EXPECT_EQ(entry["subject"], "Deepa J. Joshi <lab@velkor.demo>");
}

// An entry says whose account or which item it changed, not only what moved.
TEST_F(StaffUsersTest, AuditEntriesNameTheirSubject) {
    const std::string token = admin();
    struct Case {
        const char* what;
        httplib::Result result;
        const char* subject;
    };
    // A braced list is evaluated from left to right, so building this array sends the four
    // requests in the order written, and all of them are finished before the log is read.
    Case cases[] = {
        {"account switched off",
         patch("/api/v1/staff-users/user-lab",
               edit_of("Deepa Joshi", "lab@velkor.demo", "LAB_TECH", false), token),
         "Deepa Joshi <lab@velkor.demo>"},
        {"charge item",
         post("/api/v1/ipd-charge-catalog",
              {{"item_code", "DRS-01"}, {"item_name", "Dressing"}, {"default_price", 150}}, token),
         "Dressing (DRS-01)"},
        {"ward", post("/api/v1/wards", {{"name", "Ward Q"}, {"ward_type", "GENERAL"}}, token),
         "Ward Q"},
        {"drug", post("/api/v1/drug-catalog", {{"name", "Zyx"}, {"schedule", "OTC"}}, token),
         "Zyx"},
    };
    // Sent in this order, so the log lists them the other way round.
    const Json log = body_of(get("/api/v1/audit-log?_limit=4", token))["data"];
    // Stops the test here on a short log, since the loop below indexes all four entries.
    ASSERT_EQ(log.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        // A result without a response must not be dereferenced, so this check comes before the
        // status is read.
        ASSERT_TRUE(c.result) << c.what;
        ASSERT_LT(c.result->status, 300) << c.what << ": " << c.result->body;
        // Newest first means entry 3 - i: the account edit (i = 0) is at log[3] and the drug (i =
        // 3) at log[0].
        EXPECT_EQ(log[3 - i]["subject"], c.subject) << c.what;
    }
}

TEST_F(StaffUsersTest, TheLastActiveAdministratorStays) {
    const std::string token = admin();
    // The two ways to lose the last administrator: a change of role while active, and deactivation
    // with the role kept.
    for (const auto& body : {edit_of("Anita Desai", "admin@velkor.demo", "DOCTOR", true),
                             edit_of("Anita Desai", "admin@velkor.demo", "ADMIN", false)}) {
        EXPECT_EQ(patch("/api/v1/staff-users/user-admin", body, token)->status, 409) << body;
    }
    // With a second administrator the first may step down.
    ASSERT_EQ(patch("/api/v1/staff-users/user-lab",
                    edit_of("Deepa Joshi", "lab@velkor.demo", "ADMIN", true), token)
                  ->status,
              200);
    // The same kind of edit that gave 409 above now passes, because user-lab is an active ADMIN.
    EXPECT_EQ(patch("/api/v1/staff-users/user-admin",
                    edit_of("Anita Desai", "admin@velkor.demo", "DOCTOR", true), token)
                  ->status,
              200);
}

TEST_F(StaffUsersTest, RoleChangeAndDeactivationApplyOnTheNextRequest) {
    // A new role ends the sessions of the old one; the next sign-in carries it.
    const Json before = login("nurse@velkor.demo");
    // Shows that the token works beforehand, so the 401 after the edit can be put down to the role
    // change.
    ASSERT_EQ(get("/api/v1/departments", before["token"])->status, 200);
    ASSERT_EQ(patch("/api/v1/staff-users/user-nurse",
                    edit_of("Sunita Patil", "nurse@velkor.demo", "RECEPTIONIST", true), admin())
                  ->status,
              200);
    // 401 and not 403: the session itself has ended, rather than the new role lacking a
    // permission.
    EXPECT_EQ(get("/api/v1/departments", before["token"])->status, 401);
    const Json nurse = login("nurse@velkor.demo");
    EXPECT_EQ(body_of(get("/auth/verify", nurse["token"]))["user"]["role"], "RECEPTIONIST");
    ASSERT_EQ(patch("/api/v1/staff-users/user-nurse",
                    edit_of("Sunita Patil", "nurse@velkor.demo", "RECEPTIONIST", false), admin())
                  ->status,
              200);
    EXPECT_EQ(get("/api/v1/departments", nurse["token"])->status, 401);
    // Deactivation has to close every way back in: the access token, the refresh token and a new
    // login with the correct password.
    EXPECT_EQ(post("/auth/refresh", {{"refreshToken", nurse["refreshToken"]}})->status, 401);
    EXPECT_EQ(post("/auth/login", {{"username", "nurse@velkor.demo"},
                                   {"password", kDemoPassword},
                                   {"facilityId", kFacility}})
                  ->status,
              401);
}

TEST_F(StaffUsersTest, CreatedAccountSignsInAndThePasswordStaysOutOfTheLog) {
    const std::string token = admin();
    EXPECT_EQ(post("/api/v1/staff-users",
                   {{"name", "Short"},
                    {"email", "s@velkor.demo"},
                    {"role", "NURSE"},
                    {"password", "short"}},
                   token)
                  ->status,
              400);
    const auto created = post("/api/v1/staff-users",
                              {{"name", "Ravi Kumar"},
                               {"email", "ravi@velkor.demo"},
                               {"role", "NURSE"},
                               {"password", "a-long-secret-12"}},
                              token);
    ASSERT_EQ(created->status, 201) << created->body;
    // The caller chose this password, so the answer carries no generated one; the reset below
    // sends an empty body and gets one back.
    EXPECT_FALSE(body_of(created)["data"].contains("generated_password"));
    EXPECT_EQ(post("/auth/login", {{"username", "ravi@velkor.demo"},
                                   {"password", "a-long-secret-12"},
                                   {"facilityId", kFacility}})
                  ->status,
              200);
    // Differs from the existing address only in case, and still counts as a duplicate.
    EXPECT_EQ(post("/api/v1/staff-users",
                   {{"name", "Again"}, {"email", "RAVI@velkor.demo"}, {"role", "NURSE"}}, token)
                  ->status,
              409);

    const std::string id = body_of(created)["data"]["id"];
    const auto reset = post("/api/v1/staff-users/" + id + "/reset-password", Json::object(), token);
    ASSERT_EQ(reset->status, 200);
    const std::string generated = body_of(reset)["data"]["generated_password"];
    EXPECT_GE(generated.size(), 16u);
    EXPECT_EQ(
        post("/auth/login",
             {{"username", "ravi@velkor.demo"}, {"password", generated}, {"facilityId", kFacility}})
            ->status,
        200);
    // Searches the raw response text instead of chosen fields, so a password would be found
    // wherever an entry held it. It runs after both the creation and the reset.
    const auto log = get("/api/v1/audit-log", token)->body;
    EXPECT_EQ(log.find("a-long-secret-12"), std::string::npos);
    EXPECT_EQ(log.find(generated), std::string::npos);
}

TEST_F(StaffUsersTest, AuditLogSortAndLimitAreChecked) {
    const std::string token = admin();
    // Ascending order is refused although descending is accepted below; the limits cover zero, one
    // too large and one that is not a number.
    for (const std::string query :
         {"?_sort=created_at:asc", "?_sort=id;drop", "?_limit=0", "?_limit=501", "?_limit=ten"}) {
        EXPECT_EQ(get("/api/v1/audit-log" + query, token)->status, 400) << query;
    }
    // Three distinct fees with a limit of 2 test order and limit together: 300 and 200 come back,
    // and 100 is cut off.
    for (int fee : {100, 200, 300}) {
        ASSERT_EQ(patch("/opd/doctors/user-doctor/fee", {{"opd_fee", fee}}, token)->status, 200);
    }
    const Json body = body_of(get("/api/v1/audit-log?_sort=created_at:desc&_limit=2", token));
    ASSERT_EQ(body["data"].size(), 2u);
    EXPECT_EQ(body["data"][0]["details"]["to"], 300.0);
    EXPECT_EQ(body["data"][1]["details"]["to"], 200.0);
    EXPECT_EQ(body["data"][0]["user_id"], "user-admin");
}

TEST_F(StaffUsersTest, DoctorFeeIsAWholeRangeForADoctorOfTheFacility) {
    const std::string token = admin();
    // Tests both edges of the range: -1 and 100000 are refused, 0 and 99999 accepted. Numeric text
    // is accepted too. "650.50" must stay the last accepted case, because the read at the end
    // expects 650.5 to be stored.
    const std::vector<std::pair<Json, int>> cases = {
        {{{"opd_fee", -1}}, 400},       {{{"opd_fee", 100000}}, 400}, {{{"opd_fee", "abc"}}, 400},
        {Json::object(), 400},          {{{"opd_fee", 0}}, 200},      {{{"opd_fee", 99999}}, 200},
        {{{"opd_fee", "650.50"}}, 200},
    };
    for (const auto& [body, status] : cases) {
        EXPECT_EQ(patch("/opd/doctors/user-doctor/fee", body, token)->status, status) << body;
    }
    // The nurse exists and the fee is in range, so the 400 is for an account that is not a
    // doctor's.
    EXPECT_EQ(patch("/opd/doctors/user-nurse/fee", {{"opd_fee", 10}}, token)->status, 400);
    const Json doctors =
        body_of(get("/api/v1/staff-users?facility_id=velkor-demo&role=DOCTOR", token));
    for (const auto& d : doctors["data"]) {
        if (d["id"] == "user-doctor") {
            EXPECT_EQ(d["opd_fee"], 650.5);
        }
    }
}

}  // namespace
}  // namespace velkor::testing
