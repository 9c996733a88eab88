#pragma once

#include <QObject>

#include <functional>

class QPainter;
class QRect;
class QWidget;

// The view's corner, the indicator column's title cell: painted the usual way, then handed to
// a drawing over it, as the title row hands over its titles.
class TGridCornerCell : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridCornerCell)

public:
    using TDrawOver = std::function<void(QPainter *canvas, const QRect &cell)>;

    // corner: the view's corner widget, which owns this.
    TGridCornerCell(QWidget *corner, TDrawOver drawOver);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_corner;
    TDrawOver m_drawOver;
};
