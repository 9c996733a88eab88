#pragma once

#include <QListWidget>

// A list of texts with a check box each (checked or unchecked, no third state) and an object
// per item, not owned. ClickCheck tells of a check box the user toggled, by mouse or keyboard;
// checks set by code do not raise it.
class TCheckListBox : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCheckListBox)

public:
    explicit TCheckListBox(QWidget *parent = nullptr);

    int Count() const { return count(); }
    // Appends an unchecked item; gives its index.
    int Add(const QString &text);
    void Clear() { clear(); }
    // Painting waits until the last EndUpdate; pairs may nest.
    void BeginUpdate();
    void EndUpdate();

    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    Qt::CheckState State(int index) const;
    void *Objects(int index) const;
    void SetObjects(int index, void *object);

signals:
    void ClickCheck();

private:
    int m_updateCount = 0;
};
