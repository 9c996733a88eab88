#include "grid/GridTitleHeader.h"

#include "base/ShownText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

TGridTitleHeader::TGridTitleHeader(TTitleCells *cells, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_cells(cells)
{
    // A press on a title must not select the column, but titles can still be dragged.
    setSectionsClickable(false);
    setSectionsMovable(true);
    setFirstSectionMovable(true);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    // The grid draws its own sort markers.
    setSortIndicatorShown(false);
}

TTitleLook TGridTitleHeader::TitleLook(int section) const
{
    const auto title = [&](Qt::ItemDataRole role) {
        return section >= 0 && model() ? model()->headerData(section, Qt::Horizontal, role) : QVariant();
    };
    const QVariant ownFont = title(Qt::FontRole);
    const QVariant ownText = title(Qt::ForegroundRole);
    const QVariant ownBack = title(Qt::BackgroundRole);
    return {ownFont.canConvert<QFont>() ? ownFont.value<QFont>().resolve(font()) : font(),
            ownText.canConvert<QBrush>() ? ownText.value<QBrush>().color() : palette().color(QPalette::ButtonText),
            ownBack.canConvert<QBrush>() ? ownBack.value<QBrush>().color() : palette().color(QPalette::Button),
            ShownText(title(Qt::DisplayRole).toString())};
}

bool TGridTitleHeader::IsOnSectionBorder(int x) const
{
    // The same grip as the header's own resize handling: a margin either side of a border.
    const int visual = visualIndexAt(x);
    if (visual < 0)
        return false;
    const int logical = logicalIndex(visual);
    const int start = sectionViewportPosition(logical);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    if (x - start < grip) {
        for (int previous = visual - 1; previous >= 0; --previous) {
            if (!isSectionHidden(logicalIndex(previous)))
                return true;
        }
        return false;
    }
    return start + sectionSize(logical) - x < grip;
}

void TGridTitleHeader::Pressed(QMouseEvent *event)
{
    m_clickPending = event->button() == Qt::LeftButton && !IsOnSectionBorder(int(event->position().x()));
    m_pressShift = ShiftStateOf(event);
}

void TGridTitleHeader::mousePressEvent(QMouseEvent *event)
{
    Pressed(event);
    QHeaderView::mousePressEvent(event);
}

void TGridTitleHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    Pressed(event);
    QHeaderView::mouseDoubleClickEvent(event);
}

void TGridTitleHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // The header finishes a move first, so the section under the release is the one now there.
    QHeaderView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_clickPending)
        return;
    m_clickPending = false;
    const QPoint position = event->position().toPoint();
    const int section = rect().contains(position) ? logicalIndexAt(position) : -1;
    if (section >= 0)
        emit TitleClicked(section, m_pressShift);
}

void TGridTitleHeader::changeEvent(QEvent *event)
{
    QHeaderView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        emit FontChanged();
}

void TGridTitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The base leaves the painter in a state of its own; keep it apart from the grid's drawing.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const int column = m_cells->GridColumnOfSection(logicalIndex);
    if (column >= 0)
        m_cells->DrawCell(painter, column, 0, rect, gdFixed);
}

void TGridTitleHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    option->text = ShownText(option->text);
}

QSize TGridTitleHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Measured as the base measures a title, in the bold face of its font so that a bold title
    // fits as well, but the base would lay out the whole caption. The titles have no size
    // hints or icons of their own, and the row draws no sort indicator of Qt's.
    ensurePolished();
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    QFont face = TitleLook(logicalIndex).font;
    face.setBold(true);
    option.fontMetrics = QFontMetrics(face);
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}
