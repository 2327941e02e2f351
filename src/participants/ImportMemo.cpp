#include "participants/ImportMemo.h"

#include "participants/ImportLines.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <utility>

ImportMemo::ImportMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{ }

void ImportMemo::setListText(QString lines)
{
    // Through the document: the editor's own setPlainText also gives the whole new text the
    // caret's character format, a second walk over every block that plain text needs not.
    document()->setPlainText(groupLinesInBlocks(std::move(lines), kLinesPerBlock));
    moveCursor(QTextCursor::Start);
}

void ImportMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    sinceDoubleClick.start();
    doubleClickAt = event->position().toPoint();
}

void ImportMemo::mousePressEvent(QMouseEvent *event)
{
    // The editor's own triple click selects the whole block, which here may be many lines.
    const bool tripleClick = event->button() == Qt::LeftButton && sinceDoubleClick.isValid()
        && !sinceDoubleClick.hasExpired(QApplication::doubleClickInterval())
        && (event->position().toPoint() - doubleClickAt).manhattanLength() < QApplication::startDragDistance();
    sinceDoubleClick.invalidate();
    if (!tripleClick) {
        QPlainTextEdit::mousePressEvent(event);
        return;
    }
    selectLineAt(event->position().toPoint());
    event->accept();
}

void ImportMemo::selectLineAt(const QPoint &position)
{
    QTextCursor cursor = cursorForPosition(position);
    const QString blockText = cursor.block().text();
    const qsizetype at = cursor.positionInBlock();
    const qsizetype start = blockText.lastIndexOf(QChar::LineSeparator, at - 1) + 1;
    qsizetype end = blockText.indexOf(QChar::LineSeparator, at);
    if (end < 0)
        end = blockText.size();
    const int blockStart = cursor.block().position();
    cursor.setPosition(blockStart + int(start));
    cursor.setPosition(blockStart + int(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}
