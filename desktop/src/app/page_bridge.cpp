/*
 * Carries calls from the page to the command registry and sends the answers back as signals. The
 * id of a call returns unchanged in settled(), so answers can be matched even when they arrive in
 * another order.
 */
#include "page_bridge.hpp"

#include <QCoreApplication>
#include <QPointer>

namespace velkor {

PageBridge::PageBridge(const CommandRegistry& registry, QObject* parent)
    : QObject(parent), m_registry(registry) {}

void PageBridge::invoke(int id, const QString& op, const QString& argsJson) {
    const std::string name = op.toStdString();
    // With exceptions turned off, a parse failure yields a discarded value instead of throwing.
    const Json args = Json::parse(argsJson.toStdString(), nullptr, false);
    if (args.is_discarded()) {
        emit settled(id, false, op + ": arguments are not JSON");
        return;
    }
    // Replies may come from worker threads; the page is answered from the event loop.
    QPointer<PageBridge> self(this);
    // The callback may run after the bridge is gone, so it carries a guarded pointer and tests it
    // only inside the queued call, on the application's thread.
    m_registry.dispatch(name, args, [self, id](CommandResult result) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id, result = std::move(result)] {
                if (self == nullptr) {
                    return;
                }
                // A result is serialised, so a null result arrives as the text `null`; an error
                // message is sent as it is.
                if (const auto* value = std::get_if<Json>(&result)) {
                    emit self->settled(id, true, QString::fromStdString(value->dump()));
                } else {
                    emit self->settled(
                        id, false, QString::fromStdString(std::get<CommandError>(result).message));
                }
            },
            Qt::QueuedConnection);
    });
}

void PageBridge::notify(const QString& name, const Json& detail) {
    emit event(name, QString::fromStdString(detail.dump()));
}

}  // namespace velkor
