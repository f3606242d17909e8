#pragma once

#include "commands.hpp"
#include "settings_store.hpp"

namespace velkor {

// settings_load, settings_get, settings_set, settings_save and settings_delete over `store`,
// which must outlive the registry.
void registerSettingsCommands(CommandRegistry& registry, SettingsStore& store);

}  // namespace velkor
