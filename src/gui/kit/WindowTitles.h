#pragma once

#include <QObject>
#include <QString>

class QFontMetrics;

namespace olp::gui {

// Puts the program's name after each window's own title ("Supervisor Options — OLP
// Pre-Post Inventory") where the title bar has room for both. A small dialog keeps its
// own title whole instead of showing both cut short ("Secret Code — O…"). Installed on
// the application; a window's windowTitle() stays its own title.
class ProgramNameInTitles : public QObject
{
    Q_OBJECT

public:
    explicit ProgramNameInTitles(QString programName, QObject* parent = nullptr);

    // The title bar's text for a window `width` pixels wide: its own title with the
    // program's name after it when both fit, else its own title alone.
    static QString titleFor(const QString& own, const QString& programName, int width, const QFontMetrics& metrics);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_programName;
};

} // namespace olp::gui
