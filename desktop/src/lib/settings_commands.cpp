/*
 * Exposes the settings store as commands. Each handler unpacks its arguments, makes one store call
 * and returns its value, or null when there is none. Changes made by settings_set and
 * settings_delete stay in memory until settings_save writes that file.
 */
#include "settings_commands.hpp"

namespace velkor {

void registerSettingsCommands(CommandRegistry& registry, SettingsStore& store) {
    const ArgSpec file{"file", ArgType::String};
    const ArgSpec key{"key", ArgType::String};
    // Store failures throw; the registry turns them into rejections naming the operation.
    registry.addSync("settings_load", {file}, [&store](const Json& a) -> CommandResult {
        store.load(a.at("file").get<std::string>());
        return Json(nullptr);
    });
    // A key that is absent yields null and not an error, so a caller cannot tell it from a stored
    // null.
    registry.addSync("settings_get", {file, key}, [&store](const Json& a) -> CommandResult {
        return store.get(a.at("file").get<std::string>(), a.at("key").get<std::string>());
    });
    // Any JSON type is accepted as the value and passed on unconverted.
    registry.addSync("settings_set", {file, key, {"value", ArgType::Any}},
                     [&store](const Json& a) -> CommandResult {
                         store.set(a.at("file").get<std::string>(), a.at("key").get<std::string>(),
                                   a.at("value"));
                         return Json(nullptr);
                     });
    registry.addSync("settings_save", {file}, [&store](const Json& a) -> CommandResult {
        store.save(a.at("file").get<std::string>());
        return Json(nullptr);
    });
    registry.addSync("settings_delete", {file, key}, [&store](const Json& a) -> CommandResult {
        store.remove(a.at("file").get<std::string>(), a.at("key").get<std::string>());
        return Json(nullptr);
    });
}

}  // namespace velkor
