/*
 * Defines the logging categories under names that logging rules can address. The QtInfoMsg
 * threshold keeps debug messages, such as the router's push and pop lines, silent until a rule
 * like quorvanta.shell.debug=true turns them on.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcShell, "quorvanta.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTimer, "quorvanta.timer", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConfig, "quorvanta.config", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLanguage, "quorvanta.language", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPreferences, "quorvanta.preferences", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSound, "quorvanta.sound", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdate, "quorvanta.update", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMeeting, "quorvanta.meeting", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRecording, "quorvanta.recording", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReports, "quorvanta.reports", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShortcuts, "quorvanta.shortcuts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcControl, "quorvanta.control", QtInfoMsg)
