/*
 * Fits the program's name into title bars: an application-wide event filter watches windows being
 * shown, resized or retitled, and puts the text chosen by titleFor on the native window, leaving
 * the widget's own windowTitle unchanged.
 */
#include "gui/kit/WindowTitles.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>
#include <QWindow>

namespace olp::gui {

namespace {

// What a title bar takes besides the text: the window menu, the buttons and margins.
constexpr int kTitleBarFurniture = 160;

} // namespace

ProgramNameInTitles::ProgramNameInTitles(QString programName, QObject* parent)
    : QObject(parent), m_programName(std::move(programName))
{
}

QString ProgramNameInTitles::titleFor(const QString& own, const QString& programName, int width,
                                      const QFontMetrics& metrics)
{
    if (own.isEmpty())
        return programName;
    // A window already titled with the program's name is not given it twice.
    if (own == programName)
        return own;
    const QString both = own + QStringLiteral(" \u2014 ") + programName;
    // Example: "Secret Code" plus the name measuring 250 pixels needs 410, so a 300-pixel dialog
    // keeps "Secret Code" alone.
    return metrics.horizontalAdvance(both) + kTitleBarFurniture <= width ? both : own;
}

bool ProgramNameInTitles::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Resize || type == QEvent::WindowTitleChange) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only top-level widgets whose native window already exists have a title bar to set.
        if (widget && widget->isWindow() && widget->windowHandle()) {
            QFont font = QApplication::font();
            font.setBold(true); // title bars commonly set their text in bold
            const QString title =
                titleFor(widget->windowTitle(), m_programName, widget->frameGeometry().width(), QFontMetrics(font));
            // Setting only on change avoids writing the same title again on every resize.
            if (widget->windowHandle()->title() != title)
                widget->windowHandle()->setTitle(title);
        }
    }
    // The event is never consumed, so the window still handles it as usual.
    return QObject::eventFilter(watched, event);
}

} // namespace olp::gui
