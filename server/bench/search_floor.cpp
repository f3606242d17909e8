// The floor of the registry search figures: the development server's search SQL run straight on
// SQLite, each statement prepared once, rows read column by column and nothing else (no HTTP,
// no JSON). One connection, one query after another, cycling through the same queries as the
// load test.
//
//   velkor_bench_search_floor <database> <facility id> <queries.lua> [seconds] [--by-query]
//
// Prints "searches/s  p50  p99" as wrk does; with --by-query, then each query's median, slowest
// first (which searches make the tail).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "patients/patient_fields.hpp"

namespace {

constexpr std::size_t kLimit = 15;

// Holds one read-only connection and the statements prepared on it, which are kept from one search
// to the next. That way a search pays for binding and stepping, and a given SQL text is compiled
// on its first use.
class Floor {
  public:
    explicit Floor(const std::string& file) {
        // Read-only mode also makes a missing file an error; SQLite would not create an empty
        // database in its place.
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + file);
        }
        // The id has to stay first, because search reads column 0 to tell patients apart.
        m_columns = "p.id, p.mrn";
        for (const auto field : velkor::patients::kPatientFields) {
            m_columns += ", p." + std::string(field);
        }
        m_columns += ", p.created_at, p.updated_at";
    }
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    ~Floor() {
        for (auto& [sql, stmt] : m_statements) {
            sqlite3_finalize(stmt);
        }
        sqlite3_close(m_db);
    }

    // The same lookups, in the same order, as the server's patient search.
    std::size_t search(const std::string& facility, const std::string& query) {
        // The first word drives the column lookups below, and the later words narrow each of them
        // by full name. A query without words returns 0 and runs no SQL.
        std::vector<std::string> terms;
        std::istringstream in(velkor::patients::search_form(query));
        for (std::string word; in >> word;) {
            terms.push_back(word);
        }
        if (terms.empty()) {
            return 0;
        }
        const std::string& first = terms.front();
        std::string further;
        std::vector<std::string> furtherParams;
        for (std::size_t i = 1; i < terms.size(); ++i) {
            // The space put before both the name and the term ties the match to the start of a
            // word: in "ravi kumar" the term "kum" is found, "mar" is not.
            further += " AND instr(' ' || p.full_name_lc, ?) > 0";
            furtherParams.push_back(" " + terms[i]);
        }
        // Each lookup column comes with its sort order; ending on rowid gives equal names a fixed
        // order.
        static const std::pair<const char*, const char*> kPrefix[] = {
            {"first_name_lc", "p.first_name_lc, p.full_name_lc, p.rowid"},
            {"last_name_lc", "p.last_name_lc, p.full_name_lc, p.rowid"},
            {"mrn_lc", "p.mrn_lc, p.rowid"},
            {"phone", "p.phone, p.rowid"}};
        // Shared by all lookups, so a patient found by both first name and phone counts once
        // towards the limit.
        std::set<std::string> seen;
        std::size_t bytes = 0;
        // Runs one lookup and adds its rows to seen and bytes. Parameters are bound in the order
        // of the SQL text: facility, the lookup's own values, the further terms, the limit.
        // bindLookup returns the next free index so that the rest can follow on.
        auto run = [&](const std::string& condition, const char* order, auto bindLookup) {
            sqlite3_stmt* stmt =
                prepared("SELECT " + m_columns + " FROM patients p WHERE p.facility_id = ? AND " +
                         condition + further + " ORDER BY " + order + " LIMIT ?");
            int index = 1;
            // SQLITE_STATIC means SQLite keeps the pointer and makes no copy. The bound strings
            // must therefore stay alive and unchanged until the rows have been read.
            sqlite3_bind_text(stmt, index++, facility.c_str(), -1, SQLITE_STATIC);
            index = bindLookup(stmt, index);
            for (const auto& p : furtherParams) {
                sqlite3_bind_text(stmt, index++, p.c_str(), -1, SQLITE_STATIC);
            }
            sqlite3_bind_int(stmt, index, static_cast<int>(kLimit));
            // The count is tested before stepping, so no further row is fetched once 15 patients
            // are known.
            while (seen.size() < kLimit && sqlite3_step(stmt) == SQLITE_ROW) {
                seen.emplace(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    // Asking for the text first makes the byte count below refer to its UTF-8
                    // form; a NULL column adds 0.
                    sqlite3_column_text(stmt, c);
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                }
            }
            // Makes the cached statement ready for new values and ends its read, even when the
            // loop stopped before the last row.
            sqlite3_reset(stmt);
        };
        // The byte 0xFF does not occur in UTF-8, so in bytewise order the range from "ra" up to
        // "ra\xFF" holds each text starting with "ra", such as "ravi", and leaves out "rb".
        const std::string end = first + "\xFF";
        for (const auto& [column, order] : kPrefix) {
            if (seen.size() >= kLimit) break;
            run(std::string("p.") + column + " >= ? AND p." + column + " < ?", order,
                [&](sqlite3_stmt* stmt, int index) {
                    sqlite3_bind_text(stmt, index++, first.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(stmt, index++, end.c_str(), -1, SQLITE_STATIC);
                    return index;
                });
        }
        // At most 12 digits always fit the 64-bit value that stoll returns. The comparison is by
        // number, so "0042" finds 42.
        if (seen.size() < kLimit && first.size() <= 12 &&
            std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            run("p.mrn_number = ?", "p.rowid", [&](sqlite3_stmt* stmt, int index) {
                sqlite3_bind_int64(stmt, index++, std::stoll(first));
                return index;
            });
        }
        return bytes;
    }

  private:
    sqlite3_stmt* prepared(const std::string& sql) {
        // The SQL text is the key. It changes with the lookup and the number of further terms but
        // not with the values searched for, so few statements are prepared.
        auto [it, added] = m_statements.try_emplace(sql, nullptr);
        if (added && sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                                        &it->second, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
        return it->second;
    }

    sqlite3* m_db = nullptr;
    std::string m_columns;
    std::map<std::string, sqlite3_stmt*> m_statements;
};

// The quoted queries of the wrk script, '+' read as a space as the server reads it.
std::vector<std::string> queriesOf(const std::string& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    // Takes the text from "local queries" to the first closing brace, so a query must not contain
    // one. If the marker is absent, substr throws std::out_of_range.
    const auto start = script.find("local queries");
    const auto stop = script.find('}', start);
    std::vector<std::string> queries;
    static const std::regex kQuoted("\"([^\"]*)\"");
    const std::string list = script.substr(start, stop - start);
    for (auto it = std::sregex_iterator(list.begin(), list.end(), kQuoted);
         it != std::sregex_iterator(); ++it) {
        std::string q = (*it)[1].str();
        std::replace(q.begin(), q.end(), '+', ' ');
        queries.push_back(q);
    }
    return queries;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <database> <facility id> <queries.lua> [seconds]\n",
                     argv[0]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto queries = queriesOf(argv[3]);
    if (queries.empty()) {
        std::fprintf(stderr, "no queries in %s\n", argv[3]);
        return 2;
    }
    const double seconds = argc > 4 ? std::stod(argv[4]) : 10.0;
    Floor floor(argv[1]);
    // Looked for in the fifth position alone, so the seconds must be given before it.
    const bool by_query = argc > 5 && std::string(argv[5]) == "--by-query";
    std::vector<double> latencies;
    std::map<std::string, std::vector<double>> per_query;
    std::size_t bytes = 0;
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration<double>(seconds);
    for (std::size_t i = 0; Clock::now() < until; ++i) {
        const auto before = Clock::now();
        const std::string& query = queries[i % queries.size()];
        bytes += floor.search(argv[2], query);
        latencies.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        // Recorded after the latency is taken, so it does not lengthen the single timings, though
        // it does count in the elapsed time behind searches/s.
        if (by_query) {
            per_query[query].push_back(latencies.back());
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        // The position is rounded down: of 1000 sorted latencies, p99 is the one at index 989
        // (0.99 * 999 = 989.01).
        return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
    };
    std::printf("%.0f searches/s  p50 %.0fus  p99 %.0fus  (%zu row bytes)\n",
                static_cast<double>(latencies.size()) / elapsed, at(0.5), at(0.99), bytes);
    std::vector<std::pair<double, std::string>> medians;
    for (auto& [query, times] : per_query) {
        std::sort(times.begin(), times.end());
        medians.emplace_back(times[times.size() / 2], query);
    }
    // Sorting through reverse iterators puts the largest median first. The list is empty without
    // --by-query.
    std::sort(medians.rbegin(), medians.rend());
    for (const auto& [median, query] : medians) {
        std::printf("  %-14s p50 %.0fus\n", query.c_str(), median);
    }
    return 0;
}
