#pragma once
// Shared by the visual class library's tests: the application is set up once
// per test program, and the exception box records what it would show.

#include "vcl/Forms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace guitest {

// What the exception box was asked to show since the last Reset.
struct ShownExceptions {
    std::vector<std::string> texts;
    void Reset() { texts.clear(); }
};
ShownExceptions& Shown();

// Runs the event loop until done() holds; false when it did not within the
// bound (a generous one: tests wait on events, never on time).
bool ProcessUntil(const std::function<bool()>& done, int boundMs = 60000);
void ProcessEvents();

// The pixels of a shown control.
QImage Grab(TWinControl* control);

} // namespace guitest
