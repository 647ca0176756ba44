#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <string>
#include <vector>

namespace olp::gui {

// One answer grid of answer-sheet entry: a fixed header row ("Num", "1".."k") and one
// row per item. Cells are painted straight from the form's answer buffer, so keying an
// answer costs a few integer updates and one deferred repaint; a fast typist never
// waits for the screen. Rows count from 1 below the header, as on the paper sheet.
class AnswerGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kVisibleRows = 17;

    // `buffer` is the form's answer buffer (147 characters), read when painting.
    AnswerGrid(int answerType, const std::string* buffer, QWidget* parent = nullptr);

    int answerType() const { return m_type; }
    int answerColumns() const { return m_columns; }

    void addItem(int itemNumber);
    int rowCount() const { return static_cast<int>(m_items.size()); }
    int itemAt(int row) const { return m_items.at(static_cast<std::size_t>(row - 1)); }

    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    // 0 when no row is highlighted.
    int highlightedRow() const { return m_highlightedRow; }
    // Shows the previously highlighted row from the buffer again, paints `row` cyan
    // and scrolls it into view.
    void highlightRow(int row);
    void clearHighlight();
    // Repaints a row after its buffer entry changed.
    void refreshRow(int row);

    int topRow() const;
    bool isRowVisible(int row) const;

    // What a cell shows: row 0 is the header, column 0 the item number.
    QString cellText(int row, int column) const;
    QColor cellBackground(int row, int column) const;
    QColor cellForeground(int row, int column) const;

    // Sizes follow the answer sheet's twips, scaled for today's screens.
    int twips(int value) const;
    int rowHeight() const;

signals:
    void keyPressed(olp::gui::AnswerGrid* grid, QKeyEvent* event);
    void rowClicked(olp::gui::AnswerGrid* grid, int row);
    void focusEntered(olp::gui::AnswerGrid* grid);
    void focusLeft(olp::gui::AnswerGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int chosenColumn(int row) const;
    int columnLeft(int column) const;
    int columnWidth(int column) const;
    QRect rowRect(int row) const;
    void setTopRow(int row);
    void updateGeometryForRows();

    int m_type;
    int m_columns;
    const std::string* m_buffer;
    std::vector<int> m_items;
    int m_currentRow = 1;
    int m_highlightedRow = 0;
};

} // namespace olp::gui
