#pragma once
// What the connection settings dialog does, apart from the window: trying the typed server,
// making the books in an empty server database, and keeping the choice (the password only in the
// client library's password file).
#include "Progress.h"
#include "ServerSettings.h"

#include <QString>

namespace ServerSetup {
// The connection string for the typed settings with the typed password, for this moment only.
// A password goes with the fields; a typed connection string carries its own (or ~/.pgpass does).
QString conninfoWith(const ServerSettings& settings, const QString& password);

// "连接成功" (with a note when the database still has to be initialised), or the reason the
// server could not be used.
QString testConnection(const ServerSettings& settings, const QString& password);

// Makes the delivered books in the typed server database; AppError when it cannot be reached or
// already holds the program's tables.
void initialise(const ServerSettings& settings, const QString& password);

// Copies the books of the file `raruDll` (any version the program can bring up to date) into the
// typed server database, made by `initialise` and holding no books yet; see ServerBooks::importFile.
void importLocal(const ServerSettings& settings, const QString& password, const QString& raruDll,
                 const Progress& progress = {});

// Keeps the settings in `settingsPath` and a typed password for the typed server, host, port,
// database and user, in the password file `passwordPath`; an empty password leaves that file alone.
void keep(const ServerSettings& settings, const QString& password, const QString& settingsPath,
          const QString& passwordPath);
}
