#include "child_window.hpp"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "address.hpp"
#include "app_identity.hpp"
#include "print_flow.hpp"
#include "window_keeper.hpp"

namespace velkor {
namespace {

// Requests of a window's documents: only a server PDF loads anything (from the server). A
// written document shows its inline styles and data: images; scripts, style sheets, fonts,
// frames and images from anywhere else are refused.
class RequestFilter final : public QWebEngineUrlRequestInterceptor {
  public:
    RequestFilter(const ChildPage& page, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_page(page) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        info.block(!m_page.mayRequest(info.requestUrl()));
    }

  private:
    const ChildPage& m_page;
};

constexpr int kDocumentWidth = 900;
constexpr int kDocumentHeight = 1000;

// The application window, whose screen a document window opens on.
const QWidget* mainWindow() {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("main")) return widget;
    }
    return nullptr;
}

QString productName() {
    return QString::fromUtf8(kProductName.data(), static_cast<int>(kProductName.size()));
}

}  // namespace

ChildPage::ChildPage(QWebEngineProfile* profile, WindowRules rules, QObject* parent)
    : QWebEnginePage(profile, parent), m_rules(std::move(rules)) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    setUrlRequestInterceptor(new RequestFilter(*this, this));
    // No camera, microphone, location or anything else for these windows.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
}

bool ChildPage::mayRequest(const QUrl& url) const {
    // data: addresses carry their content and reach nowhere.
    return url.scheme() == "data" ||
           (m_kind == WindowKind::ServerPdf &&
            windowKindFor(m_rules, targetOf(url)) == WindowKind::ServerPdf);
}

void ChildPage::showDocument(const QString& html) {
    m_kind = WindowKind::Document;
    m_hostLoad = true;
    // No base address: the document gets an opaque origin of its own, never the application's.
    setHtml(html, QUrl());
}

bool ChildPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && m_hostLoad) {
        m_hostLoad = false;  // the document the host itself puts in
        return url.scheme() == "data";
    }
    const Target target = targetOf(url);
    if (!isMainFrame) {
        // The PDF viewer lives in a frame of its own; a written document gets no frames.
        return m_kind.has_value() && m_kind != WindowKind::Document;
    }
    // The engine makes the window before it says what goes in it: the first address decides
    // the kind (a window written into without one stays a document).
    const bool first = !m_kind.has_value();
    if (first) {
        m_kind = windowKindFor(m_rules, target);
    }
    const bool allowed =
        first ? m_kind.has_value()
              : windowMayNavigate(m_rules, *m_kind, target, type == NavigationTypeRedirect);
    if (!allowed && first) {
        m_kind = WindowKind::Document;  // refused: nothing more may load in it
    }
    if (!allowed) {
        std::fprintf(stderr, "window navigation refused: %s\n",
                     url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                         .left(200)
                         .toUtf8()
                         .constData());
        if (first) {
            emit refusedFirstNavigation();
        }
    }
    return allowed;
}

ChildWindow::ChildWindow(QWebEngineProfile* profile, const WindowRules& rules)
    : m_page(new ChildPage(profile, rules, this)), m_view(new QWebEngineView(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(productName());
    placeDocumentWindow(*this, mainWindow(), kDocumentWidth, kDocumentHeight);
    auto* toolbar = new QToolBar(this);
    QAction* print = toolbar->addAction(tr("Print"));
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    addAction(print);
    // A document is read and put away: Escape or Ctrl+W closes its window.
    auto* close = new QAction(tr("Close"), this);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_view);
    m_view->setPage(m_page);

    connect(print, &QAction::triggered, this, [this] { printView(m_view, this); });
    connect(m_page, &QWebEnginePage::printRequested, this, [this] { printView(m_view, this); });
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(m_page, &ChildPage::refusedFirstNavigation, this, &QWidget::close,
            Qt::QueuedConnection);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        m_loaded = true;
        if (m_printWhenLoaded) {
            m_printWhenLoaded = false;
            printView(m_view, this);
        }
    });
    connect(m_page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        setWindowTitle(title.isEmpty() ? productName() : title + " \u2014 " + productName());
    });
}

void ChildWindow::print() {
    if (m_loaded) {
        printView(m_view, this);
    } else {
        m_printWhenLoaded = true;
    }
}

}  // namespace velkor
