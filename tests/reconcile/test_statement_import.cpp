// Statement files in the layouts Chinese banks export, imported to exact lines; broken files
// refused with their message and nothing stored; a second import of a file stores nothing.
#include "Refusal.h"
#include "Dataset.h"
#include "ReconcileFixture.h"
#include "StatementImport.h"
#include "StatementLayout.h"
#include "StatementParse.h"
#include "StatementValues.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ReconcileFixture;
using namespace Qt::Literals::StringLiterals;

namespace {

// Fixed import moment handed to every commit; storedLines expects each stored row to carry it as
// "2024-04-02 10:00:00", alongside the importer "admin".
const QDateTime importTime(QDate(2024, 4, 2), QTime(10, 0));

// Every stored line, oldest key first: when|summary|in|out|balance|counterparty|serial|file:line.
QStringList storedLines()
{
    // Reads the statement table in autoID order, so the list follows the order in which commit
    // inserted the lines rather than the order the file gave them.
    Dataset ds;
    ds.open(QStringLiteral("SELECT JiaoYiSJ, ZhanYao, ShouRu, ZhiChu, YuE, DuiFangHuMing, LiuShuiHao, LaiYuan, LaiYuanHang, "
                           "KaiHuBank, DaoRuRen, DaoRuSJ FROM YinHangDuiZhangDan ORDER BY autoID"));
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        // A null money column prints as "-" so an absent balance can't be mistaken for zero; other
        // values go through Money::fromStorage and print without trailing zeros, e.g. 3200.50 as
        // "3200.5".
        const auto m = [&](int f) { return ds.valueAt(r, f).isNull() ? QStringLiteral("-") : Money::fromStorage(ds.valueAt(r, f)).toString(); };
        // Only the first nine columns go into the compared text; the source file name and its line
        // number join as "file:line", e.g. "icbc.csv:8".
        out << QStringList{ds.valueAt(r, 0).toString(), ds.valueAt(r, 1).toString(), m(2), m(3), m(4), ds.valueAt(r, 5).toString(),
                           ds.valueAt(r, 6).toString(), ds.valueAt(r, 7).toString() + u':' + ds.valueAt(r, 8).toString()}
                   .join(u'|');
        // The account, importer and import time are the same for every row, so they are checked
        // here instead; a mismatch appends a marker naming the row, which makes the caller's
        // QCOMPARE fail and show which row.
        if (ds.valueAt(r, 9).toString() != account || ds.valueAt(r, 10).toString() != u"admin"
            || ds.valueAt(r, 11).toString() != u"2024-04-02 10:00:00")
            out << QStringLiteral("wrong stamp on line %1").arg(r);
    }
    return out;
}

} // namespace

