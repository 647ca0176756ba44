/*
 * Draws a grid in the proportions of a paper sheet: a fixed header row, then one row per item
 * number added, with a number column and one column per possible answer. The answer marked in a
 * row comes from a character of a string the grid does not own, so each repaint shows that
 * string's current state. Rows count from 1 below the header, and the vertical scroll bar's value
 * is the top row minus 1. The grid itself only paints, highlights and scrolls; keys, clicks and
 * focus changes go out as signals for the form to act on.
 */
#include "gui/administer/AnswerGrid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "gui/administer/AnswerType.h"

namespace olp::gui {

namespace {

// The sheet's twips give columns of 13 pixels; half as much again keeps an "X" and
// "147." readable on today's screens without changing the proportions.
constexpr double kScale = 1.5;
constexpr int kNumColumnTwips = 400;
constexpr int kAnswerColumnTwips = 200;

const QColor kNavy(0, 0, 128);
const QColor kChosen(0, 255, 0);
const QColor kHighlight(0, 255, 255);
const QColor kGridLine(192, 192, 192);

} // namespace

AnswerGrid::AnswerGrid(int answerType, const std::string* buffer, QWidget* parent)
    : QAbstractScrollArea(parent), m_type(answerType), m_columns(AnswerType::columns(answerType)), m_buffer(buffer)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(kVisibleRows);
    updateGeometryForRows();
}

void AnswerGrid::addItem(int itemNumber)
{
    m_items.push_back(itemNumber);
    updateGeometryForRows();
}

int AnswerGrid::twips(int value) const
{
    // Twips are 1/1440 inch, so 400 twips at 96 dpi give 400 * 1.5 * 96 / 1440 = 40 pixels.
    return qRound(value * kScale * logicalDpiX() / 1440.0);
}

int AnswerGrid::rowHeight() const
{
    return fontMetrics().height() + 6;
}

void AnswerGrid::updateGeometryForRows()
{
    // At least one row is shown even when the grid is empty, and the extra row in the height is
    // the header. The scroll range lets the last item reach the bottom visible row.
    const int visible = std::clamp(rowCount(), 1, kVisibleRows);
    setFixedSize(twips(AnswerType::gridWidthTwips(m_type)), (visible + 1) * rowHeight() + 2 * frameWidth());
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - kVisibleRows));
}

void AnswerGrid::setCurrentRow(int row)
{
    m_currentRow = std::clamp(row, 1, std::max(1, rowCount()));
}

void AnswerGrid::highlightRow(int row)
{
    const int previous = m_highlightedRow;
    m_highlightedRow = row;
    // Both rows are repainted before any scroll; refreshRow skips rows that are off screen, and a
    // scroll repaints everything anyway.
    refreshRow(previous);
    refreshRow(row);
    if (isRowVisible(row))
        return;
    // The sheet's scroll rule: keep the row second from the top, or show the last
    // page whole once the row nears the end.
    const int flexRows = rowCount() + 1;
    // With 147 items flexRows is 148. Row 140 gives 156 > 148, so the top becomes 148 -
    // kVisibleRows, while row 50 puts row 49 at the top.
    if (row + 16 > flexRows)
        setTopRow(flexRows - kVisibleRows);
    else if (row == 1)
        setTopRow(1);
    else
        setTopRow(row - 1);
}

void AnswerGrid::clearHighlight()
{
    const int previous = m_highlightedRow;
    m_highlightedRow = 0;
    refreshRow(previous);
}

void AnswerGrid::refreshRow(int row)
{
    // Row 0, which highlightRow and clearHighlight pass when nothing was highlighted, falls
    // outside this range and is ignored.
    if (row >= 1 && row <= rowCount() && isRowVisible(row))
        viewport()->update(rowRect(row));
}

int AnswerGrid::topRow() const
{
    return verticalScrollBar()->value() + 1;
}

void AnswerGrid::setTopRow(int row)
{
    verticalScrollBar()->setValue(std::max(1, row) - 1);
}

bool AnswerGrid::isRowVisible(int row) const
{
    const int top = topRow();
    return row >= top && row < top + kVisibleRows;
}

