#pragma once

#include <QComboBox>

#include <functional>

// A drop-down combo box with an edit field that behaves as the classic one: typed letters
// select the first entry that begins with them (without regard to case, completing the
// rest inline), text that matches no entry selects none, and Enter inserts nothing.
// OnKeyPress sees every typed character first and may swallow it by setting it to 0.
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

private:
    bool FilterKey(QKeyEvent *event);
    void AutoComplete(const QString &typed);

    QString m_lastText;
};
