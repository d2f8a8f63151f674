#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Where the app's scene stands: in front and focused, visible but not focused, or in the background.
namespace ScenePhaseType {
Q_NAMESPACE
QML_NAMED_ELEMENT(ScenePhase)

enum class ScenePhase { Active, Inactive, Background };
Q_ENUM_NS(ScenePhase)
} // namespace ScenePhaseType

using ScenePhase = ScenePhaseType::ScenePhase;
