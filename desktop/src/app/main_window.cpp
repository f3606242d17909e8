/*
 * Gives a frameless window the moving, resizing and maximizing that a system frame would offer. An
 * application-wide event filter tests the pointer against a thin border and asks the window system
 * to run the resize; startDrag asks it for a move in the same way. If it declines, m_manual
 * records the gesture, and the filter carries it out from the pointer position and geometry saved
 * at its start. A button release ends it.
 */
#include "main_window.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

#include "app_identity.hpp"

namespace velkor {
namespace {

constexpr int kResizeBorder = 5;

// Expects at least one edge, as an empty set would give the vertical cursor. The top-left and
// bottom-right corners share the falling diagonal, the other two the rising one.
Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = (edges & (Qt::LeftEdge | Qt::RightEdge)) != 0;
    const bool vertical = (edges & (Qt::TopEdge | Qt::BottomEdge)) != 0;
    if (horizontal && vertical) {
        const bool mainDiagonal =
            edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return mainDiagonal ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}  // namespace

MainWindow::MainWindow(QWebEnginePage* page) : m_view(new QWebEngineView(this)) {
    setObjectName("main");
    setWindowTitle(QString::fromUtf8(kProductName.data(), static_cast<int>(kProductName.size())));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Size, position and the minimum follow the screen: see WindowKeeper.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setPage(page);
    // The web view's own widgets receive the mouse, so the border is watched application-wide.
    qApp->installEventFilter(this);
}

void MainWindow::toggleMaximize() {
    if (isMaximized()) {
        showNormal();
    } else {
        showMaximized();
    }
}

void MainWindow::startDrag() {
    // With the button already up, a manual move would have no release to end it and the window
    // would stick to the pointer.
    if (isMaximized() || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        return;
    }
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    m_manual = Manual::Move;
    m_pressGlobal = QCursor::pos();
    m_pressGeometry = geometry();
}

// Takes window coordinates. In a window 800 wide, x from 0 to 4 is the left edge and from 795 to
// 799 the right; near a corner two edges are set together.
Qt::Edges MainWindow::edgesAt(QPoint p) const {
    Qt::Edges edges;
    if (isMaximized() || isFullScreen()) {
        return edges;
    }
    if (p.x() < kResizeBorder) {
        edges |= Qt::LeftEdge;
    }
    if (p.x() >= width() - kResizeBorder) {
        edges |= Qt::RightEdge;
    }
    if (p.y() < kResizeBorder) {
        edges |= Qt::TopEdge;
    }
    if (p.y() >= height() - kResizeBorder) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

// Qt stacks override cursors, so the flag keeps one push matched by one restore; moving between
// edges only replaces the top entry.
void MainWindow::updateCursor(Qt::Edges edges) {
    if ((edges != Qt::Edges()) && !m_cursorOverridden) {
        QApplication::setOverrideCursor(cursorFor(edges));
        m_cursorOverridden = true;
    } else if ((edges != Qt::Edges()) && m_cursorOverridden) {
        QApplication::changeOverrideCursor(cursorFor(edges));
    } else if (!edges && m_cursorOverridden) {
        QApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
}

void MainWindow::resizeManually(QPoint globalPos) {
    // Measured from the start of the gesture, not from the last event, so that hitting the minimum
    // size does not shift the edge away from the pointer afterwards.
    const QPoint delta = globalPos - m_pressGlobal;
    QRect g = m_pressGeometry;
    const int minW = minimumWidth();
    const int minH = minimumHeight();
    if (m_edges.testFlag(Qt::LeftEdge)) {
        // QRect's right is left + width - 1. With left 100, right 899 and a minimum of 600, left
        // stops at 899 - 600 + 1 = 300, which leaves exactly 600.
        g.setLeft(std::min(g.left() + delta.x(), g.right() - minW + 1));
    }
    if (m_edges.testFlag(Qt::RightEdge)) {
        g.setRight(std::max(g.right() + delta.x(), g.left() + minW - 1));
    }
    if (m_edges.testFlag(Qt::TopEdge)) {
        g.setTop(std::min(g.top() + delta.y(), g.bottom() - minH + 1));
    }
    if (m_edges.testFlag(Qt::BottomEdge)) {
        g.setBottom(std::max(g.bottom() + delta.y(), g.top() + minH - 1));
    }
    setGeometry(g);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the whole application's events; those of other windows and of objects that
    // are not widgets pass through.
    if (widget == nullptr || widget->window() != this) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();

    // A running manual gesture swallows the mouse events, so the page does not react to them.
    if (m_manual != Manual::None) {
        if (type == QEvent::MouseButtonRelease) {
            m_manual = Manual::None;
        } else if (type == QEvent::MouseMove && m_manual == Manual::Move) {
            move(m_pressGeometry.topLeft() + global - m_pressGlobal);
        } else if (type == QEvent::MouseMove) {
            resizeManually(global);
        }
        return true;
    }

    const Qt::Edges edges = edgesAt(mapFromGlobal(global));
    // Hovering over the border is kept from the page; moves with a button held go on to it, so a
    // selection can be dragged to the edge.
    if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        updateCursor(edges);
        return edges != Qt::Edges();
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
        (edges != Qt::Edges())) {
        if (windowHandle() == nullptr || !windowHandle()->startSystemResize(edges)) {
            m_manual = Manual::Resize;
            m_edges = edges;
            m_pressGlobal = global;
            m_pressGeometry = geometry();
        }
        // Swallowed whichever way the resize runs, or the page would take the press as a click.
        return true;
    }
    return false;
}

}  // namespace velkor
