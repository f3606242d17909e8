#include "application.hpp"

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "address.hpp"
#include "allocator_tuning.hpp"
#include "app_identity.hpp"
#include "app_page.hpp"
#include "asset_prefetch.hpp"
#include "asset_scheme_handler.hpp"
#include "build_query.hpp"
#include "display_window.hpp"
#include "downloads.hpp"
#include "embedded_assets.hpp"
#include "engine_flags.hpp"
#include "host_services.hpp"
#include "main_window.hpp"
#include "page_bridge.hpp"
#include "print/document_printer.hpp"
#include "print/printer_commands.hpp"
#include "print_commands.hpp"
#include "print_flow.hpp"
#include "settings_commands.hpp"
#include "speech_service.hpp"
#include "start_options.hpp"
#include "update/updater_config.hpp"
#include "updater_service.hpp"
#include "window_keeper.hpp"
#include "window_opener.hpp"

namespace velkor {
namespace {

constexpr std::size_t kContextStackSize = 8U << 20U;
// Windows the page may have open beside the main window.
constexpr std::size_t kMaxOpenWindows = 8;
constexpr int kHeapReleaseDelayMs = 2000;

struct InjectedScript final {
    QString name;
    QString source;
};

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("missing resource " + path.toStdString());
    }
    return QString::fromUtf8(file.readAll());
}

// Everything the page is served with; built once before the window exists.
struct AppContext final {
    std::vector<InjectedScript> scripts;
    AssetTable table{kEmbeddedAssets};
    std::unique_ptr<SecurityPolicy> policy;
    std::unique_ptr<RequestResolver> resolver;
};

std::unique_ptr<AppContext> buildContext(AssetPrefetch& prefetch) {
    auto context = std::make_unique<AppContext>();
    // The bridge carries its own copy of the web channel client, private to its closure.
    context->scripts = {
        {"velkor-bridge", "(function () {\n" + readResource(":/qtwebchannel/qwebchannel.js") +
                              "\n" + readResource(":/velkor/scripts/bridge.js") + "\n})();\n"},
        {"velkor-external-links", readResource(":/velkor/scripts/external_links.js")},
        {"velkor-notifications", readResource(":/velkor/scripts/notifications.js")},
        {"velkor-drag-regions", readResource(":/velkor/scripts/drag_regions.js")},
        {"velkor-windows", readResource(":/velkor/scripts/windows.js")},
    };
    std::vector<std::string> sources;
    for (const auto& script : context->scripts) {
        sources.push_back(script.source.toStdString());
    }
    context->policy = std::make_unique<SecurityPolicy>(sources);
    context->resolver = std::make_unique<RequestResolver>(
        context->table, *context->policy, PolicyDelivery::Meta,
        [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        },
        &prefetch);
    return context;
}

