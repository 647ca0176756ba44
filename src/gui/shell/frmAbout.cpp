/*
 * Builds the about screen, which doubles as the start-up splash, and draws the logo that it and
 * the main menu show. In splash mode the calls go showSplash, waitForFadeDone, closeSplash.
 * showSplash clears the logo and starts a timer. Each tick of that timer runs revealStep, which
 * draws the stored full logo a little larger until fadeFinished is emitted. waitForFadeDone and
 * closeSplash each run a nested QEventLoop, so the caller blocks while events keep being
 * processed. closeSplash fades the window out step by step, then hides it and accepts the dialog.
 */
#include "gui/shell/frmAbout.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app/Maker.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

// Ticks of the reveal; at the default 60 ms interval the logo takes 12 × 60 = 720 ms to reach full
// size.
constexpr int kRevealSteps = 12;
// Side of the logo in pixels. It is also the label's fixed size, so the label keeps its size while
// smaller reveal frames are drawn inside it.
constexpr int kLogoSize = 128;

// Makes a wrapped, non-selectable label. extraPoints is added to the label's current point size,
// so 4 makes the title four points larger.
QLabel* line(const QString& text, QWidget* parent, bool bold = false, int extraPoints = 0)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = label->font();
    font.setBold(bold);
    font.setPointSize(font.pointSize() + extraPoints);
    label->setFont(font);
    return label;
}

} // namespace

QString programTitle()
{
    return QStringLiteral("OLP Pre-Post Inventory v4.01");
}

QPixmap makerLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Insets the circle by 4% on each side: for 128 the box runs from about 5.1 to 122.9, which
    // leaves room for the 128/32 = 4 px outline.
    const QRectF box(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    p.setPen(QPen(QColor(0, 0, 128), size / 32.0));
    p.setBrush(kPlainColor);
    p.drawEllipse(box);
    // Three rising bars: the "north field" of the maker's name.
    p.setPen(Qt::NoPen);
    p.setBrush(kHighlightColor);
    const double w = size * 0.13;
    for (int i = 0; i < 3; ++i) {
        // Heights rise by 0.14 × size: for 128 they are about 25.6, 43.5 and 61.4. All bars end at
        // 0.72 × size ≈ 92.2, where the text band starts.
        const double h = size * (0.2 + 0.14 * i);
        // Each bar starts one bar width plus a 0.05 × size gap after the last: for 128, x ≈ 34.6,
        // 57.6 and 80.6.
        p.drawRect(QRectF(size * 0.27 + i * (w + size * 0.05), size * 0.72 - h, w, h));
    }
    QFont font = p.font();
    font.setBold(true);
    // One seventh of the logo, but never under 8 px: 128 gives 18, 96 gives 13.
    font.setPixelSize(qMax(8, size / 7));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, size * 0.72, size, size * 0.18), Qt::AlignCenter, QStringLiteral("NAS"));
    return pixmap;
}

frmAbout::frmAbout(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About OLP Pre-Post Inventory"));

    // The full logo is kept so that revealStep can scale frames from it and put it back at the
    // end.
    m_logoPixmap = makerLogo(kLogoSize);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("imgLogo"));
    m_logo->setFixedSize(kLogoSize, kLogoSize);
    m_logo->setPixmap(m_logoPixmap);

    auto* titlePanel = new QFrame(this);
    titlePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* titleLayout = new QVBoxLayout(titlePanel);
    titleLayout->addWidget(line(programTitle(), titlePanel, true, 4));
    titleLayout->addWidget(
        line(QStringLiteral("Pretest and posttest inventory: entry, testing, scoring and reports."), titlePanel));

    auto* makerPanel = new QFrame(this);
    makerPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* makerLayout = new QVBoxLayout(makerPanel);
    makerLayout->addWidget(line(QString::fromUtf8(maker::kName), makerPanel, true));
    makerLayout->addWidget(line(QString::fromUtf8(maker::kPostalAddress), makerPanel));
    makerLayout->addWidget(line(QString::fromUtf8(maker::kTelephone), makerPanel));
    makerLayout->addWidget(line(QString::fromUtf8(maker::kWeb), makerPanel));
    makerLayout->addWidget(line(QString::fromUtf8(maker::kEmail), makerPanel));
    makerLayout->addWidget(line(QString::fromUtf8(maker::kRightsNotice), makerPanel));

    auto* demo = line(QStringLiteral("The norms, test items, recordings and report texts supplied with this copy are a "
                                     "demonstration set. They are not for clinical use: replace them with the licensed "
                                     "files before testing clients."),
                      this);
    demo->setObjectName(QStringLiteral("lblDemonstration"));
    demo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    demo->setMargin(6);

    m_row = new MenuRow(nullptr, this);
    auto* okPanel = m_row->addChoice(QStringLiteral("OK"), QString());
    okPanel->setFixedWidth(140);
    // The row has only the OK choice, so any choice accepts the dialog.
    connect(m_row, &MenuRow::chosen, this, &QDialog::accept);

    auto* right = new QVBoxLayout;
    right->addWidget(titlePanel);
    right->addWidget(makerPanel);
    right->addWidget(demo);
    auto* top = new QHBoxLayout;
    top->addWidget(m_logo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(top);
    layout->addWidget(okPanel, 0, Qt::AlignHCenter);
    setMinimumWidth(560);

    m_revealTimer = new QTimer(this);
    connect(m_revealTimer, &QTimer::timeout, this, &frmAbout::revealStep);
}

