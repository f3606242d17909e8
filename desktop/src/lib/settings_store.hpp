#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velkor {

// Named JSON settings files (each a JSON object) in the per-user data folder. Files are read on
// first use and kept in memory; save writes a file atomically. Failures throw
// std::runtime_error with a text for the caller; a corrupt file is reported, never overwritten.
class SettingsStore final {
  public:
    explicit SettingsStore(std::filesystem::path directory);

    // $XDG_DATA_HOME/<application id>, else ~/.local/share/<application id>.
    static std::filesystem::path defaultDirectory();

    void load(std::string_view file);
    [[nodiscard]] nlohmann::json get(std::string_view file, std::string_view key);
    void set(std::string_view file, std::string_view key, nlohmann::json value);
    void remove(std::string_view file, std::string_view key);
    void save(std::string_view file);

    [[nodiscard]] const std::filesystem::path& directory() const { return m_directory; }

  private:
    nlohmann::json& document(std::string_view file);

    std::filesystem::path m_directory;
    std::map<std::string, nlohmann::json, std::less<>> m_files;
};

}  // namespace velkor
