#pragma once

#include <QString>

#include "commands.hpp"

namespace velkor {

class MainWindow;
class UpdaterService;

// Operations backed by the Qt shell, registered in start-up order: process control, external
// links, notifications; then the window operations. The objects must outlive the registry.
void registerProcessCommands(CommandRegistry& registry, const UpdaterService& updater);
void registerExternalLinkCommand(CommandRegistry& registry);
void registerNotificationCommand(CommandRegistry& registry);
void registerUpdateCommands(CommandRegistry& registry, UpdaterService& updater);
void registerWindowCommands(CommandRegistry& registry, MainWindow& window);

// Shows a desktop notification; false when the desktop has no notification service.
bool showDesktopNotification(const QString& title, const QString& body);

}  // namespace velkor
