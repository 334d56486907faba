#pragma once
// Counts the paint events a widget receives, into a count its owner keeps
// (so a hook made before the counter can read it).

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace testsupport {

class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* widget, int& paints) : paints_(paints) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    int& paints_;
};

} // namespace testsupport
