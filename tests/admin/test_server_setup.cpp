// Choosing where the books are: the settings dialog's work against the test run's server (trying
// it, initialising an empty database, keeping the choice and the password apart), the program
// starting on the books the settings name, and the login listing the operators of the books
// chosen in the dialog.
#include "AppError.h"
#include "Connection.h"
#include "FakeMessages.h"
#include "PgTestDatabase.h"
#include "ServerSetup.h"
#include "TestDatabase.h"
#include "u_about.h"
#include "uDM.h"
#include "uLianJieSheZhi.h"
#include "uLogin.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The fields naming a test database, as a user types them.
ServerSettings settingsFor(const PgTestDatabase& db)
{
    ServerSettings s;
    s.useServer = true;
    const QString conninfo = db.conninfo();
    const auto value = [&](const QString& key) {
        const qsizetype at = conninfo.indexOf(key + u"='"_s) + key.size() + 2;
        return conninfo.mid(at, conninfo.indexOf(u'\'', at) - at);
    };
    s.host = value(u"host"_s);
    s.port = 5432;
    s.database = db.name();
    s.user = u"zz_books"_s;
    return s;
}

QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TestServerSetup : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(ServerSettingsStore::defaultPath());
    }
    void cleanup() { QFile::remove(ServerSettingsStore::defaultPath()); }

    void passwordGoesWithTheFieldsOnly_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fields") << QString() << u"pa'ss\\w"_s
                                << u"host='h' port='5432' dbname='d' user='u' connect_timeout='10' password='pa\\'ss\\\\w'"_s;
        QTest::newRow("no password") << QString() << QString() << u"host='h' port='5432' dbname='d' user='u' connect_timeout='10'"_s;
        QTest::newRow("typed string") << u"service=office"_s << u"x"_s << u"service=office"_s;
    }
    void passwordGoesWithTheFieldsOnly()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        ServerSettings s{true, u"h"_s, 5432, u"d"_s, u"u"_s, connectionString};
        QCOMPARE(ServerSetup::conninfoWith(s, password), expected);
    }

    void testConnectionSaysWhatItFound()
    {
        PgTestDatabase db;
        const ServerSettings s = settingsFor(db);
        QCOMPARE(ServerSetup::testConnection(s, {}), u"连接成功\n数据库是空的，请先初始化服务器数据库"_s);
        ServerSetup::initialise(s, {});
        QCOMPARE(ServerSetup::testConnection(s, {}), u"连接成功"_s);
        QVERIFY_THROWS_EXCEPTION(AppError, ServerSetup::initialise(s, {}));
        ServerSettings missing = s;
        missing.database = u"zz_no_such_database"_s;
        QVERIFY(ServerSetup::testConnection(missing, {}).startsWith(u"无法连接数据库服务器"_s));
    }

    void keepWritesThePasswordOnlyToThePasswordFile()
    {
        const QString settingsPath = dir.filePath(u"kept.ini"_s);
        const QString passwordPath = dir.filePath(u"pgpass"_s);
        const ServerSettings s{true, u"账务服务器"_s, 5433, u"cashbook"_s, u"会计"_s, QString()};
        ServerSetup::keep(s, u"秘密pw"_s, settingsPath, passwordPath);
        QCOMPARE(ServerSettingsStore::load(settingsPath), s);
        QVERIFY(!fileText(settingsPath).contains(u"秘密pw"_s));
        QCOMPARE(fileText(passwordPath).trimmed(), u"账务服务器:5433:cashbook:会计:秘密pw"_s);
        QCOMPARE(QFile::permissions(passwordPath) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void dialogKeepsWhatIsTyped()
    {
        const QString settingsPath = dir.filePath(u"dialog.ini"_s);
        const QString passwordPath = dir.filePath(u"dialog-pgpass"_s);
        TfrmLianJieSheZhi dlg(nullptr, settingsPath, passwordPath);
        QCOMPARE(dlg.windowTitle(), u"连接设置"_s);
        // No settings: the file, and the server's boxes out of use.
        QVERIFY(dlg.rbFile->isChecked() && !dlg.edHost->isEnabled() && !dlg.btnInitialise->isEnabled());
        QVERIFY(!dlg.btnOK->autoDefault() && !dlg.btnCancel->autoDefault());
        dlg.rbServer->setChecked(true);
        QVERIFY(dlg.edHost->isEnabled() && dlg.btnTest->isEnabled());
        dlg.edHost->setText(u" 10.0.0.5 "_s);
        dlg.sePort->setValue(6543);
        dlg.edDatabase->setText(u"books"_s);
        dlg.edUser->setText(u"clerk"_s);
        dlg.edPassword->setText(u"pw"_s);
        dlg.btnOK->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const ServerSettings kept = ServerSettingsStore::load(settingsPath);
        QCOMPARE(kept, (ServerSettings{true, u"10.0.0.5"_s, 6543, u"books"_s, u"clerk"_s, QString()}));
        QCOMPARE(fileText(passwordPath).trimmed(), u"10.0.0.5:6543:books:clerk:pw"_s);
        // Shown again as kept.
        TfrmLianJieSheZhi again(nullptr, settingsPath, passwordPath);
        QCOMPARE(again.typed(), kept);
        QVERIFY(again.edPassword->text().isEmpty());
    }

    void programStartsOnTheBooksTheSettingsName()
    {
        PgTestDatabase db;
        const ServerSettings s = settingsFor(db);
        ServerSetup::initialise(s, {});
        {
            TDM dm;
            QVERIFY(!Connection::instance().isServer());
            QVERIFY(dm.BooksServer().isEmpty());
        }
        ServerSettingsStore::save(s);
        TDM dm;
        DM = &dm;
        QCOMPARE(Connection::instance().serverConnection(), s.libpqConnectionString());
        QCOMPARE(Connection::instance().scalar(u"SELECT username FROM tuser"_s).toString(), u"admin"_s);
        Tfrmabout about(nullptr);
        QCOMPARE(about.databaseLine->text(), u"数据库服务器："_s + s.shownName());
        DM = nullptr;
    }

    // 导入本机数据: the file's books go into the new server database, with progress.
    void importPutsThisPcsBooksOnTheServer()
    {
        TestDatabase file;
        TestDatabase::exec(u"INSERT INTO XJRJZ (YeWuRQ, ZhanYao, JieFang, YuE, Fillter) VALUES ('2024-03-02 09:00:00', '本机', 100, 100, 'admin')"_s);
        TestDatabase::addOperator(u"本机会计"_s, u"x"_s, {});
        Connection::instance().close();
        PgTestDatabase db;
        ServerSetup::initialise(settingsFor(db), {});
        qint64 done = 0, total = 0;
        ServerSetup::importLocal(settingsFor(db), {}, file.path(), [&](qint64 d, qint64 t) { done = d, total = t; });
        QCOMPARE(db.session().scalar(u"SELECT ZhanYao FROM XJRJZ"_s, {}).toString(), u"本机"_s);
        QCOMPARE(db.session().scalar(u"SELECT count(*) FROM tuser"_s, {}).toInt(), 2);
        QVERIFY(total > 0 && done == total);
        // A second import finds books there and changes nothing.
        QVERIFY_THROWS_EXCEPTION(AppError, ServerSetup::importLocal(settingsFor(db), {}, file.path()));
        QCOMPARE(db.session().scalar(u"SELECT count(*) FROM XJRJZ"_s, {}).toInt(), 1);
    }

    void loginListsTheOperatorsOfTheBooksChosen()
    {
        TestDatabase file(TestDatabase::Content::Empty);
        TestDatabase::addOperator(u"本机会计"_s, u"x"_s, {});
        TDM dm;
        DM = &dm;
        Connection::instance().setDatabasePath(file.path());
        PgTestDatabase db;
        ServerSetup::initialise(settingsFor(db), {});
        TfrmLogin login(nullptr);
        login.booksChosen(settingsFor(db));
        QCOMPARE(login.ComboBox1->count(), 1);
        QCOMPARE(login.ComboBox1->itemText(0), u"admin"_s);
        DM = nullptr;
    }
};

QTEST_MAIN(TestServerSetup)
#include "test_server_setup.moc"
