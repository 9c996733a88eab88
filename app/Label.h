#pragma once

#include <QLabel>

// A label that, like the classic auto-sizing label, takes the width of its caption
// whenever the caption changes; the designed geometry holds until then. It holds the
// caption as far as a label shows it (ShownText).
class TLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TLabel)

public:
    using QLabel::QLabel;

    void SetCaption(const QString &caption);
};
