#pragma once

#include <QLoggingCategory>

// The app's diagnostics, one category per area, for whoever looks into how it runs: only warnings
// show unless QT_LOGGING_RULES asks for more (for example "whiskerly.network.debug=true"). What
// the app prints as part of what it does goes through Console instead, as plain lines.
Q_DECLARE_LOGGING_CATEGORY(lcApp)       // "whiskerly.app": start-up, the bundle, the first frame
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // "whiskerly.settings": the user-defaults file
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)   // "whiskerly.network": every request and how it ended
Q_DECLARE_LOGGING_CATEGORY(lcXPromo)    // "whiskerly.xpromo": the cross-promotion panel's loads
Q_DECLARE_LOGGING_CATEGORY(lcTouch)     // "whiskerly.touch": which touch a control belongs to
