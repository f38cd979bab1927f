/*
 * Sets up a text editor that lets the picture beneath show through and places its text exactly
 * within the field's rectangle. The constructor does the whole setup.
 */
#include "cardtool/TransparentEdit.h"

#include "cardtool/CardPictureExport.h"

#include <QFont>
#include <QPalette>

namespace pell::cardtool {

CTransparentEdit::CTransparentEdit(const QString& text, bool multiLine, QWidget* parent) : QPlainTextEdit(parent)
{
    QFont font(CardFontFamily());
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(multiLine ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // NoWrap only stops long lines from wrapping; the block limit also keeps line breaks from
    // adding lines.
    if (!multiLine)
        setMaximumBlockCount(1);
    // Qt's default margin would shift the text inside its small rectangle.
    document()->setDocumentMargin(0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    setPalette(palette);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setPlainText(text);
}

}  // namespace pell::cardtool
