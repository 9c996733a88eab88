#include "app/RadioGroup.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QRadioButton>
#include <QSignalBlocker>

TRadioGroup::TRadioGroup(const QStringList &items, QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        m_group->addButton(button, i);
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit ItemSelected(id);
    });
    ArrangeButtons();
}

int TRadioGroup::Count() const
{
    return int(m_group->buttons().size());
}

QRadioButton *TRadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

int TRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    const QSignalBlocker blocker(m_group);
    if (QAbstractButton *button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its checked button; let go of exclusivity for the moment.
    m_group->setExclusive(false);
    if (QAbstractButton *checked = m_group->checkedButton())
        checked->setChecked(false);
    m_group->setExclusive(true);
}

void TRadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons()
{
    // Rows share the height below a caption-high top margin: the window's labels beside the
    // group are placed for the rows where this puts them.
    const int count = Count();
    if (count == 0)
        return;
    const int textHeight = QFontMetrics(font()).height();
    const int free = height() - textHeight - 5;
    const int rowHeight = free / count;
    const int top = textHeight + 1 + (free % count) / 2;
    for (int i = 0; i < count; ++i)
        Button(i)->setGeometry(8, top + i * rowHeight, width() - 10, rowHeight);
}
