#include "app_page.hpp"

#include <QDesktopServices>

#include "asset_scheme_handler.hpp"

namespace velkor {

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!isMainFrame || (url.scheme() == kSchemeName && url.host() == "app")) {
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    const QString scheme = url.scheme();
    if (type == NavigationTypeLinkClicked &&
        (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel")) {
        QDesktopServices::openUrl(url);
    }
    return false;
}

}  // namespace velkor
