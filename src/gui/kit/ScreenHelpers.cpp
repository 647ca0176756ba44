/*
 * Small helpers that the screens share: the busy pointer, window and frame placement, text
 * selection, bold field labels, tab order, the status line, the caption panel and the program's
 * look. Each is a free function, or a widget class in CaptionPanel's case, and none of them keeps
 * state between calls beyond what it sets on the widgets and the application.
 */
#include "gui/kit/ScreenHelpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleFactory>
#include <QTextEdit>
#include <QVBoxLayout>

#include "gui/kit/MenuRow.h"

namespace olp::gui {

void ShowBusy()
{
    // An hourglass already on the override stack is replaced, not pushed again, so repeated calls
    // keep the stack at one entry.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
}

void ShowReady()
{
    // Pops every override cursor, including any pushed outside ShowBusy, so the pointer is always
    // the normal one afterwards.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QApplication::processEvents();
}

void CenterForm(QWidget* window)
{
    if (!window || window->isMaximized())
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // availableGeometry leaves out task bars. For example, an area of 1920x1040 at (0,0) and a
    // window of 800x600 puts the window at (560, 220).
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void placeMainFrame(QWidget* frame)
{
    QWidget* host = frame ? frame->parentWidget() : nullptr;
    if (!host)
        return;
    // 1000 twips at 15 twips a pixel.
    constexpr int kRaise = 1000 / 15;
    const int left = (host->width() - frame->width()) / 2;
    // Example: a 600-pixel host and a 400-pixel frame give (600 - 466) / 2 = 67, not the centred
    // 100. A frame taller than its host is clamped to 0 below.
    const int top = (host->height() - (frame->height() + kRaise)) / 2;
    frame->move(std::max(0, left), std::max(0, top));
}

void SelectAllText(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    else if (auto* text = qobject_cast<QTextEdit*>(field))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->selectAll();
}

QString fieldLabelName(int index)
{
    return QStringLiteral("lblInfo%1").arg(index);
}

void HighlightFieldLabel(QWidget* screen, int index)
{
    if (!screen)
        return;
    // A negative index wants an empty name, which no label has, so every lblInfo label turns
    // plain.
    const QString wanted = index >= 0 ? fieldLabelName(index) : QString();
    // findChildren searches recursively, so labels inside nested frames count too. The name
    // comparison is exact, so lblInfo1 does not match lblInfo10.
    const auto labels = screen->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (!label->objectName().startsWith(QLatin1String("lblInfo")))
            continue;
        QFont font = label->font();
        font.setBold(label->objectName() == wanted);
        label->setFont(font);
    }
}

void setTabOrderChain(const std::vector<QWidget*>& widgets)
{
    // Each widget is linked to the one before it. Fewer than two widgets sets nothing.
    for (std::size_t i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

QLabel* makeStatusLine(QWidget* parent)
{
    auto* line = new QLabel(parent);
    line->setObjectName(QStringLiteral("MsgPanel"));
    line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    line->setLineWidth(2);
    line->setMargin(3);
    line->setWordWrap(true);
    // Room for two wrapped lines of help text plus the frame and margin. The fixed vertical policy
    // keeps it at that height.
    line->setMinimumHeight(line->fontMetrics().height() * 2 + 10);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return line;
}

CaptionPanel::CaptionPanel(const QString& caption, QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 8);
    outer->setSpacing(4);
    m_caption = new QLabel(caption, this);
    m_caption->setAlignment(Qt::AlignHCenter);
    outer->addWidget(m_caption);
    m_content = new QVBoxLayout;
    m_content->setSpacing(6);
    // Stretch 1 gives the contents all the spare height below the caption.
    outer->addLayout(m_content, 1);
    // Applies the plain colours and caption font from the start, not only after the first change
    // of focus.
    setHighlighted(false);
}

void CaptionPanel::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

QString CaptionPanel::caption() const
{
    return m_caption->text();
}

void CaptionPanel::setHighlighted(bool on)
{
    m_highlighted = on;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, on ? kHighlightColor : kPlainColor);
    setPalette(pal);
    QPalette captionPal = m_caption->palette();
    captionPal.setColor(QPalette::WindowText, on ? Qt::black : Qt::white);
    m_caption->setPalette(captionPal);
    QFont font = m_caption->font();
    font.setBold(on);
    m_caption->setFont(font);
}

void applyProgramLook()
{
    // Fusion is used only when the style factory can build it; otherwise the platform's style
    // stays.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QFont font = QApplication::font();
    // A font sized in pixels reports -1 points, which this also raises to 10.
    font.setPointSize(std::max(font.pointSize(), 10));
    QApplication::setFont(font);
    // The palette is taken from whichever style is now in use, so colours match it.
    QApplication::setPalette(QApplication::style()->standardPalette());
}

} // namespace olp::gui
