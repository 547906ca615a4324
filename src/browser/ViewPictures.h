#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

namespace etb {

// A picture of one browser view as it stood, in PNG form; name: the view's name.
struct ViewPicture {
    QString name;
    QByteArray png;
};

// The pictures of the browser views (for the evidence of a failed run); the widget side
// implements it.
class ViewPictures {
public:
    virtual ~ViewPictures() = default;
    virtual QVector<ViewPicture> pictures() = 0;
};

} // namespace etb
