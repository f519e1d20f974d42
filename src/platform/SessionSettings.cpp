/*
 * Keeps one list of session settings for the whole process; a later definition with the same name
 * replaces the earlier one.
 */
#include "SessionSettings.h"

namespace {
QList<SessionSetting>& registry()
{
    static QList<SessionSetting> settings;
    return settings;
}
} // namespace

void SessionSettings::define(const SessionSetting& setting)
{
    registry().removeIf([&](const SessionSetting& s) { return s.name == setting.name; });
    registry() << setting;
}

const QList<SessionSetting>& SessionSettings::all() { return registry(); }
