/*
 * Defines the app's logging categories; with QtWarningMsg as their threshold, debug and info
 * messages start out disabled.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcApp, "whiskerly.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "whiskerly.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNetwork, "whiskerly.network", QtWarningMsg)
Q_LOGGING_CATEGORY(lcXPromo, "whiskerly.xpromo", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTouch, "whiskerly.touch", QtWarningMsg)
