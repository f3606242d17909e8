#pragma once

#include <string>

namespace velkor::auth {

// argon2id password hashes (libsodium's crypt-style strings with salt and parameters).
std::string hash_password(const std::string& password);
bool verify_password(const std::string& hash, const std::string& password);
// Spends the same work as a real check; used when the account does not exist so that a
// failed sign-in takes as long whatever the cause.
void verify_against_dummy(const std::string& password);

}  // namespace velkor::auth
