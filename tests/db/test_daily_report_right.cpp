// The daily fund report's right F18: a first-release file gains it at its first opening, granted
// to the operators who keep a journal (F5 or F0); the delivered operator holds it.
#include "Connection.h"
#include "DatabaseFile.h"
#include "Database.h"
#include "Dataset.h"
#include "SchemaVersion.h"
#include "TestDatabase.h"
#include "Upgrades.h"

#include <QTemporaryDir>
#include <QTest>

class TestDailyReportRight : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Builds a first-release file holding five operators, opens it through the upgrade path, and
    // checks which of them end up with F18.
    void grantedToJournalKeepersOnUpgrade()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("RARU.DLL"));
        QList<Connection::Statement> v1;
        // Only the schema statements go in, with no upgrade steps, so the file reports the first
        // release's version.
        for (const QString& s : Database::schemaStatements())
            v1 << Connection::Statement{s, {}};
        const QString add = QStringLiteral("INSERT INTO tuser (username, F5, F0, F1) VALUES (?, ?, ?, ?)");
        // The rows cover F5 alone, F0 alone with F5 NULL, both, F1 alone, and all NULL. Only the
        // first three should come out with F18 = 1, so F1 by itself grants nothing.
        v1 << Connection::Statement{add, {QStringLiteral("cash"), 1, 0, 0}}
           << Connection::Statement{add, {QStringLiteral("bank"), QVariant(), 1, 0}}
           << Connection::Statement{add, {QStringLiteral("both"), 1, 1, 1}}
           << Connection::Statement{add, {QStringLiteral("period only"), 0, 0, 1}}
           << Connection::Statement{add, {QStringLiteral("nothing"), QVariant(), QVariant(), QVariant()}};
        DatabaseFile::create(path, v1);
        QCOMPARE(Database::fileVersion(path), SchemaVersion::firstRelease);

        Connection& c = Connection::instance();
        c.setDatabasePath(path);
        Database::upgradeOnOpen(c);
        Dataset users;
        // Ordering by userID returns the operators in insertion order, which is the order the
        // expected list below assumes.
        users.open(QStringLiteral("SELECT username, F18 FROM tuser ORDER BY userID"));
        QStringList granted;
        for (int r = 0; r < users.rowCount(); ++r) {
            const QVariant f18 = users.valueAt(r, 1);
            // NULL is written out as "null" so it cannot be mistaken for an empty or zero value.
            granted << users.valueAt(r, 0).toString() + u'=' + (f18.isNull() ? QStringLiteral("null") : f18.toString());
        }
        QCOMPARE(granted, QStringList({QStringLiteral("cash=1"), QStringLiteral("bank=1"), QStringLiteral("both=1"),
                                       QStringLiteral("period only=null"), QStringLiteral("nothing=null")}));
        // The column refuses what is no yes/no value, like every rights column.
        QVERIFY_THROWS_EXCEPTION(std::exception, c.run(QStringLiteral("UPDATE tuser SET F18 = 2")));
        // The connection is closed before the file's version is read directly from the file.
        c.close();
        c.setOpenCheck({});
        // The check uses >= because later steps may raise the version past the one that adds this
        // right.
        QVERIFY(Database::fileVersion(path) >= SchemaVersion::dailyReportRight);
    }

    void deliveredAdminHoldsIt()
    {
        TestDatabase db;
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT F18 FROM tuser WHERE username = ?"), {Database::deliveredOperator}).toInt(), 1);
    }
};

QTEST_MAIN(TestDailyReportRight)
#include "test_daily_report_right.moc"
