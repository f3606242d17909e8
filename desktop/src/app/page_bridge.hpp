#pragma once

#include <QObject>
#include <QString>

#include "commands.hpp"

namespace velkor {

// The one object the page reaches through the web channel: it forwards named operations to
// the command registry and answers each call with the `settled` signal.
class PageBridge final : public QObject {
    Q_OBJECT
  public:
    explicit PageBridge(const CommandRegistry& registry, QObject* parent = nullptr);

    Q_INVOKABLE void invoke(int id, const QString& op, const QString& argsJson);
    // Tells the page that something happened: the window receives a `velkor:<name>` event
    // whose detail is `detail`.
    void notify(const QString& name, const Json& detail);

  signals:
    // ok: payload is the JSON text of the result; otherwise the error text.
    void settled(int id, bool ok, const QString& payload);
    void event(const QString& name, const QString& detailJson);

  private:
    const CommandRegistry& m_registry;
};

}  // namespace velkor
