/*
 * Keeps JSON settings documents in memory and writes them to one directory on request. All
 * operations go through document, which checks the file name, reads the file on first use and then
 * answers from m_files. Later changes made to the file on disk by others are therefore not seen.
 * Only save, which load also calls for a missing file, writes to disk.
 */
#include "settings_store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app_identity.hpp"

namespace velkor {
namespace fs = std::filesystem;
namespace {

void checkFileName(std::string_view file) {
    // The explicit length 3 keeps the NUL in the set of refused characters; a plain literal would
    // end before it. Names that merely contain "..", such as "a..b", are refused too.
    const bool plain = !file.empty() && file.size() <= 255 && file != "." && file != ".." &&
                       file.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
                       file.find("..") == std::string_view::npos;
    if (!plain) {
        throw std::runtime_error("invalid settings file name \"" + std::string(file) + "\"");
    }
}

// Reads errno, so it reports the most recent failing call.
std::runtime_error systemError(const std::string& what, const fs::path& path) {
    return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// Writes the whole text to a temporary file beside `target`, flushes it to disk and renames it
// over `target`, so a crash leaves either the old file or the new one.
void writeAtomically(const fs::path& target, const std::string& text) {
    // The temporary file sits in the target's folder because rename cannot replace a file across
    // file systems. mkstemp overwrites the X characters in place, so tmpl then holds the real
    // name.
    std::string tmpl =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        throw systemError("cannot create a temporary file for", target);
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmpl.c_str());
            throw systemError("cannot write", target);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the new name
    // pointing to incomplete content.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmpl.c_str());
        throw systemError("cannot write", target);
    }
    if (::rename(tmpl.c_str(), target.c_str()) != 0) {
        ::unlink(tmpl.c_str());
        throw systemError("cannot replace", target);
    }
}

}  // namespace

SettingsStore::SettingsStore(fs::path directory) : m_directory(std::move(directory)) {}

fs::path SettingsStore::defaultDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A relative or empty XDG_DATA_HOME is ignored. With HOME=/home/u the base is then
    // /home/u/.local/share, and with no HOME it is relative to the working directory.
    if (xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home != nullptr ? home : ".") / ".local" / "share";
    }
    return base / std::string(kAppIdentifier);
}

nlohmann::json& SettingsStore::document(std::string_view file) {
    // Checked before the name is joined to the directory, so each public operation is covered.
    checkFileName(file);
    if (const auto it = m_files.find(file); it != m_files.end()) {
        return it->second;
    }
    const fs::path path = m_directory / std::string(file);
    nlohmann::json doc = nlohmann::json::object();
    std::error_code ec;
    if (fs::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            throw systemError("cannot read", path);
        }
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, a syntax error gives a discarded value, which is reported below
        // with the file's path.
        doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            throw std::runtime_error("settings file " + path.string() +
                                     " is corrupt (not a JSON object); it was left unchanged");
        }
    } else if (ec) {
        throw std::runtime_error("cannot read " + path.string() + ": " + ec.message());
    }
    // Cached only after a successful parse: a corrupt file throws on every access, so save cannot
    // overwrite it.
    return m_files.emplace(std::string(file), std::move(doc)).first->second;
}

void SettingsStore::load(std::string_view file) {
    document(file);
    const fs::path path = m_directory / std::string(file);
    // Creates the file on first load, normally holding an empty object.
    if (!fs::exists(path)) {
        save(file);
    }
}

nlohmann::json SettingsStore::get(std::string_view file, std::string_view key) {
    const nlohmann::json& doc = document(file);
    const auto it = doc.find(key);
    return it == doc.end() ? nlohmann::json(nullptr) : *it;
}

void SettingsStore::set(std::string_view file, std::string_view key, nlohmann::json value) {
    // Adds the key or replaces its value, in memory only.
    document(file)[std::string(key)] = std::move(value);
}

void SettingsStore::remove(std::string_view file, std::string_view key) {
    // Erasing a key that is not there does nothing.
    document(file).erase(std::string(key));
}

void SettingsStore::save(std::string_view file) {
    const nlohmann::json& doc = document(file);
    std::error_code ec;
    // A directory that already exists is not an error.
    fs::create_directories(m_directory, ec);
    if (ec) {
        throw std::runtime_error("cannot create " + m_directory.string() + ": " + ec.message());
    }
    // The text is produced in full before any file is opened, so a failure to serialise leaves the
    // old file untouched.
    writeAtomically(m_directory / std::string(file), doc.dump(2) + "\n");
}

}  // namespace velkor
