// Exports 100,000 journal rows to each format and prints rows per second beside the rate of
// `sqlite3 -csv` writing the same rows from the same database file, measured in the same run.
#include "Connection.h"
#include "DBGrid.h"
#include "Database.h"
#include "Dataset.h"
#include "export/GridExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Rows generated once. Every rate divides this count by the seconds taken.
constexpr int RowCount = 100000;
// The grid's columns in the grid's order, so sqlite3 writes the same fields.
const char* Columns = "YeWuRQ, PingZhengNo, ZhanYao, Detail, JieFang, DaiFang, YuE, JingBR, Remark";
}

int main(int argc, char** argv)
{
    // Uses offscreen unless the caller chose a platform, so the widgets can be created without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("bench.db"));
    Database::createEmpty(db);
    Connection::instance().setDatabasePath(db);
    // Rows carry quotes, commas, <&>, NULL credits and remarks, and negative credits, which each
    // format must escape or leave blank. Dates take month i % 12 + 1 and day i % 28 + 1.
    Connection::instance().run(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < ?) "
        "INSERT INTO XJRJZ (YeWuRQ, PingZhengNo, ZhanYao, Detail, JieFang, DaiFang, YuE, JingBR, Remark) "
        "SELECT printf('2024-%02d-%02d 09:30:00', i % 12 + 1, i % 28 + 1), '记-' || i, '收到货款，含\"税\", 第' || i || '笔', "
        "'明细 <&> ' || (i * 7919 % 100000), i * 37 % 10000000, CASE WHEN i % 3 = 0 THEN NULL ELSE -(i % 50000) END, i * 13, '张三', NULL FROM n"),
        {RowCount});

    Dataset ds;
    DBGrid grid;
    grid.setDataset(&ds);
    // The date column's footer reads 合计 and the two money columns are summed, so loading the
    // dataset also computes footer totals.
    grid.setColumns({GridColumn::dateTime(QStringLiteral("YeWuRQ"), QStringLiteral("日期"), 97).footed(QStringLiteral("合计")),
                     GridColumn::text(QStringLiteral("PingZhengNo"), QStringLiteral("凭证号"), 60),
                     GridColumn::text(QStringLiteral("ZhanYao"), QStringLiteral("摘要"), 120),
                     GridColumn::text(QStringLiteral("Detail"), QStringLiteral("明细"), 120),
                     GridColumn::money(QStringLiteral("JieFang"), QStringLiteral("借方（增加）"), 82).summed(),
                     GridColumn::money(QStringLiteral("DaiFang"), QStringLiteral("贷方（减少）"), 85).summed(),
                     GridColumn::money(QStringLiteral("YuE"), QStringLiteral("余额"), 85),
                     GridColumn::text(QStringLiteral("JingBR"), QStringLiteral("经办人"), 60),
                     GridColumn::text(QStringLiteral("Remark"), QStringLiteral("备注"), 80)});
    QElapsedTimer t;
    t.start();
    // The load time covers both the query and the footer sums, as the printed line reports.
    ds.open(QStringLiteral("SELECT * FROM XJRJZ ORDER BY autoID"));
    std::printf("load %d rows into the grid (query, footer sums): %.0f ms\n", ds.rowCount(), double(t.elapsed()));

    // sqlite3 writing the same rows as CSV, from the same file.
    const QString sqlCsv = dir.filePath(QStringLiteral("sqlite3.csv"));
    QProcess sqlite;
    // sqlite3's output goes to a file, so its time includes writing the CSV.
    sqlite.setStandardOutputFile(sqlCsv);
    t.restart();
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), QStringLiteral("-header"), db,
                                            QStringLiteral("SELECT %1 FROM XJRJZ ORDER BY autoID").arg(QLatin1String(Columns))});
    // Waits up to 120 s. A timeout or a nonzero exit ends the benchmark with status 1.
    if (!sqlite.waitForFinished(120000) || sqlite.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed\n");
        return 1;
    }
    // Measured from before the process started, so start-up and opening the file count against
    // sqlite3.
    const double sqliteSeconds = double(t.nsecsElapsed()) / 1e9;
    const double sqliteRate = RowCount / sqliteSeconds;
    std::printf("%-6s %10.0f rows/s  (%.3f s, %lld bytes)\n", "sqlite3 -csv", sqliteRate, sqliteSeconds, QFileInfo(sqlCsv).size());

    // Built once from the grid, outside the timing, and reused for every format, so only
    // saveToFile is timed.
    const GridExport::Table table = GridExport::Table::of(grid);
    const struct { GridExport::Format f; const char* name; } formats[] = {
        {GridExport::Format::Text, "TXT"}, {GridExport::Format::Csv, "CSV"}, {GridExport::Format::Html, "HTML"},
        {GridExport::Format::Rtf, "RTF"}, {GridExport::Format::Xls, "XLS"},
    };
    for (const auto& [f, name] : formats) {
        const QString path = dir.filePath(QStringLiteral("out.") + GridExport::extension(f));
        t.restart();
        GridExport::saveToFile(table, f, path);
        const double s = double(t.nsecsElapsed()) / 1e9;
        // The last figure is this format's rate divided by sqlite3's: above 1 means faster than
        // sqlite3 -csv.
        std::printf("%-12s %10.0f rows/s  (%.3f s, %lld bytes)  %.2f x sqlite3 -csv\n", name, RowCount / s, s,
                    QFileInfo(path).size(), (RowCount / s) / sqliteRate);
    }
    return 0;
}
