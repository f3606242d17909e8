/*
 * Turns URLs into plain origins and targets that can be compared by value, and reads the
 * configured server through the same originOf, so both sides of a comparison are normalised alike.
 */
#include "address.hpp"

#include <stdexcept>

#include "settings_store.hpp"

namespace velkor {

Origin originOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    int port = url.port();
    if (port < 0 && scheme == "http") {
        port = 80;
    } else if (port < 0 && scheme == "https") {
        port = 443;
    }
    return {scheme.toStdString(), url.host().toLower().toStdString(), port};
}

Target targetOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == "blob") {
        // blob:<origin>/<id>: the blob belongs to the origin that made it.
        return {"blob", "", originOf(QUrl(url.path()))};
    }
    // These carry no server origin, so it stays empty.
    if (scheme == "about" || scheme == "javascript" || scheme == "data" || scheme == "file") {
        return {scheme.toStdString(), url.path().toStdString(), {}};
    }
    return {scheme.toStdString(), url.path().toStdString(), originOf(url)};
}

std::optional<Origin> configuredServer(SettingsStore& settings) {
    try {
        const auto value = settings.get("velkor-config.json", "serverUrl");
        if (!value.is_string()) {
            return std::nullopt;
        }
        const QUrl url(QString::fromStdString(value.get<std::string>()), QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") ||
            url.host().isEmpty()) {
            return std::nullopt;
        }
        return originOf(url);
    } catch (const std::exception&) {
        return std::nullopt;  // an unreadable settings file: no server, so no server windows
    }
}

}  // namespace velkor
