#include "editors/TSNNotesTextView.h"

#include <QMimeData>

TSNNotesTextView::TSNNotesTextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

bool TSNNotesTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source != nullptr && source->hasText();
}

void TSNNotesTextView::insertFromMimeData(const QMimeData* source)
{
    if (source != nullptr && source->hasText())
        insertPlainText(source->text());
}
