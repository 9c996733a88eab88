#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

// A captionless box of radio buttons in one column, with the selection as ItemIndex.
// ItemSelected fires only when the selection moves to an item that was not selected.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TRadioGroup)

public:
    explicit TRadioGroup(const QStringList &items, QWidget *parent = nullptr);

    int ItemIndex() const;
    // -1 clears the selection. Setting it from the program never fires ItemSelected.
    void SetItemIndex(int index);
    QRadioButton *Button(int index) const;
    int Count() const;

signals:
    void ItemSelected(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ArrangeButtons();

    QButtonGroup *m_group;
};
