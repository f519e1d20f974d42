#pragma once
// The data module: the program directory, the database connection's file, the logged-in
// operator and the rights lookup.
#include "Rights.h"
#include "ServerSettings.h"

#include <QObject>
#include <QString>

class DBGrid;

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);

    // The executable's directory with a trailing separator, never the current directory.
    QString ProgramDir() const { return programDir_; }
    // The database file in use: RARU.DLL in the program directory when that one is writable,
    // otherwise the user's own copy in their data folder.
    QString DatabasePath() const { return databasePath_; }
    // The books this PC keeps: the file above (the default) or a server's database, as the
    // connection settings say. Closes the connection; the next query opens the books chosen.
    void UseBooks(const ServerSettings& settings);
    // The server keeping the books as the user reads it; empty when they are in the file.
    QString BooksServer() const;
    // Main.jpg beside the books or in the program directory; empty when there is none.
    QString BackgroundPicturePath() const;

    // The logged-in operator as stored in tuser; written only by a successful login.
    QString CurrentUser;

    // Whether the current operator holds one rights column (one of rightsColumnNames()). Asks the
    // database afresh on every call; null, no such operator or an empty CurrentUser: no right.
    bool HasRight(const QString& column);
    bool HasRight(Right right);

    // Saves every row of the grid's dataset, in its visible columns, to a file of the type the
    // user picks; the type picked last is preselected at the next export of the run. A written
    // file is logged in the operation log.
    void ExportGrid(DBGrid* grid, const QString& defaultFileName);

private:
    void DataModuleCreate();
    QString programDir_;
    QString databasePath_;
    ServerSettings books_;
};

// The program-wide data module.
extern TDM* DM;
