#pragma once

#include <QLabel>

// A label that reports a click of the left mouse button, for labels used as links.
class TLinkLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TLinkLabel)

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
