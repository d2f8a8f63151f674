// A deliberate leak of ours, made from the event loop: a timer's callback allocates and drops the
// only pointer. Under the sanitizer build, with the tests' suppressions, the leak check must report
// it at exit (tests/sanitizer/expect-leak.sh), or lsan.supp hides leaks of ours.
#include <QCoreApplication>
#include <QTimer>

namespace {
void* volatile g_lastBlock = nullptr;

void leakFromTheEventLoop()
{
    g_lastBlock = new char[4096];
    g_lastBlock = nullptr;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&app] {
        leakFromTheEventLoop();
        app.quit();
    });
    return app.exec();
}
