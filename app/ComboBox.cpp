#include "app/ComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// The character a key types, as the classic key-press event sees it: Ctrl with a letter
// types a control character; keys that type nothing (arrows, F4, Tab, Delete) give none.
QChar TypedCharacter(const QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete)
        return QChar();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods & Qt::AltModifier)
        return QChar();
    if ((mods & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(char16_t(key - Qt::Key_A + 1));
    if (mods & Qt::ControlModifier)
        return QChar();
    switch (key) {
    case Qt::Key_Backspace:
        return QChar(char16_t(8));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(char16_t(13));
    case Qt::Key_Escape:
        return QChar(char16_t(27));
    default:
        break;
    }
    const QString text = event->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

} // namespace

TComboBox::TComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::AutoComplete);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString &text) { m_lastText = text; });
}

bool TComboBox::FilterKey(QKeyEvent *event)
{
    QChar key = TypedCharacter(event);
    if (key.isNull() || !OnKeyPress)
        return false;
    OnKeyPress(key);
    return key.isNull();
}

void TComboBox::keyPressEvent(QKeyEvent *event)
{
    if (FilterKey(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool TComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses that reach the edit field directly, not through the combo box.
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        if (FilterKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void TComboBox::AutoComplete(const QString &typed)
{
    QLineEdit *edit = lineEdit();
    int found = -1;
    if (!typed.isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            if (itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        }
    }
    // Only typing completes inline; an edit that removed text keeps what is left.
    const bool grew = typed.size() > m_lastText.size();
    const int cursor = edit->cursorPosition();
    const QSignalBlocker blocker(edit);
    setCurrentIndex(found);
    if (found >= 0 && grew) {
        // The entry's own text, with the part not yet typed selected, so the next letter replaces it.
        const QString item = itemText(found);
        edit->setText(item);
        if (typed.size() < item.size())
            edit->setSelection(int(item.size()), int(typed.size() - item.size()));
    } else {
        edit->setText(typed);
        edit->setCursorPosition(cursor);
    }
    m_lastText = edit->text();
}
