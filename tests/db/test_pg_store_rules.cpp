// The store's rules on both engines: the same values refused, text equal and ordered alike
// (letters A-Z folded, nothing else), the closed-month lock and the carry rules refusing in the
// same words, reconciliation pairs undone alike, and rows numbered alike.
#include "BothEngines.h"
#include "AppError.h"
#include "ClosedMonths.h"
#include "SchemaVersion.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Runs the same SQL on a file engine and a server engine through BothEngines and checks that both
// accept or refuse it alike and leave equal rows behind. Each test builds its own BothEngines, so
// nothing carries between tests or data rows. The data-driven tests take statements and expected
// outcomes from their _data slots. After each change the test reads the touched table on both
// engines, so a difference in stored rows fails even when the errors match. The engines are
// expected to differ in one place only: how keys are numbered after a refused or rolled-back
// insert.
Q_DECLARE_METATYPE(QVariantList)

namespace {
// n counts whole strings, not UTF-16 units: repeat("😀", 4) is 8 units long but 4 characters, which
// the width rows below depend on.
QString repeat(const QString& s, int n) { return s.repeated(n); }

// Every statement of `setup` must run on both engines.
#define SETUP(engines, statements)                                                                                     \
    for (const QString& st : statements) {                                                                             \
        const auto [file, server] = engines.run(st);                                                                   \
        QVERIFY2(file.error.isEmpty() && server.error.isEmpty(), qPrintable(st + u": "_s + file.error + server.error)); \
    }
} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestPgStoreRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A value either engine keeps, the other keeps alike; a value one refuses, the other refuses.
    void checksRefuseTheSameValues_data()
    {
        // The SQL to run, with one ? for each element of values, bound in order.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QVariantList>("values");
        // Whether both engines must accept the insert; false means both must refuse it.
        QTest::addColumn<bool>("kept");
        // The table read back on both engines after the insert, so a kept value must also be
        // stored alike.
        QTest::addColumn<QString>("table");

        // 8 characters are kept and 9 refused, so the limit on this column lies at exactly 8.
        const QString handler = u"INSERT INTO XJRJZ (JingBR) VALUES (?)"_s;
        QTest::newRow("handler of 8") << handler << QVariantList{repeat(u"张"_s, 8)} << true << u"XJRJZ"_s;
        QTest::newRow("handler of 9") << handler << QVariantList{repeat(u"张"_s, 9)} << false << u"XJRJZ"_s;
        // Each emoji is a surrogate pair, two UTF-16 units: 4 of them are 8 units and are kept,
        // while 5 are refused. The limit is therefore 4 characters, not 8 units.
        QTest::newRow("widths count characters, not UTF-16 units")
            << u"INSERT INTO XJRJZ (ZhanYaoType) VALUES (?)"_s << QVariantList{repeat(u"😀"_s, 4)} << true << u"XJRJZ"_s;
        QTest::newRow("five wide characters in four")
            << u"INSERT INTO XJRJZ (ZhanYaoType) VALUES (?)"_s << QVariantList{repeat(u"😀"_s, 5)} << false << u"XJRJZ"_s;
        // 200 kept and 201 refused puts the limit at exactly 200 characters.
        QTest::newRow("detail of 200") << u"INSERT INTO YHRJZ (Detail) VALUES (?)"_s << QVariantList{repeat(u"明"_s, 200)} << true << u"YHRJZ"_s;
        QTest::newRow("detail of 201") << u"INSERT INTO YHRJZ (Detail) VALUES (?)"_s << QVariantList{repeat(u"明"_s, 201)} << false << u"YHRJZ"_s;
        QTest::newRow("summary of 61") << u"INSERT INTO ZhanYao (ZhanYao) VALUES (?)"_s << QVariantList{repeat(u"摘"_s, 61)} << false << u"ZhanYao"_s;
        QTest::newRow("account of 61") << u"INSERT INTO bankInfo (bankName) VALUES (?)"_s << QVariantList{repeat(u"行"_s, 61)} << false << u"bankInfo"_s;
        // An integer bound to a text column is kept; the read-back then checks that both engines
        // store the same text for it.
        QTest::newRow("number kept as text") << u"INSERT INTO XJRJZ (PingZhengNo) VALUES (?)"_s << QVariantList{qlonglong(123)} << true << u"XJRJZ"_s;

        const QString money = u"INSERT INTO XJRJZ (JieFang) VALUES (?)"_s;
        // Money takes any whole number, from negatives up to the qlonglong maximum, including a
        // real with no fraction (2.0) and a string of digits. A fraction such as 1.5 or a word is
        // refused.
        QTest::newRow("money") << money << QVariantList{qlonglong(1234567)} << true << u"XJRJZ"_s;
        QTest::newRow("largest money") << money << QVariantList{std::numeric_limits<qlonglong>::max()} << true << u"XJRJZ"_s;
        QTest::newRow("money below zero") << money << QVariantList{qlonglong(-50000)} << true << u"XJRJZ"_s;
        QTest::newRow("money as words") << money << QVariantList{u"abc"_s} << false << u"XJRJZ"_s;
        QTest::newRow("money with a fraction") << money << QVariantList{1.5} << false << u"XJRJZ"_s;
        QTest::newRow("whole money from a real") << money << QVariantList{2.0} << true << u"XJRJZ"_s;
        QTest::newRow("money as digits") << money << QVariantList{u"42"_s} << true << u"XJRJZ"_s;

        // Only the exact shape "YYYY-MM-DD HH:MM:SS" is kept. Slashes, a missing time, a T
        // separator, a trailing line break and full-width digits are each refused.
        const QString date = u"INSERT INTO XJRJZ (YeWuRQ) VALUES (?)"_s;
        QTest::newRow("moment") << date << QVariantList{u"2024-03-01 09:30:00"_s} << true << u"XJRJZ"_s;
        QTest::newRow("date in another form") << date << QVariantList{u"2024/3/1"_s} << false << u"XJRJZ"_s;
        QTest::newRow("date without time") << date << QVariantList{u"2024-03-01"_s} << false << u"XJRJZ"_s;
        QTest::newRow("moment with a T") << date << QVariantList{u"2024-03-01T09:30:00"_s} << false << u"XJRJZ"_s;
        QTest::newRow("moment and a line break") << date << QVariantList{u"2024-03-01 09:30:00\n"_s} << false << u"XJRJZ"_s;
        QTest::newRow("full-width digits") << date << QVariantList{u"２０２４-03-01 09:30:00"_s} << false << u"XJRJZ"_s;
        QTest::newRow("entered at in another form") << u"INSERT INTO YHRJZ (FilltDate) VALUES (?)"_s << QVariantList{u"1.3.2024"_s} << false << u"YHRJZ"_s;

        // The right columns keep 1 and NULL and refuse 2; F18 follows the same rule as F1.
        const QString right = u"INSERT INTO tuser (username, F1) VALUES ('x', ?)"_s;
        QTest::newRow("right granted") << right << QVariantList{qlonglong(1)} << true << u"tuser"_s;
        QTest::newRow("right of 2") << right << QVariantList{qlonglong(2)} << false << u"tuser"_s;
        QTest::newRow("right not set") << right << QVariantList{QVariant()} << true << u"tuser"_s;
        QTest::newRow("newest right of 2") << u"INSERT INTO tuser (username, F18) VALUES ('x', ?)"_s << QVariantList{qlonglong(2)} << false << u"tuser"_s;

        // The month must be "YYYY-MM" with a two-digit month: "2024-3" is refused, but "2024-13"
        // is kept because only the shape is checked, not the range.
        const QString month = u"INSERT INTO JieZhangYue (YueFen, JieZhangSJ, JieZhangRen) VALUES (?, '2024-04-01 08:00:00', 'admin')"_s;
        QTest::newRow("closed month") << month << QVariantList{u"2024-03"_s} << true << u"JieZhangYue"_s;
        QTest::newRow("closed month in another form") << month << QVariantList{u"2024-3"_s} << false << u"JieZhangYue"_s;
        QTest::newRow("month 13 passes the shape") << month << QVariantList{u"2024-13"_s} << true << u"JieZhangYue"_s;
        // The closing time follows the same full-moment rule as entry dates, so a date without a
        // time is refused.
        QTest::newRow("closed at in another form")
            << u"INSERT INTO JieZhangYue (YueFen, JieZhangSJ) VALUES ('2024-03', ?)"_s << QVariantList{u"2024-04-01"_s} << false << u"JieZhangYue"_s;

        // A statement line is kept with income only. It is refused when both income and outgo are
        // non-zero, when an amount is negative, when the account is empty, or when the time is
        // NULL.
        const QString line = u"INSERT INTO YinHangDuiZhangDan (KaiHuBank, JiaoYiSJ, ShouRu, ZhiChu, DaoRuSJ) VALUES (?, ?, ?, ?, '2024-04-01 08:00:00')"_s;
        QTest::newRow("statement line") << line << QVariantList{u"工行"_s, u"2024-03-01 00:00:00"_s, 10000, 0} << true << u"YinHangDuiZhangDan"_s;
        QTest::newRow("line both ways") << line << QVariantList{u"工行"_s, u"2024-03-01 00:00:00"_s, 10000, 10000} << false << u"YinHangDuiZhangDan"_s;
        QTest::newRow("line below zero") << line << QVariantList{u"工行"_s, u"2024-03-01 00:00:00"_s, -1, 0} << false << u"YinHangDuiZhangDan"_s;
        QTest::newRow("line without account") << line << QVariantList{u""_s, u"2024-03-01 00:00:00"_s, 1, 0} << false << u"YinHangDuiZhangDan"_s;
        QTest::newRow("line without time") << line << QVariantList{u"工行"_s, QVariant(), 1, 0} << false << u"YinHangDuiZhangDan"_s;
        // Both sides of the pair are bound NULL, so neither an entry nor a line is named; a
        // ShouGong of 2 is refused as well.
        const QString pair = u"INSERT INTO YinHangDuiZhang (ZuHao, RiJiZhangID, DuiZhangDanID, ShouGong, DuiZhangSJ) VALUES (1, ?, ?, ?, '2024-04-01 08:00:00')"_s;
        QTest::newRow("pair naming nothing") << pair << QVariantList{QVariant(), QVariant(), 0} << false << u"YinHangDuiZhang"_s;
        QTest::newRow("pair by hand of 2") << pair << QVariantList{QVariant(), QVariant(), 2} << false << u"YinHangDuiZhang"_s;
        // 2001 characters are refused in GeShi.
        QTest::newRow("column mapping of 2001") << u"INSERT INTO YinHangDuiZhangGeShi (KaiHuBank, GeShi) VALUES ('工行', ?)"_s
                                                << QVariantList{repeat(u"x"_s, 2001)} << false << u"YinHangDuiZhangGeShi"_s;
        // A log time without seconds and without a two-digit hour breaks the full-moment shape.
        QTest::newRow("log row at another time") << u"INSERT INTO CaoZuoRiZhi (LeiBie, ShiJian) VALUES ('登录', ?)"_s
                                                 << QVariantList{u"2024-04-01 8:00"_s} << false << u"CaoZuoRiZhi"_s;
    }
    // One fresh BothEngines per data row, so the engines hold only what this insert added.
    void checksRefuseTheSameValues()
    {
        QFETCH(QString, insert);
        QFETCH(QVariantList, values);
        QFETCH(bool, kept);
        QFETCH(QString, table);
        BothEngines engines;
        const auto [file, server] = engines.run(insert, values);
        // On a mismatch the failure message prints that engine's own error.
        QVERIFY2(file.error.isEmpty() == kept, qPrintable(file.error));
        QVERIFY2(server.error.isEmpty() == kept, qPrintable(server.error));
        // The insert adds at most one row, so no ORDER BY is needed to compare the two tables.
        const auto [fileRows, serverRows] = engines.run(u"SELECT * FROM %1"_s.arg(table));
        QCOMPARE(serverRows, fileRows);
    }

    // Names compare, sort, group and match as NOCASE does: ICBC is icbc, ＩＣＢＣ is not ｉｃｂｃ,
    // É is not é.
    void textEqualityAndOrder()
    {
        // The names mix ASCII case variants, full-width letters, accented Latin, ß, Greek, CJK and
        // punctuation that sorts between 'Z' (0x5A) and 'a' (0x61), such as '_' and '['.
        BothEngines engines;
        const QStringList names = {u"ICBC"_s,  u"icbc"_s,  u"Icbc"_s,   u"ＩＣＢＣ"_s, u"ｉｃｂｃ"_s, u"École"_s, u"école"_s,
                                   u"ÉCOLE"_s, u"straße"_s, u"STRASSE"_s, u"Zeta"_s,     u"_x"_s,       u"[x"_s,    u"ab"_s,
                                   u"AB_"_s,   u"a b"_s,   u"中国银行"_s, u"中国银行A"_s, u"中国银行a"_s, u"Ω"_s,    u"ω"_s};
        for (const QString& n : names) {
            const auto [file, server] = engines.run(u"INSERT INTO bankInfo (bankName) VALUES (?)"_s, {n});
            // All 21 names must be kept, so bankName itself allows names that differ only in case.
            QVERIFY2(file.error.isEmpty() && server.error.isEmpty(), qPrintable(file.error + server.error));
        }
        // bankID breaks ties in ORDER BY, so rows that fold equal still come out in a fixed order.
        // The GROUP BY, DISTINCT and self-join reads show which names each engine treats as equal.
        const QStringList reads = {
            u"SELECT bankName FROM bankInfo ORDER BY bankName, bankID"_s,
            u"SELECT bankName FROM bankInfo ORDER BY bankName DESC, bankID"_s,
            u"SELECT min(bankID), count(*) FROM bankInfo GROUP BY bankName ORDER BY min(bankID)"_s,
            u"SELECT count(DISTINCT bankName), min(bankName), max(bankName) FROM bankInfo"_s,
            u"SELECT a.bankID, b.bankID FROM bankInfo a JOIN bankInfo b ON a.bankName = b.bankName AND a.bankID < b.bankID ORDER BY 1, 2"_s,
        };
        for (const QString& read : reads) {
            const auto [file, server] = engines.run(read);
            QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
            // The whole result is compared, error text included, not only the rows.
            QCOMPARE(server, file);
        }
        // Lower-case folding: "_" (0x5F) sorts before "zeta", where upper-case folding would put it after "ZETA".
        QVERIFY(engines.onFile(reads[0]).rows.indexOf(QStringList{u"_x"_s}) < engines.onFile(reads[0]).rows.indexOf(QStringList{u"Zeta"_s}));

        // Each probe goes through =, IN, < and a LIKE with no wildcards. "STRAßE" checks that ß is
        // not expanded to SS, and "éCOLE" that É is not folded to é.
        const QStringList probes = {u"icbc"_s, u"ICBC"_s, u"ｉｃｂｃ"_s, u"ＩＣＢＣ"_s, u"ÉCOLE"_s, u"éCOLE"_s, u"STRAßE"_s, u"中国银行A"_s, u"Ω"_s, u"ab"_s};
        for (const QString& p : probes) {
            for (const QString& read : {u"SELECT bankID FROM bankInfo WHERE bankName = ? ORDER BY bankID"_s,
                                        u"SELECT bankID FROM bankInfo WHERE bankName IN (?, 'none') ORDER BY bankID"_s,
                                        u"SELECT count(*) FROM bankInfo WHERE bankName < ?"_s,
                                        u"SELECT bankID FROM bankInfo WHERE bankName LIKE ? ORDER BY bankID"_s}) {
                const auto [file, server] = engines.run(read, {p});
                QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
                QCOMPARE(server, file);
            }
        }
        // These patterns use % and _ with full-width, accented, CJK and Greek text, so LIKE must
        // fold A-Z only and treat its wildcards alike on both engines.
        for (const QString& pattern : {u"icb%"_s, u"%CBC"_s, u"ｉ%"_s, u"é%"_s, u"%行a"_s, u"a_"_s, u"A%_"_s, u"%Ω%"_s}) {
            const auto [file, server] = engines.run(u"SELECT bankID FROM bankInfo WHERE bankName LIKE ? ORDER BY bankID"_s, {pattern});
            QCOMPARE(server, file);
        }

        // A unique name is unique without regard to A-Z only.
        for (const auto& [first, second, bothKept] :
             {std::tuple{u"ICBC"_s, u"icbc"_s, false}, std::tuple{u"ＩＣＢＣ"_s, u"ｉｃｂｃ"_s, true}, std::tuple{u"École"_s, u"école"_s, true}}) {
            // KaiHuBank in this table is unique under the same folding: ICBC then icbc is refused,
            // while the full-width and accented pairs are both kept.
            const QString insert = u"INSERT INTO YinHangDuiZhangGeShi (KaiHuBank, GeShi) VALUES (?, 'a=b')"_s;
            // The table is emptied before each pair, so a name left by an earlier pair cannot
            // collide with this one.
            SETUP(engines, QStringList{u"DELETE FROM YinHangDuiZhangGeShi"_s});
            const auto [fileFirst, serverFirst] = engines.run(insert, {first});
            QVERIFY(fileFirst.error.isEmpty() && serverFirst.error.isEmpty());
            const auto [file, server] = engines.run(insert, {second});
            // Only whether the second insert is refused is checked, not the wording of the
            // refusal.
            QCOMPARE(file.error.isEmpty(), bothKept);
            QCOMPARE(server.error.isEmpty(), bothKept);
        }
    }

    // citext folds case by the database's character classes: in a database made for another
    // locale it would take É for é. The server schema refuses such a database.
    void serverBooksNeedCCharacterClasses()
    {
        // A database created with the C.UTF-8 locale, which the schema is expected to refuse.
        PgTestDatabase server(u"C.UTF-8"_s);
        // In this database ILIKE matches 'É' to 'é', which shows that its case folding reaches
        // beyond A-Z.
        QCOMPARE(server.session().scalar(u"SELECT 'É'::text ILIKE 'é'"_s, {}), QVariant(1LL));
        try {
            // loadSchema must throw; reaching QFAIL means the schema was loaded into this
            // database.
            server.loadSchema(SchemaVersion::current);
            QFAIL("schema loaded into a C.UTF-8 database");
        } catch (const AppError& e) {
            // The refusal must name the LC_CTYPE setting it requires.
            QVERIFY2(e.message().contains(u"LC_CTYPE 'C'"_s), qPrintable(e.message()));
        }
    }

    // The lock of closed months and the carry entries' rules, in the same words.
    void closedMonthsRefuseAlike_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        // The refusal texts naming the closed months 2024-01 (jan) and 2023-12 (dec), matched word
        // for word.
        const QString jan = u"2024年01月已结账，不能修改"_s;
        const QString dec = u"2023年12月已结账，不能修改"_s;
        // In the setup, XJRJZ autoID 1 is in December, 2 in January, 3 in open February and 4 is
        // the carry row. YHRJZ 1 is in January, 2 is its carry row and 3 is in February.
        QTest::newRow("new entry in a closed month") << u"INSERT INTO XJRJZ (YeWuRQ, Fillter) VALUES ('2024-01-20 00:00:00', 'a')"_s << jan;
        QTest::newRow("new entry in an open month") << u"INSERT INTO XJRJZ (YeWuRQ, Fillter) VALUES ('2024-02-20 00:00:00', 'a')"_s << QString();
        QTest::newRow("change in a closed month") << u"UPDATE XJRJZ SET Remark = 'x' WHERE autoID = 2"_s << jan;
        // Remark is 'abc', so 'ABC' is a change: values are compared exactly here, not folded.
        QTest::newRow("letter case is a change") << u"UPDATE XJRJZ SET Remark = 'ABC' WHERE autoID = 2"_s << jan;
        // Rewriting the same values is kept, so the lock refuses only an update that changes a
        // value.
        QTest::newRow("rewrite changing nothing") << u"UPDATE XJRJZ SET Remark = Remark, YuE = YuE WHERE autoID = 2"_s << QString();
        QTest::newRow("balance in a closed month") << u"UPDATE XJRJZ SET YuE = 1 WHERE autoID = 2"_s << jan;
        // Row 3 is in open February; moving it into January is refused because January is closed.
        QTest::newRow("moved into a closed month") << u"UPDATE XJRJZ SET YeWuRQ = '2024-01-03 00:00:00' WHERE autoID = 3"_s << jan;
        // Row 1 is in December, so the refusal names December, the month the row is in now, rather
        // than January.
        QTest::newRow("moved between closed months names its own") << u"UPDATE XJRJZ SET YeWuRQ = '2024-01-03 00:00:00' WHERE autoID = 1"_s << dec;
        QTest::newRow("deleted in a closed month") << u"DELETE FROM XJRJZ WHERE autoID = 2"_s << jan;
        // A carry entered by hand is refused with the carry text even when dated in closed January
        // (next row), so the carry rule answers before the month lock.
        QTest::newRow("carry by hand") << u"INSERT INTO XJRJZ (YeWuRQ, JieZhuanYue) VALUES ('2024-02-01 00:00:00', '2024-02')"_s
                                       << u"上月结转的期初金额只能由月末结账生成"_s;
        QTest::newRow("carry by hand into a closed month") << u"INSERT INTO XJRJZ (YeWuRQ, JieZhuanYue) VALUES ('2024-01-01 00:00:00', '2024-02')"_s
                                                           << u"上月结转的期初金额只能由月末结账生成"_s;
        QTest::newRow("carry changed") << u"UPDATE XJRJZ SET Remark = 'x' WHERE autoID = 4"_s << u"上月结转的期初金额只能由月末结账和反结账修改"_s;
        QTest::newRow("carry moved into a closed month") << u"UPDATE XJRJZ SET YeWuRQ = '2024-01-01 00:00:00' WHERE autoID = 4"_s
                                                         << u"上月结转的期初金额只能由月末结账和反结账修改"_s;
        // Rewriting the carry's balance is kept; only its other fields are guarded.
        QTest::newRow("carry balance rewritten") << u"UPDATE XJRJZ SET YuE = 7 WHERE autoID = 4"_s << QString();
        QTest::newRow("carry deleted") << u"DELETE FROM XJRJZ WHERE autoID = 4"_s << u"上月结转的期初金额只能由反结账删除"_s;
        // Marking an ordinary entry as a carry counts as changing a carry.
        QTest::newRow("entry marked as carry") << u"UPDATE XJRJZ SET JieZhuanYue = '2024-01' WHERE autoID = 3"_s
                                               << u"上月结转的期初金额只能由月末结账和反结账修改"_s;
        QTest::newRow("bank entry in a closed month") << u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank) VALUES ('2024-01-09 00:00:00', '工行')"_s << jan;
        QTest::newRow("bank entry changed") << u"UPDATE YHRJZ SET KaiHuBank = '农行' WHERE autoID = 1"_s << jan;
        QTest::newRow("bank entry deleted") << u"DELETE FROM YHRJZ WHERE autoID = 1"_s << jan;
        QTest::newRow("bank carry deleted") << u"DELETE FROM YHRJZ WHERE autoID = 2"_s << u"上月结转的期初金额只能由反结账删除"_s;
        // Bank row 3 is in open February, so changing it is kept.
        QTest::newRow("bank entry in an open month") << u"UPDATE YHRJZ SET Remark = 'x' WHERE autoID = 3"_s << QString();
    }
    void closedMonthsRefuseAlike()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        BothEngines engines;
        // Every statement must succeed on both engines; the closed months are inserted after the
        // ordinary entries, so those entries could still be written.
        SETUP(engines, (QStringList{
                           u"INSERT INTO XJRJZ (YeWuRQ, Fillter, Remark, YuE) VALUES ('2023-12-05 00:00:00', 'a', 'abc', 10)"_s,
                           u"INSERT INTO XJRJZ (YeWuRQ, Fillter, Remark, YuE) VALUES ('2024-01-05 00:00:00', 'a', 'abc', 20)"_s,
                           u"INSERT INTO XJRJZ (YeWuRQ, Fillter, Remark, YuE) VALUES ('2024-02-05 00:00:00', 'a', 'abc', 30)"_s,
                           u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank, YuE) VALUES ('2024-01-06 00:00:00', '工行', 5)"_s,
                           u"INSERT INTO JieZhangYue (YueFen, JieZhangSJ, JieZhangRen) VALUES ('2023-12', '2024-01-01 08:00:00', 'admin')"_s,
                           u"INSERT INTO JieZhangYue (YueFen, JieZhangSJ, JieZhangRen) VALUES ('2024-01', '2024-02-01 08:00:00', 'admin')"_s,
                           u"INSERT INTO XJRJZ (YeWuRQ, Fillter, QCJE, YuE, JieZhuanYue) VALUES ('2024-02-01 00:00:00', 'a', 20, 20, '2024-01')"_s,
                           u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank, YuE, JieZhuanYue) VALUES ('2024-02-01 00:00:00', '工行', 5, '2024-01')"_s,
                           u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank, YuE) VALUES ('2024-02-07 00:00:00', '工行', 5)"_s,
                       }));
        // The embedded file names the months closed by the program in its refusal trigger.
        ClosedMonths::rewriteRefusals();

        // An empty refusal means the change must be kept; otherwise both engines must give that
        // exact text.
        const auto [file, server] = engines.run(change);
        QCOMPARE(file.error, refusal);
        QCOMPARE(server.error, refusal);
        // Both tables are compared in key order, so a refused change must leave the rows untouched
        // and a kept one must apply alike.
        for (const QString& table : {u"XJRJZ"_s, u"YHRJZ"_s}) {
            const auto [fileRows, serverRows] = engines.run(u"SELECT * FROM %1 ORDER BY autoID"_s.arg(table));
            QCOMPARE(serverRows, fileRows);
        }
    }

    // A pair names rows that exist; deleting or changing what was paired (amount, account, not
    // the account's letter case) undoes the whole pair.
    void pairsUndoneAlike_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("pair of a missing entry") << u"INSERT INTO YinHangDuiZhang (ZuHao, RiJiZhangID, ShouGong, DuiZhangSJ) VALUES (9, 99, 1, '2024-04-01 00:00:00')"_s
                                                 << u"对账的日记账记录不存在"_s;
        QTest::newRow("pair of a missing line") << u"INSERT INTO YinHangDuiZhang (ZuHao, DuiZhangDanID, ShouGong, DuiZhangSJ) VALUES (9, 99, 1, '2024-04-01 00:00:00')"_s
                                                << u"对账的对账单记录不存在"_s;
        // Entry 1 already belongs to group 1; "*" accepts any non-empty refusal, whatever the
        // wording.
        QTest::newRow("entry paired twice") << u"INSERT INTO YinHangDuiZhang (ZuHao, RiJiZhangID, ShouGong, DuiZhangSJ) VALUES (9, 1, 1, '2024-04-01 00:00:00')"_s
                                            << u"*"_s;
        // These changes are all kept; the effect on the pairs shows in the read-back of
        // YinHangDuiZhang.
        QTest::newRow("entry deleted") << u"DELETE FROM YHRJZ WHERE autoID = 1"_s << QString();
        QTest::newRow("entry's amount changed") << u"UPDATE YHRJZ SET DaiFang = 1 WHERE autoID = 1"_s << QString();
        QTest::newRow("entry's account changed") << u"UPDATE YHRJZ SET KaiHuBank = '农行' WHERE autoID = 1"_s << QString();
        // 'icbc' becomes 'ICBC', a change in letter case only, which the rule above does not count
        // as changing what was paired.
        QTest::newRow("entry's account in other letters") << u"UPDATE YHRJZ SET KaiHuBank = 'ICBC' WHERE autoID = 1"_s << QString();
        // The remark is not a paired field.
        QTest::newRow("entry's remark changed") << u"UPDATE YHRJZ SET Remark = 'x' WHERE autoID = 1"_s << QString();
        QTest::newRow("line deleted") << u"DELETE FROM YinHangDuiZhangDan WHERE autoID = 2"_s << QString();
        QTest::newRow("line's amount changed") << u"UPDATE YinHangDuiZhangDan SET ShouRu = 5 WHERE autoID = 2"_s << QString();
        QTest::newRow("line's account in other letters") << u"UPDATE YinHangDuiZhangDan SET KaiHuBank = 'ICBC' WHERE autoID = 2"_s << QString();
    }
    void pairsUndoneAlike()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        BothEngines engines;
        SETUP(engines, (QStringList{
                           u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank, JieFang) VALUES ('2024-03-01 00:00:00', 'icbc', 100)"_s,
                           u"INSERT INTO YHRJZ (yewuRQ, KaiHuBank, JieFang) VALUES ('2024-03-02 00:00:00', 'icbc', 50)"_s,
                           u"INSERT INTO YinHangDuiZhangDan (KaiHuBank, JiaoYiSJ, ShouRu, DaoRuSJ) VALUES ('icbc', '2024-03-01 00:00:00', 100, '2024-04-01 00:00:00')"_s,
                           u"INSERT INTO YinHangDuiZhangDan (KaiHuBank, JiaoYiSJ, ShouRu, DaoRuSJ) VALUES ('icbc', '2024-03-02 00:00:00', 50, '2024-04-01 00:00:00')"_s,
                           u"INSERT INTO YinHangDuiZhang (ZuHao, RiJiZhangID, ShouGong, DuiZhangSJ) VALUES (1, 1, 0, '2024-04-01 00:00:00')"_s,
                           u"INSERT INTO YinHangDuiZhang (ZuHao, DuiZhangDanID, ShouGong, DuiZhangSJ) VALUES (1, 1, 0, '2024-04-01 00:00:00')"_s,
                           u"INSERT INTO YinHangDuiZhang (ZuHao, RiJiZhangID, ShouGong, DuiZhangSJ) VALUES (2, 2, 1, '2024-04-01 00:00:00')"_s,
                           u"INSERT INTO YinHangDuiZhang (ZuHao, DuiZhangDanID, ShouGong, DuiZhangSJ) VALUES (2, 2, 1, '2024-04-01 00:00:00')"_s,
                       }));
        const auto [file, server] = engines.run(change);
        if (refusal == u"*"_s) { // refused by each engine in its own words
            QVERIFY(!file.error.isEmpty());
            QVERIFY(!server.error.isEmpty());
        } else {
            QCOMPARE(file.error, refusal);
            QCOMPARE(server.error, refusal);
        }
        // Whether a pair was undone shows only as the pair rows left, so these must match across
        // engines.
        const auto [filePairs, serverPairs] = engines.run(u"SELECT * FROM YinHangDuiZhang ORDER BY autoID"_s);
        QCOMPARE(serverPairs, filePairs);
    }

    // Keys as SQLite gives them: after the largest ever given, a given key kept; the counters
    // alike. A refused or rolled-back insert leaves no gap in the file, where the server leaves its
    // number unused (a sequence is not rolled back, so writers need not wait for each other).
    void rowsNumberedAlike()
    {
        BothEngines engines;
        // ZhanYao: 'd' gets key 4 after 3 is deleted, because keys follow the largest ever given.
        // bankInfo: 'next' follows the given 10 with 11, and after 11 is deleted a NULL key still
        // gets 12. XJRJZ gets its first row, 'a' with key 1.
        SETUP(engines, (QStringList{
                           u"INSERT INTO ZhanYao (ZhanYao) VALUES ('a')"_s,
                           u"INSERT INTO ZhanYao (ZhanYao) VALUES ('b')"_s,
                           u"INSERT INTO ZhanYao (ZhanYao) VALUES ('c')"_s,
                           u"DELETE FROM ZhanYao WHERE AutoID = 3"_s,
                           u"INSERT INTO ZhanYao (ZhanYao) VALUES ('d')"_s,
                           u"INSERT INTO bankInfo (bankName, bankID) VALUES ('given', 10)"_s,
                           u"INSERT INTO bankInfo (bankName) VALUES ('next')"_s,
                           u"DELETE FROM bankInfo WHERE bankID = 11"_s,
                           u"INSERT INTO bankInfo (bankName, bankID) VALUES ('null key', NULL)"_s,
                           u"INSERT INTO XJRJZ (JingBR) VALUES ('a')"_s,
                       }));
        // 9 characters break the 8-character limit on JingBR, so this insert is refused on both
        // engines.
        const auto [fileRefused, serverRefused] = engines.run(u"INSERT INTO XJRJZ (JingBR) VALUES (?)"_s, {repeat(u"长"_s, 9)});
        QVERIFY(!fileRefused.error.isEmpty() && !serverRefused.error.isEmpty());
        // The rolled-back row leaves no data behind; only the numbering shows whether it used up a
        // key.
        SETUP(engines, (QStringList{u"BEGIN"_s, u"INSERT INTO XJRJZ (JingBR) VALUES ('gone')"_s, u"ROLLBACK"_s,
                                    u"INSERT INTO XJRJZ (JingBR) VALUES ('b')"_s}));
        // The server offers sqlite_sequence too; XJRJZ is left out here because its counter is
        // meant to differ.
        for (const QString& read : {u"SELECT AutoID, ZhanYao FROM ZhanYao ORDER BY AutoID"_s, u"SELECT * FROM bankInfo ORDER BY bankID"_s,
                                    u"SELECT name, seq FROM sqlite_sequence WHERE name <> 'XJRJZ' ORDER BY name"_s}) {
            const auto [file, server] = engines.run(read);
            // A non-empty result keeps the comparison from passing on two empty results.
            QVERIFY2(!file.rows.isEmpty(), qPrintable(read));
            QCOMPARE(server, file);
        }
        const auto [fileEntries, serverEntries] = engines.run(u"SELECT autoID, JingBR FROM XJRJZ ORDER BY autoID"_s);
        // The file gives 'b' key 2: neither the refused insert nor the rolled-back one left a gap.
        QCOMPARE(fileEntries.rows, (QList<QStringList>{{u"1"_s, u"a"_s}, {u"2"_s, u"b"_s}}));
        // The server gives 'b' key 4: the refused insert used 2 and the rolled-back one used 3.
        QCOMPARE(serverEntries.rows, (QList<QStringList>{{u"1"_s, u"a"_s}, {u"4"_s, u"b"_s}}));
        const auto [fileCounter, serverCounter] = engines.run(u"SELECT seq FROM sqlite_sequence WHERE name = 'XJRJZ'"_s);
        // Both counters hold the largest key given so far: 2 in the file, 4 on the server.
        QCOMPARE(fileCounter.rows, QList<QStringList>{{u"2"_s}});
        QCOMPARE(serverCounter.rows, QList<QStringList>{{u"4"_s}});
    }
};

// Runs the tests without a GUI application object; the .moc include below supplies the Q_OBJECT
// code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPgStoreRules)
#include "test_pg_store_rules.moc"
