#pragma once

#include <QComboBox>

#include <functional>

// A drop-down combo box with an edit field, from which a state is picked by typing its
// code: typed letters select the first entry that begins with them (without regard to case, completing the
// rest inline, also when they replace a selection), text that matches no entry selects
// none, and Enter inserts nothing. OnKeyPress sees every typed character first and may
// swallow it by setting it to 0; text an input method commits passes it character by character.
class TComboBox : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TComboBox)

public:
    explicit TComboBox(QWidget *parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }

    std::function<void(QChar &key)> OnKeyPress;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool FilterKey(QKeyEvent *event);
    // Hands the characters of an input method's commit that OnKeyPress lets through to the
    // edit field, as typed. Text still being composed is not shown: it would replace a
    // selection before the filter has seen what it becomes.
    void TypeCommit(const QInputMethodEvent *event);
    void RememberKeptText();
    void AutoComplete(const QString &typed);

    QString m_lastText;
    // What the edit being typed keeps of the text before it: all but the selection. -1
    // for an edit that was not typed.
    qsizetype m_keptLength = -1;
};
