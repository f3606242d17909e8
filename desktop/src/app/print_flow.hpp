#pragma once

#include <QString>

class QWebEngineView;
class QWidget;

namespace velkor {

// What `window.print()` (or a window's Print button) does: where a printer is installed the user
// chooses between the system print dialog and "Save as PDF"; without one the page is saved as a
// PDF at once. The PDF goes to the downloads folder under the page's title, next to what is
// there, and a notification says where.
void printView(QWebEngineView* view, QWidget* dialogParent);

// The user's downloads folder, made when it is missing.
QString downloadsFolder();

}  // namespace velkor
