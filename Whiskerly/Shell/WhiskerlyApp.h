#pragma once

#include <QVariantMap>

class ContentView;
class MotionManager;
class QObject;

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
