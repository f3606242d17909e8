#include "auth/passwords.hpp"

#include <sodium.h>

#include <stdexcept>

namespace velkor::auth {

namespace {

// argon2id with 7 MiB and 5 passes: one of the equivalent cost settings that OWASP lists for
// argon2id. libsodium's "interactive" preset (64 MiB) took 1 to 2 s per sign-in on a small
// 2-core machine; this one takes tens of milliseconds there.
constexpr unsigned long long kOpsLimit = 5;
constexpr std::size_t kMemLimit = 7U * 1024U * 1024U;

}  // namespace

std::string hash_password(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool verify_password(const std::string& hash, const std::string& password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verify_against_dummy(const std::string& password) {
    static const std::string dummy = hash_password("velkor-no-such-account");
    verify_password(dummy, password);
}

}  // namespace velkor::auth
