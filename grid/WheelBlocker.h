#pragma once

#include <QObject>

// Swallows the wheel events of the objects it is installed on, so the wheel neither scrolls
// a view nor moves its current row.
class TWheelBlocker : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TWheelBlocker)

public:
    explicit TWheelBlocker(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
