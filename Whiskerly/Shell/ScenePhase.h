#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The window's phase, mapped from the desktop window: focused = active, unfocused = inactive,
// minimised or closing = background.
namespace ScenePhaseNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(ScenePhase)
enum class ScenePhase { active, inactive, background };
Q_ENUM_NS(ScenePhase)
} // namespace ScenePhaseNs
using ScenePhase = ScenePhaseNs::ScenePhase;
