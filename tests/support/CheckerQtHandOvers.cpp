// Linked into the test programs of the thread checker's build only: what the
// checker needs to see of Qt's own hand-overs between threads. Qt is not
// built with the checker, which sees Qt's memory only where Qt calls the C
// library (memcpy, memmove, malloc, free) and none of Qt's locks. Without
// this, the only way to silence what Qt does under its locks is to suppress
// whole Qt libraries, which also hides every race on this system's own data
// that passes through a copy Qt makes (a QByteArray, a QString, QImage::copy).
//
// Both definitions replace Qt Core's for the libraries that reach them
// through their procedure linkage table (Qt Gui, Qt Widgets and this
// program); Qt Core's calls inside itself are bound to its own.

#include <dlfcn.h>

class QThreadPool;
class QObject;
class QEvent;

// Qt Gui hands large picture work (format conversions, smooth scaling) to
// Qt's global thread pool and waits for it on a semaphore of its own. Qt Gui
// does that work on the calling thread when it finds no global pool, so it
// finds none: the pictures come out the same, and each copy is made on the
// thread that asked for it, where the checker sees it in order.
QThreadPool* GuiGlobalThreadPool() __asm__("_ZN11QThreadPool14globalInstanceEv");

QThreadPool* GuiGlobalThreadPool() {
    return nullptr;
}

// Events posted from other threads go into Qt's queue under Qt's mutex,
// where Qt copies the queue's storage (memmove, realloc) as it grows and as
// the main thread takes events out. Every post of this program, Qt Gui and
// Qt Widgets passes through here, and the checker shows a function in a
// stack only where it calls a function built with the checker: so a post
// calls Qt's through CallQtPost, and a copy of Qt's queue inside it has
// QCoreApplication::postEvent (this definition) in its stack, which
// tools/tsan.supp names. Nothing but Qt's post runs inside it.
namespace {

using QtPost = void (*)(QObject*, QEvent*, int);

[[gnu::noinline]] void CallQtPost(QtPost post, QObject* receiver, QEvent* event, int priority) {
    post(receiver, event, priority);
}

} // namespace

void PostEvent(QObject* receiver, QEvent* event,
               int priority) __asm__("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");

void PostEvent(QObject* receiver, QEvent* event, int priority) {
    static const auto qtPost = reinterpret_cast<QtPost>(
        ::dlsym(RTLD_NEXT, "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi"));
    CallQtPost(qtPost, receiver, event, priority);
}
