#pragma once

#include <string>

namespace velkor::auth {

// argon2id hashes with libsodium's interactive limits (fast enough for sign-in).
std::string hash_password(const std::string& password);
bool verify_password(const std::string& hash, const std::string& password);
// Spends the same work as a real check; used when the account does not exist so that a
// failed sign-in takes as long whatever the cause.
void verify_against_dummy(const std::string& password);

}  // namespace velkor::auth
