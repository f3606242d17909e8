/*
 * Sets the limits of the application page: the constructor fixes clipboard rights and answers
 * permission requests, while the overrides filter navigation, pass window requests to a factory
 * and show script dialogs as modal boxes. The origin given at construction decides both microphone
 * grants and main-frame loads.
 */
#include "app_page.hpp"

#include <QInputDialog>
#include <QMessageBox>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "address.hpp"
#include "app_identity.hpp"

namespace velkor {
namespace {

QString productName() {
    return QString::fromUtf8(kProductName.data(), static_cast<int>(kProductName.size()));
}

}  // namespace

AppPage::AppPage(QWebEngineProfile* profile, Origin app)
    : QWebEnginePage(profile), m_app(std::move(app)) {
    // The desk copies text; pasting by script stays off.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                // Both conditions must hold: audio combined with video is a separate feature and
                // is denied, as is a microphone request from a frame of another origin.
                const bool grant = feature == MediaAudioCapture && originOf(origin) == m_app;
                setFeaturePermission(origin, feature,
                                     grant ? PermissionGrantedByUser : PermissionDeniedByUser);
            });
}

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // Subframes skip the origin rule. The server slot is empty, so a configured server gains the
    // main frame nothing.
    if (!isMainFrame || mainFrameMayLoad({m_app, std::nullopt}, targetOf(url))) {
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    return false;
}

QWebEnginePage* AppPage::createWindow(WebWindowType /*type*/) {
    // Calling an empty std::function throws, hence the test.
    return windowFactory ? windowFactory() : nullptr;
}

void AppPage::javaScriptAlert(const QUrl& /*securityOrigin*/, const QString& msg) {
    QMessageBox::information(QWebEngineView::forPage(this), productName(), msg);
}

bool AppPage::javaScriptConfirm(const QUrl& /*securityOrigin*/, const QString& msg) {
    // Escape or closing the box counts as Cancel, giving false.
    return QMessageBox::question(QWebEngineView::forPage(this), productName(), msg,
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool AppPage::javaScriptPrompt(const QUrl& /*securityOrigin*/, const QString& msg,
                               const QString& defaultValue, QString* result) {
    bool ok = false;
    const QString text = QInputDialog::getText(QWebEngineView::forPage(this), productName(), msg,
                                               QLineEdit::Normal, defaultValue, &ok);
    // On cancel the result stays untouched; false tells it apart from an accepted empty text.
    if (ok && result != nullptr) {
        *result = text;
    }
    return ok;
}

}  // namespace velkor
