// SQLite's parameter marks numbered for a PostgreSQL server, in one place.
#include "ServerStatement.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestServerStatement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives SQLite-style text, the text the server should get with marks turned into
    // numbered $n parameters, and how many distinct parameters that text takes.
    void marksAreNumbered_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("parameters");
        QTest::newRow("positional") << u"SELECT * FROM t WHERE a = ? AND b > ?"_s << u"SELECT * FROM t WHERE a = $1 AND b > $2"_s << 2;
        // A name seen again takes the number it got first, so three marks here make only two
        // parameters.
        QTest::newRow("a name used again") << u"a = :x OR b = :y OR c = :x"_s << u"a = $1 OR b = $2 OR c = $1"_s << 2;
        // Names and positional marks share one counter in order of appearance: ? is $1, :a is $2,
        // the next ? is $3 and :a again is $2, so the count is 3.
        QTest::newRow("names and marks in order") << u"?, :a, ?, :a"_s << u"$1, $2, $3, $2"_s << 3;
        // The name stops at the space, so :D is one parameter however the statement's keywords are
        // cased.
        QTest::newRow("name ends at a sign") << u"UPdate p Set y=:D "_s << u"UPdate p Set y=$1 "_s << 1;
        QTest::newRow("mark in text") << u"'?' || ?"_s << u"'?' || $1"_s << 1;
        QTest::newRow("quote in text") << u"'it''s :x ?', ?"_s << u"'it''s :x ?', $1"_s << 1;
        // Colons inside quoted text are not marks, so the time is kept and only :u becomes $1.
        QTest::newRow("time in text") << u"t >= '09:30:00' AND u = :u"_s << u"t >= '09:30:00' AND u = $1"_s << 1;
        QTest::newRow("quoted name") << u"\"we?ird:x\" = ?"_s << u"\"we?ird:x\" = $1"_s << 1;
        // A double colon is a cast, so ::text and ::citext stay as written while the lone ?
        // becomes $1.
        QTest::newRow("cast") << u"?::text = x::citext"_s << u"$1::text = x::citext"_s << 1;
        QTest::newRow("line comment") << u"-- what? :x\n?"_s << u"-- what? :x\n$1"_s << 1;
        QTest::newRow("block comment") << u"/* :x ? */ :y"_s << u"/* :x ? */ $1"_s << 1;
        // A colon followed by a digit is no name, so the slice is left alone and the count is 0.
        QTest::newRow("slice") << u"a[1:2]"_s << u"a[1:2]"_s << 0;
        // A name may be written in Chinese letters, and the colon inside the quoted text stays.
        QTest::newRow("Chinese name of a value") << u"INSERT INTO t VALUES (:金额, '收:款')"_s << u"INSERT INTO t VALUES ($1, '收:款')"_s << 1;
    }
    void marksAreNumbered()
    {
        QFETCH(QString, sql);
        QFETCH(QString, server);
        QFETCH(int, parameters);
        // The rewritten text comes back as UTF-8 bytes, hence fromUtf8 before comparing.
        const ServerStatement st = serverStatement(sql);
        QCOMPARE(QString::fromUtf8(st.text), server);
        QCOMPARE(st.parameters, parameters);
    }

    // Result names as the statement spells them, whatever case the server gives.
    void resultNamesAsWritten_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        // The server gives result names folded to lower case; spelledAsWritten looks the name up
        // in the statement and returns the spelling written there.
        QTest::newRow("alias") << QStringLiteral("SELECT sum(x) AS JF FROM t") << QStringLiteral("jf") << QStringLiteral("JF");
        // Where the name appears several times, the alias after AS is the spelling returned, not
        // the earlier lower-case uses.
        QTest::newRow("alias over an earlier use")
            << QStringLiteral("SELECT min(substr(zhanyao, 1)) AS ZhanYao FROM t GROUP BY lower(zhanyao)") << QStringLiteral("zhanyao")
            << QStringLiteral("ZhanYao");
        QTest::newRow("column named") << QStringLiteral("SELECT YeWuRQ, x FROM t") << QStringLiteral("yewurq") << QStringLiteral("YeWuRQ");
        // Only whole words match: JFX does not count, so the lower-case jf written later is
        // returned.
        QTest::newRow("whole words only") << QStringLiteral("SELECT JFX, jf FROM t") << QStringLiteral("jf") << QStringLiteral("jf");
        QTest::newRow("written in lower case") << QStringLiteral("SELECT date(YeWuRQ) AS yewurq FROM t")
                                               << QStringLiteral("yewurq") << QStringLiteral("yewurq");
        // A name the statement never spells, as with SELECT *, gives an empty string.
        QTest::newRow("not in the statement") << QStringLiteral("SELECT * FROM t") << QStringLiteral("kaihubank") << QString();
    }
    void resultNamesAsWritten()
    {
        QFETCH(QString, sql);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(spelledAsWritten(sql, given), expected);
    }
};

// No application object is made, since the rewriting is only text work.
QTEST_APPLESS_MAIN(TestServerStatement)
#include "test_server_statement.moc"
