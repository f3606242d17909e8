#pragma once

#include <string>

namespace velkor::ids {

// A random version-4 UUID: the opaque identifier of every record the server creates.
std::string new_id();
// Ids taken from paths and bodies: 1 to 64 letters, digits, '-' or '_'.
bool is_valid_id(const std::string& id);

}  // namespace velkor::ids
