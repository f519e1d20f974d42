// Readers of tabular files, fed files written by independent writers (sheet_files.py): python3's
// codecs for the text encodings, python3-xlwt for .xls, python3's zipfile with hand-written parts
// for .xlsx.
#include "ExternalTool.h"
#include "Refusal.h"
#include "sheet/SheetReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs sheet_files.py (beside this file) to write a file; false when it fails.
bool writeFile(const QString& kind, const QStringList& args)
{
    // The script's folder comes from the ZZ_TEST_DATA environment variable, which the test run
    // must set.
    const QString script = qEnvironmentVariable("ZZ_TEST_DATA") + QStringLiteral("/sheet_files.py");
    // Success is only that the tool gave back a result; the written file is checked later by
    // reading it.
    return ExternalTool::run(ExternalTool::python(), QStringList{script, kind} + args).has_value();
}

// Turns UTF-8 literals into an expected row, so cells with Chinese text compare as the reader
// decodes them.
QStringList row(std::initializer_list<const char*> cells)
{
    QStringList out;
    for (const char* c : cells)
        out << QString::fromUtf8(c);
    return out;
}

} // namespace

class TestSheetReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // All files go into the one temporary directory owned by the test object, so names stay
    // distinct across slots, and s.csv is overwritten for each encoding row.
    QString file(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

private Q_SLOTS:
    void delimitedTextInEveryEncoding_data()
    {
        QTest::addColumn<QString>("encoding");
        // Each row names a Python codec the script uses to encode the same text.
        QTest::newRow("GBK") << QStringLiteral("gbk");
        QTest::newRow("GB18030") << QStringLiteral("gb18030");
        QTest::newRow("UTF-8") << QStringLiteral("utf-8");
        QTest::newRow("UTF-8 with BOM") << QStringLiteral("utf-8-sig");
        QTest::newRow("UTF-16 with BOM") << QStringLiteral("utf-16");
    }
    void delimitedTextInEveryEncoding()
    {
        QFETCH(QString, encoding);
        // Preamble, a blank line, a quoted comma, a quoted line break, a spreadsheet guard, CRLF;
        // 𠀀 lies beyond GBK, so the GB18030 case carries a four-byte character.
        const QString text = QStringLiteral(
            "账号:,6222 0000 1111\r\n\r\n交易日期,摘要,借方发生额\r\n2024-03-05,\"货款,三月\",\"1,234.50\"\r\n"
            "=\"20240306\",\"两行\n摘要\",\t12.00\t\r\n");
        // Only the GB18030 row gets the extra line, since its character cannot be written in GBK.
        const QString withExtra = encoding == u"gb18030" ? text + QStringLiteral("20240307,𠀀,1\r\n") : text;
        const QString path = file("s.csv");
        QVERIFY(writeFile(QStringLiteral("encode"), {path, encoding, withExtra}));

        const SheetReader::Rows rows = SheetReader::read(path);
        // The preamble comes back as a row of its own; reading does not skip ahead to the header.
        QCOMPARE(rows.value(0), row({"账号:", "6222 0000 1111"}));
        // The blank line stays as an empty row, so row numbers keep following the file's lines.
        QCOMPARE(rows.value(1), QStringList());
        QCOMPARE(rows.value(2), row({"交易日期", "摘要", "借方发生额"}));
        // The quoted comma stays inside the cell, and 1,234.50 is kept as text rather than split
        // or parsed.
        QCOMPARE(rows.value(3), row({"2024-03-05", "货款,三月", "1,234.50"}));
        // The spreadsheet guard is reduced to its value, the quoted line break stays in the cell,
        // and the tabs around 12.00 are trimmed.
        QCOMPARE(rows.value(4), row({"20240306", "两行\n摘要", "12.00"}));
        if (encoding == u"gb18030")
            QCOMPARE(rows.value(5), row({"20240307", "𠀀", "1"}));
        // The final CRLF adds no empty row: 5 rows, or 6 with the GB18030 line.
        QCOMPARE(rows.size(), encoding == u"gb18030" ? 6 : 5);
    }

    void tabSeparatedText()
    {
        // Tabs with no commas separate cells, and the bytes are read straight without a file.
        const SheetReader::Rows rows = SheetReader::parseDelimited(QByteArrayLiteral("日期\t金额\n2024/3/5\t-8.00\n"));
        QCOMPARE(rows, (SheetReader::Rows{row({"日期", "金额"}), row({"2024/3/5", "-8.00"})}));
    }

    void unreadableTextIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString encoding = QStringLiteral("文件的文字编码无法识别（应为 UTF-8 或 GBK/GB18030）");
        // Bytes that fit neither accepted encoding are refused with the encoding message rather
        // than shown garbled.
        QTest::newRow("Windows-1252") << QByteArrayLiteral("Caf\xe9 \x80, 12\n") << encoding;
        // UTF-16 without a byte order mark is not guessed; it is refused like any unknown
        // encoding.
        QTest::newRow("UTF-16 without BOM") << QByteArray("d\0a\0t\0e\0", 8) << encoding;
        // A quote still open at the end is a format error, with its own message, not an encoding
        // one.
        QTest::newRow("unclosed quote") << QByteArrayLiteral("a,\"b\nc") << QStringLiteral("文件的分隔格式有误，无法读取");
    }
    void unreadableTextIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QCOMPARE(refusalOf([&] { SheetReader::parseDelimited(bytes); }), message);
    }

    void emptyFilesAreRefused()
    {
        // An empty file of each kind, and a text file holding only spaces and line breaks, are all
        // refused with the same message.
        for (const char* name : {"empty.csv", "empty.xls", "empty.xlsx", "blank.csv"}) {
            QFile f(file(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (QByteArray(name).startsWith("blank"))
                f.write(" \r\n\r\n");
            f.close();
            QCOMPARE(refusalOf([&] { SheetReader::read(f.fileName()); }), QStringLiteral("文件是空的"));
        }
        // Only the start of the message is compared for a missing file, since the rest of it is
        // not fixed here.
        QVERIFY(refusalOf([&] { SheetReader::read(file("missing.csv")); }).startsWith(QStringLiteral("无法打开文件")));
    }

    void xlsWrittenByXlwt()
    {
        const QString path = file("明细.xls");
        QVERIFY(writeFile(QStringLiteral("xls"), {path}));
        const SheetReader::Rows rows = SheetReader::read(path);
        QCOMPARE(rows.value(0), row({"中国建设银行个人活期账户明细"}));
        QCOMPARE(rows.value(1), row({"账号：6217000012345678"}));
        QCOMPARE(rows.value(2), QStringList());
        QCOMPARE(rows.value(3), row({"交易日期", "摘要", "金额", "余额"}));
        // Numbers come back as their shortest text and dates as year-month-day, as the delimited
        // reader gives them.
        QCOMPARE(rows.value(4), row({"2024-03-05", "货款", "1234.5", "0.1"}));
        // A date cell with a time keeps the time to the second.
        QCOMPARE(rows.value(5), row({"2024-03-06 14:30:05", "手续费", "-12", "1222.6"}));
        // The empty first cell stays as an empty string, so the later cell keeps its column.
        QCOMPARE(rows.value(6), row({"", "空日期行"}));
        QCOMPARE(rows.size(), 7);
    }

    void xlsxWrittenByHand()
    {
        const QString path = file("明细.xlsx");
        QVERIFY(writeFile(QStringLiteral("xlsx"), {path}));
        const SheetReader::Rows rows = SheetReader::read(path);
        QCOMPARE(rows.value(0), row({"账户明细查询"}));
        QCOMPARE(rows.value(1), QStringList());
        // An empty header cell is kept, so the income column stays fourth in every row.
        QCOMPARE(rows.value(2), row({"记账日期", "交易摘要", "", "收入金额"}));
        QCOMPARE(rows.value(3), row({"2024-03-05", "工资", "", "8000.25"}));
        QCOMPARE(rows.value(4), row({"2024-03-06 14:30:00", "利息", "", "0.3"}));
        QCOMPARE(rows.size(), 5);
    }

    void wrongContainersAreRefused()
    {
        const QString text = QStringLiteral("交易日期,摘要\n2024-03-05,货款\n");
        // Plain text is written under both workbook names, to check that content, not only the
        // name, is tested.
        for (const char* name : {"text.xls", "text.xlsx"})
            QVERIFY(writeFile(QStringLiteral("encode"), {file(name), QStringLiteral("utf-8"), text}));
        QCOMPARE(refusalOf([&] { SheetReader::read(file("text.xls")); }),
                 QStringLiteral("文件不是有效的 Excel 97-2003 工作簿（.xls），无法读取"));
        QCOMPARE(refusalOf([&] { SheetReader::read(file("text.xlsx")); }),
                 QStringLiteral("文件不是有效的 Excel 工作簿（.xlsx），无法读取"));
        // A zip without a workbook inside.
        QVERIFY(writeFile(QStringLiteral("zip"), {file("other.xlsx")}));
        QCOMPARE(refusalOf([&] { SheetReader::read(file("other.xlsx")); }),
                 QStringLiteral("文件不是有效的 Excel 工作簿（.xlsx），无法读取"));
    }

    // numberText and serialDateText turn spreadsheet cell values into the text the readers return.
    void numbersAndSerialDates()
    {
        QCOMPARE(SheetReader::numberText(1234.5), QStringLiteral("1234.5"));
        // All seventeen digits are kept when fewer would not read back the same number.
        QCOMPARE(SheetReader::numberText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
        QCOMPARE(SheetReader::numberText(-12), QStringLiteral("-12"));
        QCOMPARE(SheetReader::serialDateText(45356, false), QStringLiteral("2024-03-05"));
        // Serial 61 is 1900-03-01, past the 29 February 1900 that spreadsheets count but the
        // calendar lacks.
        QCOMPARE(SheetReader::serialDateText(61, false), QStringLiteral("1900-03-01"));
        // With the flag set, the half day is written as 12:00:00 after the date.
        QCOMPARE(SheetReader::serialDateText(43894.5, true), QStringLiteral("2024-03-05 12:00:00"));
    }
};

QTEST_GUILESS_MAIN(TestSheetReader)
#include "test_sheet_reader.moc"
