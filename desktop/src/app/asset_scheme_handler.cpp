#include "asset_scheme_handler.hpp"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace velkor {
namespace {

enum class Refusal { NotFound, MethodNotAllowed };

void refuse(QWebEngineUrlRequestJob* job, Refusal refusal) {
    switch (refusal) {
        case Refusal::NotFound:
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        case Refusal::MethodNotAllowed:
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
    }
}

}  // namespace

void registerAppScheme() {
    QWebEngineUrlScheme scheme(kSchemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so that the page is a secure context (microphone, clipboard). Loopback and https
    // servers stay reachable from it.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

AssetSchemeHandler::AssetSchemeHandler(const RequestResolver& resolver, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_resolver(resolver) {}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestMethod() != "GET") {
        refuse(job, Refusal::MethodNotAllowed);
        return;
    }
    const QUrl url = job->requestUrl();
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (url.hasQuery()) {
        path += "?" + url.query(QUrl::FullyEncoded).toUtf8();
    }
    const AssetResponse response = m_resolver.resolve(path.toStdString());
    if (!response.found) {
        refuse(job, Refusal::NotFound);
        return;
    }
    // The reply is complete before this returns, so the job cannot go away mid-reply; the
    // buffer is owned by the job. This engine cannot attach headers to the reply, so the
    // resolver delivers the policy inside the page (PolicyDelivery::Meta).
    auto* buffer = new QBuffer(job);
    buffer->setData(QByteArray::fromStdString(response.body));
    job->reply(QByteArray::fromStdString(response.contentType), buffer);
    emit served();
}

}  // namespace velkor
