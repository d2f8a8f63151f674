#pragma once

#include <QVariantMap>

#include <memory>

class ContentView;
class MotionManager;
class QObject;
class QQuickWindow;
struct DeviceOptions;

// The app: its creation starts the analytics session; its window's content is built once from the
// shared objects, created in their order.
class WhiskerlyApp {
public:
    // The process entry: runs the app until its window closes.
    static int main(int argc, char* argv[]);

    WhiskerlyApp();

    // The analytics session's options: app version, crash reporting on, log level 1.
    static QVariantMap sessionOptions();

    // Takes NotificationManager, AudioManager and SoundBoardManager, in that order, creating each on
    // first access, then the root view. Later calls give the same view.
    ContentView* rootView(MotionManager* motion, QObject* owner);

private:
    ContentView* m_rootView = nullptr;
};

// The desktop app while it runs: its stores, its analytics, the app object, the desktop's audio and
// motion, and the window, made in that order and ended in reverse. Needs the QGuiApplication.
class WhiskerlyRun {
public:
    explicit WhiskerlyRun(const DeviceOptions& device);
    ~WhiskerlyRun();
    QQuickWindow* window() const;  // none when the window could not be made

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