// Each test builds its own TestDatabase; dir_ lives for the whole object, so every row writes its
// statement under a distinct file name.
class TestStatementImport : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        // parseAmount returns an empty optional to refuse, printed as "none" so one string column
        // covers both outcomes.
        QTest::addColumn<QString>("expected"); // "none" when refused
        QTest::newRow("plain") << u"1234.5"_s << u"1234.5"_s;
        QTest::newRow("thousands") << u"1,234,567.89"_s << u"1234567.89"_s;
        QTest::newRow("yuan sign") << u"¥1,234.00"_s << u"1234"_s;
        // Full-width yuan sign, minus and digits plus a trailing 元 still parse, and the value
        // prints as "-12.5".
        QTest::newRow("full-width") << u"￥－１２.５０元"_s << u"-12.5"_s;
        QTest::newRow("RMB") << u"RMB 8.00"_s << u"8"_s;
        // An amount in brackets is read as negative: "(12.00)" gives -12.
        QTest::newRow("brackets") << u"(12.00)"_s << u"-12"_s;
        QTest::newRow("plus") << u"+3"_s << u"3"_s;
        // Empty text and a dash placeholder both read as zero rather than being refused.
        QTest::newRow("empty") << u""_s << u"0"_s;
        QTest::newRow("dashes") << u"--"_s << u"0"_s;
        // Five decimal places are refused, while amounts written in words are never read.
        QTest::newRow("five decimals") << u"1.00001"_s << u"none"_s;
        QTest::newRow("words") << u"十元"_s << u"none"_s;
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto m = StatementValues::parseAmount(text);
        QCOMPARE(m ? m->toString() : QStringLiteral("none"), expected);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dashes") << u"2024-03-05"_s << u"2024-03-05 00:00:00"_s;
        QTest::newRow("slashes short") << u"2024/3/5"_s << u"2024-03-05 00:00:00"_s;
        QTest::newRow("compact") << u"20240305"_s << u"2024-03-05 00:00:00"_s;
        QTest::newRow("chinese") << u"2024年3月5日"_s << u"2024-03-05 00:00:00"_s;
        QTest::newRow("dots with time") << u"2024.03.05 10:30"_s << u"2024-03-05 10:30:00"_s;
        QTest::newRow("with seconds") << u"2024-03-05 10:30:05"_s << u"2024-03-05 10:30:05"_s;
        QTest::newRow("compact with time") << u"20240305103005"_s << u"2024-03-05 10:30:05"_s;
        QTest::newRow("ISO T") << u"2024-03-05T23:59:59"_s << u"2024-03-05 23:59:59"_s;
        // Impossible calendar days and hours are refused rather than rolled over to a later day.
        QTest::newRow("no such day") << u"2024-02-30"_s << u"none"_s;
        QTest::newRow("bad time") << u"2024-03-05 25:00"_s << u"none"_s;
        QTest::newRow("text") << u"合计"_s << u"none"_s;
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto d = StatementValues::parseDateTime(text);
        QCOMPARE(d ? d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("none"), expected);
    }

    // directionIn returns true for money in, false for money out, and an empty optional when the
    // mark is neither; both "cr" and "DR" show the letter case does not matter.
    void directions()
    {
        // The bank's 贷方 is money into the account, its 借方 money out.
        for (const char* in : {"贷", "贷方", "收", "收入", "存入", "C", "cr"})
            QCOMPARE(StatementParse::directionIn(QString::fromUtf8(in)), std::optional<bool>(true));
        for (const char* out : {"借", "借方", "支", "支出", "支取", "D", "DR"})
            QCOMPARE(StatementParse::directionIn(QString::fromUtf8(out)), std::optional<bool>(false));
        QCOMPARE(StatementParse::directionIn(QStringLiteral("转")), std::optional<bool>());
    }

    void layoutsImportToExactLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("lines");
        // The previous-day balance row is stored as a line of its own with zero in and out; its
        // balance of 10000 then leads into 15000 after the 5000 receipt.
        QTest::newRow("GBK CSV, preamble, 借方/贷方发生额")
            << u"gbk_preamble"_s << u"icbc.csv"_s
            << QStringList{u"2024-03-01 00:00:00|上日余额|0|0|10000|||icbc.csv:7"_s,
                           u"2024-03-05 10:21:33|货款|5000|0|15000|华东商贸|A0001|icbc.csv:8"_s,
                           u"2024-03-06 09:00:00|付材料款|0|3200.5|11799.5|宏达材料厂|A0002|icbc.csv:9"_s,
                           u"2024-03-31 00:00:00|结息|1.25|0|11800.75||A0003|icbc.csv:10"_s};
        // The two 报销 lines are equal except for serial and balance, and both are stored: equal
        // lines within one file are not folded together.
        QTest::newRow("UTF-8 BOM CSV, 交易金额 + 借贷标志")
            << u"bom_flag"_s << u"flag.csv"_s
            << QStringList{u"2024-03-05 14:02:00|还款|500|0|8500|张三|P01|flag.csv:2"_s,
                           u"2024-03-07 08:05:09|报销|0|200|8300|李四|P02|flag.csv:3"_s,
                           u"2024-03-07 08:05:09|报销|0|200|8100|李四|P03|flag.csv:4"_s};
        // The file lists newest first, yet storage runs oldest first, each line keeping its own
        // file line number; balances chain in that order: 13000.5 - 1000 = 12000.5, then + 8000 =
        // 20000.5.
        QTest::newRow("XLS, newest first")
            << u"xls"_s << u"ccb.xls"_s
            << QStringList{u"2024-03-01 00:00:00|利息|0.5|0|13000.5||X1|ccb.xls:7"_s,
                           u"2024-03-10 00:00:00|取现|0|1000|12000.5||X2|ccb.xls:6"_s,
                           u"2024-03-20 00:00:00|工资|8000|0|20000.5|某某公司|X3|ccb.xls:5"_s};
        // Separate date and time columns combine into one timestamp.
        QTest::newRow("XLSX, date and time columns")
            << u"xlsx"_s << u"cgb.xlsx"_s
            << QStringList{u"2024-03-09 09:15:00|转账收入|2600|0|7600|天河物业|G1|cgb.xlsx:3"_s,
                           u"2024-03-11 16:40:12|电费|0|312.8|7287.2|供电局|G2|cgb.xlsx:4"_s};
        // "12345.67" arrives without its thousands separators, and a date with no separators still
        // reads as a date.
        QTest::newRow("thousands separators, dates without separators")
            << u"separators"_s << u"sep.csv"_s
            << QStringList{u"2024-03-02 00:00:00|销售款|12345.67|0|112345.67||S1|sep.csv:2"_s,
                           u"2024-03-03 15:30:00|手续费|0|5|112340.67||S2|sep.csv:3"_s};
    }
    // Runs the full path: write the file, prepare a preview, commit it, then prepare the same file
    // again to see that nothing new is stored.
    void layoutsImportToExactLines()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QStringList, lines);
        TestDatabase db;
        const QString path = dir_.filePath(file);
        QVERIFY(writeStatement(kind, path));

        const ImportPreview p = StatementImport::prepare(path, account);
        // breakText becomes the failure message so a failing row shows which balance broke.
        QVERIFY2(p.breaks.isEmpty(), qPrintable(p.breakText()));
        QCOMPARE(p.duplicates, 0);
        // commit returns how many lines it stored, which must equal the number of expected lines.
        QCOMPARE(StatementImport::commit(p, QStringLiteral("admin"), importTime), int(lines.size()));
        QCOMPARE(storedLines(), lines);

        // The same file again: every line is already there.
        const ImportPreview again = StatementImport::prepare(path, account);
        // On the second pass every line counts as a duplicate and fresh is empty, so commit stores
        // 0 and the table is unchanged.
        QCOMPARE(again.duplicates, int(lines.size()));
        QVERIFY(again.fresh.isEmpty());
        QCOMPARE(StatementImport::commit(again, QStringLiteral("admin"), importTime), 0);
        QCOMPARE(storedLines(), lines);
        // Another account has none of them.
        QCOMPARE(StatementImport::prepare(path, otherAccount).fresh.size(), lines.size());
    }

    void brokenFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong encoding") << u"wrong_encoding"_s << u"latin.csv"_s << u"文件的文字编码无法识别（应为 UTF-8 或 GBK/GB18030）"_s;
        QTest::newRow("no header") << u"no_header"_s << u"goods.csv"_s << u"找不到对账单的表头行：前 40 行中没有交易日期和金额的列名"_s;
        // A refusal for breaks is the heading followed by one break per line, joined by newlines.
        QTest::newRow("balance break") << u"balance_break"_s << u"gap.csv"_s << u"对账单余额不连续，未导入：\n第 3 行余额不连续：应为 110，文件中为 130"_s;
        QTest::newRow("empty file") << u"empty"_s << u"empty.csv"_s << u"文件是空的"_s;
        QTest::newRow("text named .xls") << u"text_as_xls"_s << u"text.xls"_s << u"文件不是有效的 Excel 97-2003 工作簿（.xls），无法读取"_s;
    }
    void brokenFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QString, message);
        TestDatabase db;
        const QString path = dir_.filePath(file);
        QVERIFY(writeStatement(kind, path));
        // refusalOf returns the refusal text raised by whichever of prepare or commit refuses;
        // commit is only reached when prepare succeeds.
        QCOMPARE(refusalOf([&] { StatementImport::commit(StatementImport::prepare(path, account), QStringLiteral("admin"), importTime); }),
                 message);
        // An empty table afterwards shows a refused file stores nothing.
        QCOMPARE(count(Table::statementLines), 0);
    }

    // A stored line matches at most one equal line in the file: two identical fees against one
    // stored fee give one duplicate and one fresh line.
    void duplicatesCountAsOftenAsStored()
    {
        TestDatabase db;
        // Two equal fees of one day in the file, one already stored: one more is new.
        addLine(QStringLiteral("2024-03-04"), {}, QStringLiteral("10"));
        StatementLine fee;
        fee.when = QDateTime(QDate(2024, 3, 4), QTime(0, 0), Qt::UTC);
        fee.out = Money::parse(QStringLiteral("10")).value();
        const ImportPreview p = StatementImport::preview(account, QStringLiteral("x.csv"), {fee, fee});
        QCOMPARE(p.duplicates, 1);
        QCOMPARE(p.fresh.size(), 1);
    }

    // The printed balance runs on from the account's stored lines: the first new line from the
    // last one stored before it, the last new line into the first one stored after it.
    void balancesRunOnFromStoredLines_data()
    {
        QTest::addColumn<QStringList>("stored"); // when|in|out|balance|account (default: the account)
        QTest::addColumn<QStringList>("file");   // when|in|out|balance, the file's lines 2, 3, ... in its order
        QTest::addColumn<QString>("breaks");
        // march needs 950 before it (950 + 50 = 1000) and leads 900 into a stored line (900 + 10 =
        // 910 after it); around supplies exactly those neighbours.
        const QStringList march{u"2024-03-01|50||1000"_s, u"2024-03-05||100|900"_s};
        const QStringList around{u"2024-02-28|100||1000"_s, u"2024-02-29||50|950"_s, u"2024-04-02|10||910"_s};
        QTest::newRow("runs on") << around << march << u""_s;
        QTest::newRow("nothing stored") << QStringList() << march << u""_s;
        // The stored balance before is 940, so the first file line should show 940 + 50 = 990 but
        // shows 1000.
        QTest::newRow("a line missing before")
            << QStringList{u"2024-02-29||50|940"_s} << march << u"第 2 行余额不连续：应为 990，文件中为 1000（上接已导入的 2024-02-29 00:00:00 记录）"_s;
        // The stored line after adds 10 to reach 920, so the last file line should be 910, yet the
        // file shows 900.
        QTest::newRow("a line missing after")
            << QStringList{u"2024-04-02|10||920"_s} << march << u"第 3 行余额不连续：应为 910，文件中为 900（下接已导入的 2024-04-02 00:00:00 记录）"_s;
        QTest::newRow("both ends and inside")
            << QStringList{u"2024-02-29||50|940"_s, u"2024-04-02|10||920"_s}
            << QStringList{u"2024-03-01|50||1000"_s, u"2024-03-03||1|999"_s, u"2024-03-05||100|900"_s}
            << u"第 2 行余额不连续：应为 990，文件中为 1000（上接已导入的 2024-02-29 00:00:00 记录）\n"
               "第 4 行余额不连续：应为 899，文件中为 900\n"
               "第 4 行余额不连续：应为 910，文件中为 900（下接已导入的 2024-04-02 00:00:00 记录）"_s;
        QTest::newRow("newest first, named by the file's lines")
            << QStringList{u"2024-02-29||50|940"_s, u"2024-04-02|10||920"_s}
            << QStringList{u"2024-03-05||100|900"_s, u"2024-03-01|50||1000"_s}
            << u"第 2 行余额不连续：应为 910，文件中为 900（下接已导入的 2024-04-02 00:00:00 记录）\n"
               "第 3 行余额不连续：应为 990，文件中为 1000（上接已导入的 2024-02-29 00:00:00 记录）"_s;
        // Only the closest stored line on each side is compared; the balances of 1 on 02-20 and
        // 04-09 are ignored.
        QTest::newRow("the nearest stored line counts")
            << QStringList{u"2024-02-20||50|1"_s, u"2024-02-29||50|950"_s, u"2024-04-02|10||910"_s, u"2024-04-09|10||1"_s}
            << march << u""_s;
        // A stored line at the same instant as the first file line counts as before it: 950 + 50 =
        // 1000.
        QTest::newRow("a stored line of the same instant came before")
            << QStringList{u"2024-02-29||50|1"_s, u"2024-03-01||50|950"_s} << march << u""_s;
        // The stored 03-01 line equal to the file's second line is not taken as a neighbour, so
        // 02-29 leads in: 950 + 50 = 1000, and 1000 - 10 = 990.
        QTest::newRow("a stored twin of a later line of the same instant is passed over")
            << QStringList{u"2024-02-29||50|950"_s, u"2024-03-01||10|990"_s}
            << QStringList{u"2024-03-01|50||1000"_s, u"2024-03-01||10|990"_s} << u""_s;
        QTest::newRow("other accounts do not count")
            << QStringList{u"2024-02-29||50|1|%1"_s.arg(otherAccount), u"2024-04-02|10||1|%1"_s.arg(otherAccount)} << march << u""_s;
        // The nearest stored line on each side has no balance, so nothing is compared, even though
        // 02-28 holds a balance of 1 that would not lead into 1000.
        QTest::newRow("a stored line without balance is not checked")
            << QStringList{u"2024-02-28||50|1"_s, u"2024-02-29||50|"_s, u"2024-04-02|10||"_s} << march << u""_s;
        QTest::newRow("a file without balances is not checked")
            << around << QStringList{u"2024-03-01|50||"_s, u"2024-03-05||100|"_s} << u""_s;
        // The file overlaps what is stored: its own lines carry the balance across, and a break
        // between stored lines is not the file's.
        QTest::newRow("overlapping both ends")
            << QStringList{u"2024-02-28|100||7"_s, u"2024-03-01|50||1000"_s, u"2024-03-09|10||910"_s, u"2024-03-10|1||1"_s}
            << QStringList{u"2024-03-01|50||1000"_s, u"2024-03-05||100|900"_s, u"2024-03-09|10||910"_s} << u""_s;
    }
    // Builds the stored lines and the file's lines from the specs, previews without a file, and
    // checks both the break text and the refusal commit gives for it.
    void balancesRunOnFromStoredLines()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, file);
        QFETCH(QString, breaks);
        TestDatabase db;
        for (const QString& spec : stored) {
            const QStringList f = spec.split(u'|');
            // addLine's arguments are time, in, out, an unused field, balance and account; the
            // account falls back to the test account.
            addLine(f[0], f[1], f[2], {}, f[3], f.size() > 4 ? f[4] : account);
        }
        QVector<StatementLine> lines;
        for (const QString& spec : file) {
            const QStringList f = spec.split(u'|');
            StatementLine l;
            // File lines are placed at midnight of their date.
            l.when = QDateTime(QDate::fromString(f[0], Qt::ISODate), QTime(0, 0));
            l.in = f[1].isEmpty() ? Money() : Money::parse(f[1]).value();
            l.out = f[2].isEmpty() ? Money() : Money::parse(f[2]).value();
            // An empty balance stays unset, so the preview has nothing to compare for that line.
            if (!f[3].isEmpty())
                l.balance = Money::parse(f[3]).value();
            // Source lines count from 2, the first line after a header, which is the number the
            // break messages quote.
            l.sourceLine = int(lines.size()) + 2;
            lines << l;
        }
        const ImportPreview p = StatementImport::preview(account, u"march.csv"_s, lines);
        QCOMPARE(p.breakText(), breaks);
        // When breaks exist, commit refuses with the heading plus the same text and leaves the
        // stored count as it was.
        if (!breaks.isEmpty()) {
            QCOMPARE(refusalOf([&] { StatementImport::commit(p, u"admin"_s, importTime); }), u"对账单余额不连续，未导入：\n"_s + breaks);
            QCOMPARE(count(Table::statementLines), qlonglong(stored.size()));
        }
    }

    // A real file after a stored line that does not lead into it.
    void aFileThatDoesNotFollowTheStoredLinesIsRefused()
    {
        TestDatabase db;
        // A stored payment of 1 with balance 9999; the file's first row has zero in and out and a
        // balance of 10000, so 9999 is expected.
        addLine(u"2024-02-29"_s, {}, u"1"_s, {}, u"9999"_s);
        const QString path = dir_.filePath(u"icbc-after.csv"_s);
        QVERIFY(writeStatement(u"gbk_preamble"_s, path));
        const ImportPreview p = StatementImport::prepare(path, account);
        QCOMPARE(p.breakText(), u"第 7 行余额不连续：应为 9999，文件中为 10000（上接已导入的 2024-02-29 00:00:00 记录）"_s);
        // prepare alone stores nothing: only the line added above is present.
        QCOMPARE(count(Table::statementLines), 1);
    }

    void titlesAssignedByHandAreRemembered()
    {
        TestDatabase db;
        const QString path = dir_.filePath(QStringLiteral("odd.csv"));
        QVERIFY(writeStatement(QStringLiteral("odd_titles"), path));
        const SheetReader::Rows rows = SheetReader::read(path);
        // The odd titles cannot be matched automatically, so layoutFor gives no layout.
        QVERIFY(!StatementImport::layoutFor(rows, account));

        StatementLayout chosen;
        chosen.headerRow = 0;
        chosen.setColumn(StatementRole::Date, 0);
        chosen.setColumn(StatementRole::Summary, 1);
        chosen.setColumn(StatementRole::In, 2);
        chosen.setColumn(StatementRole::Out, 3);
        // The chosen columns are remembered for this account together with the rows' titles, which
        // is how prepare finds them again.
        StatementImport::rememberLayout(account, rows, chosen);

        // Remembered for this account only, and found again by the titles.
        QVERIFY(!StatementImport::layoutFor(rows, otherAccount));
        const ImportPreview p = StatementImport::prepare(path, account);
        QCOMPARE(p.fresh.size(), 1);
        QCOMPARE(p.fresh.at(0).summary, QStringLiteral("退款"));
        QCOMPARE(p.fresh.at(0).in.toString(), QStringLiteral("66"));
        QCOMPARE(p.fresh.at(0).whenText(), QStringLiteral("2024-03-08 00:00:00"));

        // Chosen again for an account spelt in other letter cases: the one remembered choice is
        // replaced, and the account keeps the spelling last given.
        StatementImport::rememberLayout(QStringLiteral("Icbc Basic"), rows, chosen);
        chosen.setColumn(StatementRole::In, 3);
        chosen.setColumn(StatementRole::Out, 2);
        StatementImport::rememberLayout(QStringLiteral("ICBC BASIC"), rows, chosen);
        // Exactly one layout row differs from account, spelt "ICBC BASIC": one entry per account
        // in any case, carrying the last spelling given.
        QCOMPARE(Connection::instance().column(QStringLiteral("SELECT KaiHuBank FROM YinHangDuiZhangGeShi WHERE KaiHuBank <> ?"), {account}),
                 QStringList{QStringLiteral("ICBC BASIC")});
        // The last choice swapped In and Out, so the 66 now reads as a payment.
        QCOMPARE(StatementImport::prepare(path, QStringLiteral("icbc basic")).fresh.at(0).out.toString(), QStringLiteral("66"));
    }

    void rowsThatCannotBeReadNameTheirLine()
    {
        const SheetReader::Rows rows{{QStringLiteral("日期"), QStringLiteral("收入"), QStringLiteral("支出")},
                                     {QStringLiteral("2024-03-01"), QStringLiteral("1"), QString()},
                                     {QStringLiteral("三月一日"), QStringLiteral("1"), QString()}};
        // detect finds the layout from the 日期/收入/支出 titles in the first row.
        const auto layout = StatementLayouts::detect(rows);
        QVERIFY(layout);
        // The unreadable date is in the third row counting the header, so the message names 第 3 行
        // and quotes the text.
        QCOMPARE(refusalOf([&] { StatementParse::lines(rows, *layout); }), QStringLiteral("第 3 行的日期无法识别：三月一日"));
        const SheetReader::Rows both{rows.at(0), {QStringLiteral("2024-03-01"), QStringLiteral("1"), QStringLiteral("2")}};
        // A row with both income and payment is refused rather than netted.
        QCOMPARE(refusalOf([&] { StatementParse::lines(both, *layout); }), QStringLiteral("第 2 行同时有收入和支出，无法导入"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestStatementImport)
#include "test_statement_import.moc"
