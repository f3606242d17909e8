// The floor of the start-up benchmark: the host's engine with the same flags, scheme, profile
// settings, window and table serving, showing an almost empty page (floor-page/) that sets the
// same first-screen mark as the client. What the host takes beyond this is the client's start.
#include <unistd.h>

#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <cstdlib>

#include "asset_scheme_handler.hpp"
#include "embedded_assets.hpp"
#include "engine_flags.hpp"
#include "main_window.hpp"
#include "request_resolver.hpp"
#include "security_policy.hpp"
#include "settings_store.hpp"

int main(int argc, char** argv) {
    using namespace velkor;
    ::setenv(kEngineFlagsVariable, kEngineFlags, 1);
    if (::geteuid() == 0) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
    registerAppScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    const AssetTable table(kEmbeddedAssets);
    const SecurityPolicy policy({});
    const RequestResolver resolver(table, policy, PolicyDelivery::Meta, {});

    const QString storage =
        QString::fromStdString((SettingsStore::defaultDirectory() / "webview").string());
    QWebEngineProfile profile(QStringLiteral("velkor-one"));
    profile.setPersistentStoragePath(storage);
    profile.setCachePath(storage + "/cache");
    AssetSchemeHandler handler(resolver, &profile);
    profile.installUrlSchemeHandler(kSchemeName, &handler);

    auto* page = new QWebEnginePage(&profile);
    MainWindow window(page);
    page->setParent(&window);
    page->load(QUrl(QString::fromLatin1(kStartUrl)));
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
