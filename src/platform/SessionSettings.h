#pragma once
// Values a server's store reads with current_setting(), the counterparts of the functions the
// program defines on an SQLite connection (SqlFunctions): each is taken from its source before
// every statement, so both engines see the same value at the same moment.
#include <QList>
#include <QString>
#include <functional>

struct SessionSetting {
    QString name; // a custom setting, "<prefix>.<name>"
    std::function<QString()> source;
};

namespace SessionSettings {
// Defines (or replaces) the setting of that name for every server session.
void define(const SessionSetting& setting);
const QList<SessionSetting>& all();
}
