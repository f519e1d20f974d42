// Where a PC keeps its books: the settings file, the connection string handed to the client
// library, and the client library's password file.
#include "AppError.h"
#include "PgPass.h"
#include "ServerSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestServerSettings : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString text(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    void noSettingsMeansTheLocalFile()
    {
        const ServerSettings s = ServerSettingsStore::load(dir.filePath(u"none.ini"_s));
        QVERIFY(!s.useServer);
        QCOMPARE(s.port, 5432);
    }

    void settingsComeBackAsSaved()
    {
        ServerSettings s;
        s.useServer = true;
        s.host = u" 账务服务器 "_s;
        s.port = 6543;
        s.database = u"cashbook"_s;
        s.user = u"会计"_s;
        const QString path = dir.filePath(u"sub/连接设置.ini"_s);
        ServerSettingsStore::save(s, path);
        ServerSettings expected = s;
        expected.host = u"账务服务器"_s; // kept trimmed
        QCOMPARE(ServerSettingsStore::load(path), expected);
        QVERIFY(!text(path).contains(u"password"_s, Qt::CaseInsensitive));
    }

    void connectionStringForTheClientLibrary_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fields") << u"10.0.0.5"_s << u"books"_s << QString()
                                << u"host='10.0.0.5' port='5432' dbname='books' user='u' connect_timeout='10'"_s;
        QTest::newRow("quote and backslash in a value") << u"h"_s << u"a'b\\c d"_s << QString()
                                                        << u"host='h' port='5432' dbname='a\\'b\\\\c d' user='u' connect_timeout='10'"_s;
        QTest::newRow("a typed string wins") << u"h"_s << u"books"_s << u" service=office "_s << u"service=office"_s;
        QTest::newRow("a typed URI wins") << u"h"_s << u"books"_s << u"postgresql://srv/books"_s << u"postgresql://srv/books"_s;
    }
    void connectionStringForTheClientLibrary()
    {
        QFETCH(QString, host);
        QFETCH(QString, database);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        ServerSettings s;
        s.host = host;
        s.database = database;
        s.user = u"u"_s;
        s.connectionString = typed;
        QCOMPARE(s.libpqConnectionString(), expected);
    }

    void passwordFileKeepsOtherLinesAndReplacesItsOwn()
    {
        const QString path = dir.filePath(u"pgpass"_s);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("# office\nother:5432:*:bob:secret\nsrv:5432:books:me:old\n");
        }
        PgPass::store(path, {u"srv"_s, u"5432"_s, u"books"_s, u"me"_s, u"n:e\\w"_s});
        PgPass::store(path, {u"srv"_s, u"5432"_s, u"books:2"_s, u"me"_s, u"x"_s});
        QCOMPARE(text(path), u"# office\nother:5432:*:bob:secret\nsrv:5432:books:me:n\\:e\\\\w\nsrv:5432:books\\:2:me:x\n"_s);
        // The client library ignores a password file that others may read.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void unwritablePasswordFileIsTold()
    {
        const QString path = dir.filePath(u"no-such-folder/pgpass"_s);
        QVERIFY_THROWS_EXCEPTION(AppError, PgPass::store(path, {u"h"_s, u"5432"_s, u"d"_s, u"u"_s, u"p"_s}));
    }
};

QTEST_MAIN(TestServerSettings)
#include "test_server_settings.moc"
