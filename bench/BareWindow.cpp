// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to put up a window of the utility's main-window size. With --hidden it
// starts without showing the window, as the utility does without "/UI".

#include <QApplication>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    bool hidden = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--hidden") == 0)
            hidden = true;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(750, 460);
    if (!hidden)
        window.show();
    return app.exec();
}
