// One Qt application for the whole test program, made by the class
// library's application object.

#include "GuiTestSupport.h"
#include "vcl/WidgetHost.h"

#include <gtest/gtest.h>

namespace guitest {

ShownExceptions& Shown() {
    static ShownExceptions shown;
    return shown;
}

bool ProcessUntil(const std::function<bool()>& done, int boundMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QImage Grab(TWinControl* control) {
    ProcessEvents();
    return vcl::detail::WidgetOf(control)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // As the program starts: the fonts are prepared while Qt starts.
        Application->PrepareFonts();
        Application->Initialize();
        Application->Title = "GuiTest";
        Application->SetExceptionBox(
            [](const AnsiString&, const AnsiString& text) { Shown().texts.push_back(text.str()); });
        Application->SetExceptionLog([](const AnsiString&) {});
    }
    void TearDown() override { Application->DestroyComponents(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
} // namespace guitest