void frmAbout::setSplash(bool on)
{
    m_splash = on;
    // Choice 0 is the OK button: hidden in splash mode, shown in about mode.
    m_row->sspMenuChoice(0)->setVisible(!on);
    setWindowTitle(on ? QStringLiteral("Initializing...") : QStringLiteral("About OLP Pre-Post Inventory"));
    if (on)
        setWindowFlag(Qt::WindowCloseButtonHint, false);
}

void frmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A splash is sized and centred by showSplash; here only the about mode is centred and gets
    // the focus on OK.
    if (!m_splash) {
        adjustSize();
        CenterForm(this);
        activateWindow();
        m_row->setFocusTo(0);
    }
}

void frmAbout::showSplash()
{
    setSplash(true);
    m_fadeDone = false;
    m_revealStep = 0;
    // The logo starts empty; the first tick draws it at 1/12 of its size.
    m_logo->clear();
    show();
    adjustSize();
    CenterForm(this);
    raise();
    // Returns at once; the reveal advances only while events are processed.
    m_revealTimer->start(m_revealInterval);
}

void frmAbout::revealStep()
{
    ++m_revealStep;
    // The logo grows out of its centre.
    const int size = kLogoSize * m_revealStep / kRevealSteps;
    if (size > 0) {
        QPixmap frame(kLogoSize, kLogoSize);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Centres the frame: at 10 px the offset is (128 − 10) / 2 = 59 on each axis.
        p.drawPixmap(QRect((kLogoSize - size) / 2, (kLogoSize - size) / 2, size, size), m_logoPixmap);
        p.end();
        m_logo->setPixmap(frame);
    }
    // The last step shows the unscaled pixmap, so the final image is not a resampled copy.
    if (m_revealStep >= kRevealSteps) {
        m_revealTimer->stop();
        m_logo->setPixmap(m_logoPixmap);
        m_fadeDone = true;
        emit fadeFinished();
    }
}

void frmAbout::waitForFadeDone()
{
    if (m_fadeDone)
        return;
    // Without a running timer, fadeFinished would never come and loop.exec would not return.
    if (!m_revealTimer->isActive())
        m_revealTimer->start(m_revealInterval);
    // A nested loop keeps painting and the reveal timer running while the caller waits.
    QEventLoop loop;
    connect(this, &frmAbout::fadeFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

void frmAbout::closeSplash()
{
    // Stops the reveal wherever it is; an unfinished reveal leaves FadeDone false and emits no
    // fadeFinished.
    m_revealTimer->stop();
    m_closingSteps = 0;
    QEventLoop loop;
    // The lambda uses the local loop and timer by reference; the timer is stopped before either
    // leaves scope.
    QTimer steps;
    steps.setInterval(m_closingInterval);
    connect(&steps, &QTimer::timeout, &loop, [this, &loop, &steps] {
        ++m_closingSteps;
        // Each tick lowers the opacity by 1/7: after 3 ticks it is 1 − 3/7 ≈ 0.57, and after 7 it
        // is 0. At the default 1000 ms interval the close takes about 7 seconds.
        setWindowOpacity(1.0 - double(m_closingSteps) / kClosingSteps);
        if (m_closingSteps >= kClosingSteps) {
            steps.stop();
            loop.quit();
        }
    });
    steps.start();
    loop.exec();
    hide();
    // The opacity is restored after hiding, so a later show is not invisible.
    setWindowOpacity(1.0);
    // Callers waiting on exec or finished get Accepted.
    done(QDialog::Accepted);
}

} // namespace olp::gui