// The context is built on its own thread with a large stack; start-up waits for it.
std::unique_ptr<AppContext> buildContextOnThread(AssetPrefetch& prefetch, std::string& error) {
    std::unique_ptr<AppContext> context;
    QThread* thread = QThread::create([&] {
        try {
            context = buildContext(prefetch);
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    thread->setStackSize(kContextStackSize);
    thread->start();
    thread->wait();
    delete thread;
    return context;
}

// Into the main page only: windows the page opens get neither the bridge nor the helpers.
void injectScripts(QWebEnginePage& page, const std::vector<InjectedScript>& scripts) {
    for (const auto& s : scripts) {
        QWebEngineScript script;
        script.setName(s.name);
        script.setSourceCode(s.source);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        page.scripts().insert(script);
    }
}

}  // namespace

int runApplication(int argc, char** argv) {
    if (const auto answered = answerBuildQuery(argc, argv)) {
        return *answered;
    }
    // 1. The engine's extra command-line arguments, replacing whatever the environment held.
    if (::setenv(kEngineFlagsVariable, kEngineFlags, 1) != 0) {
        std::fprintf(stderr, "failed to set environment variable `%s` to `%s`\n",
                     kEngineFlagsVariable, kEngineFlags);
        return 1;
    }
    // Chromium's sandbox cannot run as root; only then is it switched off.
    if (::geteuid() == 0) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
    // Print lines to a closed pipe must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    tuneAllocatorForAssetServing();
    // The start page and the files it names are decoded meanwhile; the engine asks for them first.
    AssetPrefetch prefetch(AssetTable{kEmbeddedAssets}, "/index.html");

    registerAppScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(
        QString::fromUtf8(kProductName.data(), static_cast<int>(kProductName.size())));
    QApplication::setApplicationVersion(
        QString::fromUtf8(appVersion().data(), static_cast<int>(appVersion().size())));
    QApplication::setDesktopFileName(
        QString::fromUtf8(kAppIdentifier.data(), static_cast<int>(kAppIdentifier.size())));
    QIcon icon;
    for (const char* file : {"32x32.png", "128x128.png", "128x128@2x.png"}) {
        icon.addFile(QStringLiteral(":/velkor/icons/") + QLatin1String(file));
    }
    QApplication::setWindowIcon(icon);

    // 2-3. Host services in order (process control, external links, notifications, settings
    // store, updater), then the print commands.
    CommandRegistry registry(
        [](std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); });
    SettingsStore settings(SettingsStore::defaultDirectory());
    UpdaterService updater(updaterConfig(), settings.directory());
    registerProcessCommands(registry, updater);
    registerExternalLinkCommand(registry);
    registerNotificationCommand(registry);
    registerSettingsCommands(registry, settings);
    registerUpdateCommands(registry, updater);
    QtDocumentPrinter printer(settings);
    registerPrintCommands(registry, STDOUT_FILENO, &printer);
    registerPrinterCommands(registry, printer);
    SpeechService speech;
    registerSpeechCommands(registry, speech);
    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments()) {
        args.push_back(arg.toStdString());
    }
    const auto stored = [&settings](const char* key) {
        try {
            return settings.get(kStartOptionsFile, key);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "start options: %s\n", e.what());
            return Json(nullptr);  // an unreadable settings file: the ordinary window
        }
    };
    const StartOptions start =
        startOptions(args, stored(kStartOnDisplayKey), stored(kDisplayScreenKey));

    // 4. The application context.
    std::string contextError;
    const auto context = buildContextOnThread(prefetch, contextError);
    if (!context) {
        std::fprintf(stderr, "failed to build the application context: %s\n", contextError.c_str());
        return 1;
    }

    // 5. The window and the event loop.
    const QString storage = QString::fromStdString((settings.directory() / "webview").string());
    QWebEngineProfile profile(QStringLiteral("velkor-one"));
    profile.setPersistentStoragePath(storage);
    profile.setCachePath(storage + "/cache");
    AssetSchemeHandler schemeHandler(*context->resolver, &profile);
    profile.installUrlSchemeHandler(kSchemeName, &schemeHandler);
    const Origin appOrigin = originOf(QUrl(QString::fromLatin1(kStartUrl)));
    const auto windowRules = [&settings, appOrigin] {
        return WindowRules{appOrigin, configuredServer(settings), kMaxOpenWindows};
    };
    saveDownloads(profile, windowRules);

    PageBridge bridge(registry);
    QWebChannel channel;
    channel.registerObject(QStringLiteral("velkorHost"), &bridge);
    QObject::connect(&updater, &UpdaterService::downloadProgress, &bridge,
                     [&bridge](qint64 received, qint64 total) {
                         bridge.notify(QStringLiteral("update-progress"),
                                       {{"received", received}, {"total", total}});
                     });
    auto* page = new AppPage(&profile, appOrigin);
    injectScripts(*page, context->scripts);
    page->setWebChannel(&channel);

    MainWindow window(page);
    registerWindowCommands(registry, window);
    page->setParent(&window);
    WindowOpener opener(*page, window, windowRules);
    registerDocumentWindowCommands(registry, opener);
    registerDisplayWindowCommands(
        registry,
        [&profile, appOrigin, &context] {
            auto* displayPage = new AppPage(&profile, appOrigin);
            injectScripts(*displayPage, context->scripts);
            return displayPage;
        },
        window, start);
    QObject::connect(page, &QWebEnginePage::printRequested, &window,
                     [page, &window] { printView(QWebEngineView::forPage(page), &window); });
    // Serving decodes each file onto the heap, and the allocator keeps what is freed (up to
    // 32 MiB, tuneAllocatorForAssetServing) so that a burst of files is decoded without fresh
    // page faults. Once the page has asked for nothing for a while (start-up over, a module's
    // screens loaded after sign-in), that heap and the engine's own start-up leftovers go back
    // to the kernel.
    QTimer heapRelease;
    heapRelease.setSingleShot(true);
    heapRelease.setInterval(kHeapReleaseDelayMs);
    QObject::connect(&heapRelease, &QTimer::timeout, [] { releaseFreeHeap(); });
    QObject::connect(&schemeHandler, &AssetSchemeHandler::served, &heapRelease,
                     qOverload<>(&QTimer::start));
    QObject::connect(page, &QWebEnginePage::loadFinished, &heapRelease,
                     qOverload<>(&QTimer::start));
    // A PC started as the hall's display shows it full screen in this window (its set-up first
    // while it is not paired); its placement is not remembered as the desk window's.
    std::optional<WindowKeeper> keeper;
    if (start.display) {
        page->load(QUrl(QString::fromLatin1(kStartUrl) + QStringLiteral("display")));
        showFullScreenOn(window, start.screen);
    } else {
        page->load(QUrl(QString::fromLatin1(kStartUrl)));
        keeper.emplace(window, settings);
        keeper->show();
    }
    window.activateWindow();

    const int code = QApplication::exec();
    if (code < 0) {
        std::fprintf(stderr, "running the application failed (event loop ended with %d)\n", code);
    }
    return code;
}

}  // namespace velkor