QRect AnswerGrid::rowRect(int row) const
{
    // The header fills the first rowHeight pixels, so with row 5 at the top, row 7 starts at 3 *
    // rowHeight.
    return QRect(0, (1 + row - topRow()) * rowHeight(), viewport()->width(), rowHeight());
}

int AnswerGrid::columnLeft(int column) const
{
    return column == 0 ? 0 : twips(kNumColumnTwips) + (column - 1) * twips(kAnswerColumnTwips);
}

int AnswerGrid::columnWidth(int column) const
{
    return column == 0 ? twips(kNumColumnTwips) : twips(kAnswerColumnTwips);
}

int AnswerGrid::chosenColumn(int row) const
{
    const int item = itemAt(row);
    // Item n reads character n - 1, so item 1 is the first character. An item past the string's
    // end, or no string at all, shows no mark.
    if (!m_buffer || item < 1 || item > static_cast<int>(m_buffer->size()))
        return 0;
    // A blank or other non-digit shows no mark, and neither does a number beyond
    // this grid's columns: the row stays as the client left it.
    const char c = (*m_buffer)[static_cast<std::size_t>(item - 1)];
    const int value = (c >= '1' && c <= '9') ? c - '0' : 0;
    return value <= m_columns ? value : 0;
}

QString AnswerGrid::cellText(int row, int column) const
{
    if (row == 0)
        return column == 0 ? QStringLiteral("Num") : QString::number(column);
    if (column == 0)
        return QString::number(itemAt(row)) + QLatin1Char('.');
    return column == chosenColumn(row) ? QStringLiteral("X") : QString();
}

QColor AnswerGrid::cellBackground(int row, int column) const
{
    if (row == 0)
        return palette().color(QPalette::Button);
    if (column == 0)
        return Qt::white;
    // The highlight overrides the chosen green, but not in the number column.
    if (row == m_highlightedRow)
        return kHighlight;
    return column == chosenColumn(row) ? kChosen : QColor(Qt::white);
}

QColor AnswerGrid::cellForeground(int row, int column) const
{
    if (row == 0)
        return Qt::black;
    if (column == 0)
        return kNavy;
    if (row == m_highlightedRow || column == chosenColumn(row))
        return Qt::black;
    return kNavy;
}

void AnswerGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.setClipRect(event->rect());
    const int h = rowHeight();
    const int top = topRow();
    const int last = std::min(rowCount(), top + kVisibleRows - 1);
    auto paintCell = [&](int row, int column, int y) {
        const QRect cell(columnLeft(column), y, columnWidth(column), h);
        p.fillRect(cell, cellBackground(row, column));
        p.setPen(kGridLine);
        // Shrunk by one pixel so that the outline stays inside the cell's own area.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        const QString text = cellText(row, column);
        if (!text.isEmpty()) {
            p.setPen(cellForeground(row, column));
            p.drawText(cell, Qt::AlignCenter, text);
        }
    };
    // The header is painted at y 0 whatever the scroll position. Rows outside the area being
    // repainted are skipped.
    for (int column = 0; column <= m_columns; ++column)
        paintCell(0, column, 0);
    for (int row = top; row <= last; ++row) {
        const int y = (1 + row - top) * h;
        if (!event->rect().intersects(QRect(0, y, viewport()->width(), h)))
            continue;
        for (int column = 0; column <= m_columns; ++column)
            paintCell(row, column, y);
    }
}

void AnswerGrid::keyPressEvent(QKeyEvent* event)
{
    // The form decides every key; nothing is typed into cells and the grid never
    // moves its cursor on its own.
    event->accept();
    // Accepted so that the key does not travel on to the parent widget as well.
    emit keyPressed(this, event);
}

void AnswerGrid::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const int y = event->position().toPoint().y();
    if (y < rowHeight())
        return;
    // With row 5 at the top, a click at 2.5 row heights lands in viewport row 2, which is row 5 +
    // 2 - 1 = 6.
    const int row = topRow() + y / rowHeight() - 1;
    if (row >= 1 && row <= rowCount())
        emit rowClicked(this, row);
}

void AnswerGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    emit focusEntered(this);
}

void AnswerGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    emit focusLeft(this);
}

void AnswerGrid::scrollContentsBy(int, int)
{
    // Repaints the whole viewport instead of shifting its pixels, which would move the fixed
    // header along with the rows.
    viewport()->update();
}

} // namespace olp::gui
