#pragma once
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>

// The bulk import's memo: a plain text editor that takes a long list read from a file in
// blocks of lines (see setListText), and whose triple click selects one line of the list
// wherever it stands.
class ImportMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ImportMemo(QWidget *parent = nullptr);

    // Replaces the text with lines (separated by LF) without an undo step, the caret at the
    // start. A document of one block per line takes a quarter of a second per 100,000 lines
    // to build; kLinesPerBlock lines go in each block instead, separated inside it by line
    // separators, which the memo shows, copies, counts and imports as line breaks all the
    // same.
    void setListText(QString lines);

    static constexpr int kLinesPerBlock = 64;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void selectLineAt(const QPoint &position);

    QElapsedTimer sinceDoubleClick;
    QPoint doubleClickAt;
};
