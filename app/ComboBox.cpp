#include "app/ComboBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// The character a key types, as OnKeyPress is handed it, so that a filter there refuses
// control characters too: Ctrl with a letter types a control character, Ctrl+Backspace
// the character 127; keys that type nothing (arrows, F4, Tab, Delete) give none.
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
    if ((mods & Qt::ControlModifier) && key == Qt::Key_Backspace)
        return QChar(char16_t(127));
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

void TComboBox::TypeCommit(const QInputMethodEvent *event)
{
    QString passed;
    for (QChar key : event->commitString()) {
        OnKeyPress(key);
        if (!key.isNull())
            passed += key;
    }
    if (passed.isEmpty())
        return;
    QInputMethodEvent typed;
    typed.setCommitString(passed, event->replacementStart(), event->replacementLength());
    RememberKeptText();
    lineEdit()->event(&typed);
    m_keptLength = -1;
}

void TComboBox::RememberKeptText()
{
    const QLineEdit *edit = lineEdit();
    m_keptLength = edit->text().size() - edit->selectedText().size();
}

void TComboBox::keyPressEvent(QKeyEvent *event)
{
    if (FilterKey(event)) {
        event->accept();
        return;
    }
    RememberKeptText();
    QComboBox::keyPressEvent(event);
    m_keptLength = -1;
}

void TComboBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (!OnKeyPress) {
        QComboBox::inputMethodEvent(event);
        return;
    }
    TypeCommit(event);
    event->accept();
}

bool TComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Typing that reaches the edit field directly, not through the combo box.
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        if (FilterKey(static_cast<QKeyEvent *>(event)))
            return true;
        RememberKeptText();
    } else if (watched == lineEdit() && event->type() == QEvent::InputMethod && OnKeyPress) {
        TypeCommit(static_cast<QInputMethodEvent *>(event));
        event->accept();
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
    // Only typing completes inline, also over a selection; an edit that removed text keeps
    // what is left.
    const bool grew = typed.size() > (m_keptLength >= 0 ? m_keptLength : m_lastText.size());
    m_keptLength = -1;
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
