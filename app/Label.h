#pragma once

#include <QLabel>

// A label that takes the width of its caption whenever the caption changes, so that a
// latitude, longitude or county shown is not cut at the width designed for the empty
// caption; the designed geometry holds until then. It holds the
// caption as far as a label shows it (ShownText).
class TLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TLabel)

public:
    using QLabel::QLabel;

    void SetCaption(const QString &caption);
};
