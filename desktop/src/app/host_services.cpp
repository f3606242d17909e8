/*
 * Fills the command registry with operations that need Qt or the desktop: ending and restarting
 * the process, opening links, notifications, updates and window actions. A handler gets its
 * arguments as JSON and answers either by returning a result (addSync) or through a reply callback
 * (add). The restart command and the update commands share one updater: once its installer has
 * started, a restart only ends this process.
 */
#include "host_services.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QUrl>
#include <QVariantMap>

#include "app_identity.hpp"
#include "detached_process.hpp"
#include "main_window.hpp"
#include "updater_service.hpp"

namespace velkor {
namespace {

// The conversion throws when the value is not a string, so callers pass arguments declared as
// strings or test is_string() first.
QString qstr(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

}  // namespace

void registerProcessCommands(CommandRegistry& registry, const UpdaterService& updater) {
    // Sends no reply: exit() asks the event loop to stop, and the page goes with the process.
    registry.add(
        "exit", {{"code", ArgType::Integer}}, RunOn::Caller,
        [](const Json& a, const Reply&) { QCoreApplication::exit(a.at("code").get<int>()); });
    registry.add("restart", {}, RunOn::Caller, [&updater](const Json&, const Reply& reply) {
        // After an update the installer starts the new version itself. Otherwise a small
        // shell waits for this process to end (it holds the web storage) and then starts the
        // same executable with the same arguments.
        if (!updater.installerStarted()) {
            // In `sh -c script name pid exe args`, "velkor-restart" becomes $0 and the process id
            // $1; after `shift`, "$@" is the executable and its arguments. For process 4242 the
            // loop repeats `kill -0 4242` every 0.1 s until it fails, then exec replaces the shell
            // with the program.
            QStringList args{
                "-c", R"(while kill -0 "$1" 2>/dev/null; do sleep 0.1; done; shift; exec "$@")",
                "velkor-restart", QString::number(QCoreApplication::applicationPid()),
                QCoreApplication::applicationFilePath()};
            // Entry 0 is the program name, already covered by applicationFilePath() above.
            args += QCoreApplication::arguments().mid(1);
            if (!startDetachedClean("/bin/sh", args)) {
                // On failure this process keeps running, so the page is still there to receive the
                // error.
                reply(CommandError{"restart: the application could not be started again"});
                return;
            }
        }
        QCoreApplication::exit(0);
    });
    registry.addSync("app_version", {},
                     [](const Json&) -> CommandResult { return Json(std::string(appVersion())); });
}

void registerExternalLinkCommand(CommandRegistry& registry) {
    registry.addSync(
        "open_external", {{"url", ArgType::String}}, [](const Json& a) -> CommandResult {
            const QUrl url(qstr(a.at("url")), QUrl::StrictMode);
            const QString scheme = url.scheme();
            // The list is closed: a file: address, for instance, never reaches the desktop's
            // opener. QUrl lower-cases the scheme while parsing, so "HTTPS:" matches as well.
            if (!url.isValid() ||
                (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "tel")) {
                return CommandError{
                    "open_external: only http, https, mailto and tel addresses open outside"};
            }
            if (!QDesktopServices::openUrl(url)) {
                return CommandError{"open_external: no program opens " + scheme.toStdString() +
                                    " addresses"};
            }
            return Json(nullptr);
        });
}

bool showDesktopNotification(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify");
    // D-Bus derives the call's signature from the C++ types, so order and type both matter: 0U is
    // the unsigned id of a notification to replace (none here), and the final -1 leaves the
    // display time to the service.
    message << QString::fromUtf8(kProductName.data(), static_cast<int>(kProductName.size())) << 0U
            << QString() << title << body << QStringList() << QVariantMap() << -1;
    // send() queues the message without waiting for an answer, so true means handed over, not
    // shown.
    return bus.send(message);
}

void registerNotificationCommand(CommandRegistry& registry) {
    registry.addSync("notify", {{"title", ArgType::String}}, [](const Json& a) -> CommandResult {
        // Tested separately so that the caller can tell a missing session bus from a message that
        // could not be sent.
        if (!QDBusConnection::sessionBus().isConnected()) {
            return CommandError{"notify: desktop notifications are not available"};
        }
        // The body is not among the declared arguments, so it may be missing or of another type;
        // either way the notification gets an empty text.
        const QString body =
            a.contains("body") && a.at("body").is_string() ? qstr(a.at("body")) : QString();
        if (!showDesktopNotification(qstr(a.at("title")), body)) {
            return CommandError{"notify: the notification could not be sent"};
        }
        return Json(nullptr);
    });
}

void registerUpdateCommands(CommandRegistry& registry, UpdaterService& updater) {
    registry.add("update_check", {}, RunOn::Caller,
                 [&updater](const Json&, const Reply& reply) { updater.check(reply); });
    registry.add(
        "update_download_and_install", {}, RunOn::Caller,
        [&updater](const Json&, const Reply& reply) { updater.downloadAndInstall(reply); });
}

void registerWindowCommands(CommandRegistry& registry, MainWindow& window) {
    const auto windowOp = [&registry](const char* name, std::function<void()> action) {
        // The handler owns its action, so it stays usable after this function and windowOp are
        // gone. The action itself refers to the window, which has to remain alive.
        registry.addSync(name, {}, [action = std::move(action)](const Json&) -> CommandResult {
            action();
            return Json(nullptr);
        });
    };
    windowOp("window_minimize", [&window] { window.showMinimized(); });
    windowOp("window_toggle_maximize", [&window] { window.toggleMaximize(); });
    windowOp("window_close", [&window] { window.close(); });
    windowOp("window_start_drag", [&window] { window.startDrag(); });
}

}  // namespace velkor
