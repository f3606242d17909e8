#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class QWebEngineView;
class QWebEnginePage;

namespace velkor {

// The application window: no system frame, the web view filling it. Because a frameless window
// has no border to grab, the outermost pixels resize it; drag regions of the page move it.
class MainWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(QWebEnginePage* page);

    void startDrag();
    void toggleMaximize();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    [[nodiscard]] Qt::Edges edgesAt(QPoint p) const;
    void updateCursor(Qt::Edges edges);
    void resizeManually(QPoint globalPos);

    QWebEngineView* m_view;
    // Fallback when the window manager offers no interactive move or resize (or there is none).
    enum class Manual { None, Move, Resize } m_manual = Manual::None;
    Qt::Edges m_edges;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
    bool m_cursorOverridden = false;
};

}  // namespace velkor
