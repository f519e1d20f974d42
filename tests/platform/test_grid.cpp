// The data grid over a real dataset: footer sums, local multi-column sorting, the find bar,
// proportional widths, row following, and the model checked by QAbstractItemModelTester.
#include "Connection.h"
#include "DBGrid.h"
#include "Dataset.h"
#include "FakeFileDialogs.h"
#include "TestDatabase.h"
#include "export/GridExport.h"
#include "uDM.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

// The tester watches the grid's model from before setDataset, so every change made while a dataset
// opens, sorts, edits or closes is checked. cleanup resets it before the grid that owns the model.
class TestGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Dataset> ds;
    std::unique_ptr<DBGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // Logical column indexes in setColumns order; Voucher is the hidden last column.
    enum Col { Date, Summary, Debit, Credit, Count, Voucher };

    // Each row gets the voucher 记, which the find test expects never to match because that column
    // is hidden. The count defaults to null.
    static void add(const QString& date, const QString& summary, const QVariant& debit, const QVariant& credit, const QVariant& count = {})
    {
        TestDatabase::exec(QStringLiteral("INSERT INTO XJRJZ (YeWuRQ, ZhanYao, JieFang, DaiFang, QCJE, PingZhengNo) VALUES (?,?,?,?,?,?)"),
                           {date, summary, debit, credit, count, QStringLiteral("记")});
    }
    // Cell texts of logical column c, in the model's current row order, which changes after a
    // sort.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->cellText(r, c);
        return out;
    }

private Q_SLOTS:
    // The debits 10000, null, 30001 and 5 units show as 1, empty, 3.0001 and 0.0005. The credits
    // are null, 1, 2 and null; the counts are 2, 5, -1 and null.
    void init()
    {
        db = std::make_unique<TestDatabase>(TestDatabase::Content::Empty);
        add(QStringLiteral("2024-03-03 00:00:00"), QStringLiteral("货款"), 10000, QVariant(), 2);
        add(QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("房租"), QVariant(), 1, 5);
        add(QStringLiteral("2024-03-02 00:00:00"), QStringLiteral("货款"), 30001, 2, -1);
        add(QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("Office 文具"), 5, QVariant(), QVariant());
        ds = std::make_unique<Dataset>();
        ds->setTable(QStringLiteral("XJRJZ"), QStringLiteral("autoID"));
        grid = std::make_unique<DBGrid>();
        tester = std::make_unique<QAbstractItemModelTester>(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid->setDataset(ds.get());
        grid->setColumns({GridColumn::dateTime(QStringLiteral("YeWuRQ"), QStringLiteral("日期"), 100).footed(QStringLiteral("合计")),
                          GridColumn::text(QStringLiteral("ZhanYao"), QStringLiteral("摘要"), 200),
                          GridColumn::money(QStringLiteral("JieFang"), QStringLiteral("借方"), 150).summed(),
                          GridColumn::money(QStringLiteral("DaiFang"), QStringLiteral("贷方"), 150).summed(),
                          GridColumn::integer(QStringLiteral("QCJE"), QStringLiteral("笔数"), 50).summed(),
                          GridColumn::text(QStringLiteral("PingZhengNo"), QStringLiteral("凭证号"), 80).hidden()});
        ds->open(QStringLiteral("SELECT * FROM XJRJZ ORDER BY autoID"));
        grid->resize(700, 300);
        grid->show();
        // Waiting for exposure gives the view and headers their real geometry before widths are
        // checked.
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }
    void cleanup()
    {
        tester.reset();
        grid.reset();
        ds.reset();
        db.reset();
    }

    void rowsAreWholeRowSelectedAnd25PixelsHighAndReadOnly()
    {
        QCOMPARE(grid->view()->rowHeight(0), 25);
        QCOMPARE(grid->view()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable));
        QCOMPARE(grid->model()->cellText(0, Debit), QStringLiteral("1"));
        // Five units in ten-thousandths is 0.0005; whole amounts drop their trailing zeros, as
        // 10000 showing as 1 in row 0 does.
        QCOMPARE(grid->model()->cellText(3, Debit), QStringLiteral("0.0005"));
        QCOMPARE(grid->model()->cellText(1, Debit), QString()); // null shows empty
    }

    void footerHoldsTextAndExactSums()
    {
        QCOMPARE(grid->footerText(Date), QStringLiteral("合计"));
        QCOMPARE(grid->footerText(Summary), QString());
        // Debit 10000 + 30001 + 5 = 40006 units, which is 4.0006. Credit 1 + 2 is 0.0003. The
        // count 2 + 5 - 1 = 6, with the null skipped.
        QCOMPARE(grid->footerText(Debit), QStringLiteral("4.0006"));
        QCOMPARE(grid->footerText(Credit), QStringLiteral("0.0003"));
        QCOMPARE(grid->footerText(Count), QStringLiteral("6"));
        QCOMPARE(grid->footerView()->model()->data(grid->footerView()->model()->index(0, Debit)).toString(), QStringLiteral("4.0006"));
        // The footer is no data row: no row number beside it.
        QCOMPARE(grid->footerView()->model()->headerData(0, Qt::Vertical).toString(), QString());
    }

    // Row numbers stay whole however many rows there are; the footer's row header keeps step so
    // its cells stay under their columns.
    void rowNumbersFitTheirColumn()
    {
        // 1200 new rows plus the 4 from init make 1204. The widest row number has four digits, and
        // the header must fit it with at least 4 pixels to spare.
        TestDatabase::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 1200) "
                                          "INSERT INTO XJRJZ (JieFang) SELECT 1 FROM n"));
        ds->reopen();
        QHeaderView* rows = grid->view()->verticalHeader();
        const QString widest = QString::number(ds->rowCount());
        QVERIFY2(rows->width() >= rows->fontMetrics().horizontalAdvance(widest) + 4, qPrintable(QString::number(rows->width())));
        // Equal widths keep the footer's cells under the grid's columns.
        QCOMPARE(grid->footerView()->verticalHeader()->width(), rows->width());
    }

    void footerSumOfManySmallAmountsIsExact()
    {
        // 0.0001 and 0.1 repeated: a floating-point sum drifts, the footer must not.
        TestDatabase::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 30000) "
                                          "INSERT INTO XJRJZ (JieFang, DaiFang) SELECT 1, 1000 FROM n"));
        ds->reopen();
        // 30000 debits of 1 unit plus the original 40006 make 70006 units, shown as 7.0006. 30000
        // credits of 1000 units plus 3 make 30000003 units, shown as 3000.0003.
        QCOMPARE(grid->footerText(Debit), QStringLiteral("7.0006"));
        QCOMPARE(grid->footerText(Credit), QStringLiteral("3000.0003"));
    }

    void footerFollowsOpenEditAppendAndDelete()
    {
        // Only the two 货款 rows: 10000 + 30001 = 40001 units.
        ds->open(QStringLiteral("SELECT * FROM XJRJZ WHERE ZhanYao=? ORDER BY autoID"), {QStringLiteral("货款")});
        QCOMPARE(grid->footerText(Debit), QStringLiteral("4.0001"));
        ds->moveTo(1);
        ds->edit();
        ds->setMoney(QStringLiteral("JieFang"), Money::fromUnits(-12345));
        ds->post();
        // Row 1 was 30001 and is now -12345, so 10000 - 12345 = -2345 units, shown as -0.2345.
        QCOMPARE(grid->footerText(Debit), QStringLiteral("-0.2345"));
        ds->append();
        ds->setMoney(QStringLiteral("JieFang"), Money::fromUnits(2345));
        ds->post();
        QCOMPARE(grid->footerText(Debit), QStringLiteral("0"));
        ds->first();
        ds->deleteCurrent();
        // Deleting the first row, 10000, leaves -12345 + 2345 = -10000 units, which is -1.
        QCOMPARE(grid->footerText(Debit), QStringLiteral("-1"));
        ds->close();
        // A closed dataset sums to 0, while the footer text under the date column stays.
        QCOMPARE(grid->footerText(Debit), QStringLiteral("0"));
        QCOMPARE(grid->footerText(Date), QStringLiteral("合计"));
    }

    void titleClickSortsLocallyAndAgainReverses()
    {
        // A row added behind the grid's back stays away: sorting runs no query.
        add(QStringLiteral("2024-03-09 00:00:00"), QStringLiteral("新"), 1, 1);
        // Ascending by date puts 03-01 00:00 before 03-01 10:00, then 03-02 and 03-03. The row
        // inserted above is missing because sorting only reorders the rows already loaded.
        grid->titleClicked(Date, false);
        QCOMPARE(ds->rowCount(), 4);
        QCOMPARE(column(Summary), (QStringList{QStringLiteral("Office 文具"), QStringLiteral("房租"), QStringLiteral("货款"), QStringLiteral("货款")}));
        QCOMPARE(grid->model()->headerData(Date, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("日期 ▲"));
        grid->titleClicked(Date, false);
        QCOMPARE(column(Debit), (QStringList{QStringLiteral("1"), QStringLiteral("3.0001"), QString(), QStringLiteral("0.0005")}));
        QCOMPARE(grid->model()->headerData(Date, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("日期 ▼"));
        // Another column alone replaces the mark.
        grid->titleClicked(Debit, false);
        // Ascending money puts the null first, then 0.0005, 1 and 3.0001.
        QCOMPARE(column(Debit), (QStringList{QString(), QStringLiteral("0.0005"), QStringLiteral("1"), QStringLiteral("3.0001")}));
        QCOMPARE(grid->model()->headerData(Date, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("日期"));
        // Reopening brings the query's order back and clears the marks.
        ds->reopen();
        QVERIFY(grid->sortOrder().isEmpty());
        QCOMPARE(ds->rowCount(), 5);
    }

    void ctrlClickSortsByTheMarkedColumnsInMarkingOrder()
    {
        grid->titleClicked(Summary, false);
        grid->titleClicked(Credit, true);
        // Each entry is a logical column with true for ascending, in marking order; the ▲ or ▼
        // mark in the title carries the entry's position as a number.
        QCOMPARE(grid->sortOrder(), (DatasetModel::SortOrder{{Summary, true}, {Credit, true}}));
        // Chinese by pinyin before Latin, as the zh_CN collation orders them.
        QCOMPARE(column(Summary), (QStringList{QStringLiteral("房租"), QStringLiteral("货款"), QStringLiteral("货款"), QStringLiteral("Office 文具")}));
        // Within the two 货款 rows an ascending credit puts the null before 0.0002.
        QCOMPARE(column(Credit), (QStringList{QStringLiteral("0.0001"), QString(), QStringLiteral("0.0002"), QString()}));
        QCOMPARE(grid->model()->headerData(Summary, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("摘要 ▲1"));
        QCOMPARE(grid->model()->headerData(Credit, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("贷方 ▲2"));
        // Ctrl+click on a marked column reverses it in place.
        grid->titleClicked(Credit, true);
        QCOMPARE(column(Credit), (QStringList{QStringLiteral("0.0001"), QStringLiteral("0.0002"), QString(), QString()}));
        QCOMPARE(grid->model()->headerData(Credit, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("贷方 ▼2"));
        // Marked in the other order, the credit column leads (alone again it reverses to ascending).
        grid->titleClicked(Credit, false);
        grid->titleClicked(Summary, true);
        QCOMPARE(grid->sortOrder(), (DatasetModel::SortOrder{{Credit, true}, {Summary, true}}));
        // Both null credits come first, and between them 货款 sorts before Office 文具 by the second
        // key.
        QCOMPARE(column(Credit), (QStringList{QString(), QString(), QStringLiteral("0.0001"), QStringLiteral("0.0002")}));
        QCOMPARE(column(Summary), (QStringList{QStringLiteral("货款"), QStringLiteral("Office 文具"), QStringLiteral("房租"), QStringLiteral("货款")}));
    }

    void headerClickWithCtrlGoesThroughTheHeader()
    {
        QHeaderView* h = grid->view()->horizontalHeader();
        // sectionViewportPosition accounts for scrolling and moved sections, so each click lands
        // on that column's title.
        const auto centre = [h](int c) { return QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2); };
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, centre(Summary));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(Debit));
        QCOMPARE(grid->sortOrder(), (DatasetModel::SortOrder{{Summary, true}, {Debit, true}}));
    }

    void sortKeepsTheCurrentRowAndTheUsersColumnLayout()
    {
        QHeaderView* h = grid->view()->horizontalHeader();
        h->moveSection(h->visualIndex(Debit), 0);
        grid->view()->setColumnWidth(Summary, 77);
        ds->moveTo(2); // 货款 3.0001
        grid->titleClicked(Debit, false);
        // The 3.0001 row is last after sorting by debit ascending (null, 0.0005, 1, 3.0001). Both
        // the dataset and the view follow it to row 3.
        QCOMPARE(ds->currentRow(), 3);
        QCOMPARE(ds->money(QStringLiteral("JieFang")), Money::fromUnits(30001));
        QCOMPARE(grid->view()->currentIndex().row(), 3);
        // Visual order of the visible columns only; the hidden voucher column is left out.
        QCOMPARE(grid->visibleColumnsInViewOrder(), (QVector<int>{Debit, Date, Summary, Credit, Count}));
        QCOMPARE(grid->view()->columnWidth(Summary), 77);
        QCOMPARE(grid->footerView()->columnWidth(Summary), 77);
        ds->reopen();
        QCOMPARE(grid->visibleColumnsInViewOrder(), (QVector<int>{Debit, Date, Summary, Credit, Count}));
        // The footer copies the grid's section order as well as its widths, and keeps them after a
        // reopen.
        QCOMPARE(grid->footerView()->horizontalHeader()->visualIndex(Debit), 0);
    }

    void findMovesToTheNextRowHoldingTheText()
    {
        ds->first();
        // The search starts after the current row: from row 0 the next 货款 is row 2, and another
        // search wraps back to row 0.
        QVERIFY(grid->findNext(QStringLiteral("货款")));
        QCOMPARE(ds->currentRow(), 2);
        QVERIFY(grid->findNext(QStringLiteral("货款"))); // wraps round to the first row
        QCOMPARE(ds->currentRow(), 0);
        QVERIFY(grid->findNext(QStringLiteral("office"))); // letter case aside
        QCOMPARE(ds->currentRow(), 3);
        QVERIFY(grid->findNext(QStringLiteral("3.0001"))); // the text as shown, money included
        QCOMPARE(ds->currentRow(), 2);
        QCOMPARE(grid->view()->currentIndex().row(), 2);
        // 记 exists only in the hidden voucher column, so the search fails.
        QVERIFY(!grid->findNext(QStringLiteral("记"))); // hidden columns are not searched
        QVERIFY(!grid->findNext(QStringLiteral("没有")));
        // A failed search leaves the current row where it was.
        QCOMPARE(ds->currentRow(), 2);
    }

    void ctrlFOpensTheFindBarAndEnterFinds()
    {
        ds->first();
        grid->view()->setFocus();
        // Ctrl+F is sent to the view, which then gives focus to the find edit.
        QTest::keyClick(grid->view(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(grid->findEdit()->isVisible());
        QVERIFY(grid->findEdit()->hasFocus());
        grid->findEdit()->setText(QStringLiteral("房租"));
        QTest::keyClick(grid->findEdit(), Qt::Key_Return);
        QCOMPARE(ds->currentRow(), 1);
    }

    void widthsFitTheGridInProportion()
    {
        const auto check = [this] {
            const int avail = grid->view()->viewport()->width();
            // The design widths of the five visible columns total 650, and 550 without the date
            // column. If the viewport is 650 wide, each column gets its design width. If the date
            // column's share falls below its minimum, it stays at that minimum and the other four
            // split what is left in proportion to 550.
            const QVector<int> design{100, 200, 150, 150, 50};
            // A date column too narrow for its text keeps its minimum; the others share the rest.
            const int dateMin = grid->minimumColumnWidth(grid->model()->columns()[Date]);
            const bool pinned = design[Date] * avail / 650.0 < dateMin;
            int sum = 0;
            for (int c = 0; c < design.size(); ++c) {
                const int w = grid->view()->columnWidth(c);
                sum += w;
                const double want = !pinned ? design[c] * avail / 650.0 : c == Date ? dateMin : design[c] * (avail - dateMin) / 550.0;
                QVERIFY2(qAbs(w - want) <= 1.0, qPrintable(QStringLiteral("column %1: %2").arg(c).arg(w)));
            }
            // The widths fill the viewport exactly, so any rounding remainder is placed in some
            // column.
            QCOMPARE(sum, avail);
        };
        check();
        grid->resize(1000, 300);
        QApplication::processEvents();
        check();
        // Enough rows for a vertical scroll bar: the columns fit the narrower room.
        TestDatabase::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 100) "
                                          "INSERT INTO XJRJZ (JieFang) SELECT i FROM n"));
        // 100 more rows bring a vertical scroll bar, which narrows the viewport that check()
        // reads.
        ds->reopen();
        QApplication::processEvents();
        check();
        QVERIFY(grid->view()->horizontalHeader()->sectionsMovable());
        QCOMPARE(grid->view()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    }

    void gridAndDatasetShareTheCurrentRow()
    {
        ds->moveTo(2);
        QCOMPARE(grid->view()->currentIndex().row(), 2);
        // The link runs both ways: moving the dataset moves the view's current row, and setting
        // the view's current index moves the dataset.
        grid->view()->setCurrentIndex(grid->model()->index(1, 1));
        QCOMPARE(ds->currentRow(), 1);
        grid->setMultiSelect(true);
        QCOMPARE(grid->view()->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void dataModuleExportWritesTheGrid()
    {
        // The data module's operation, as the windows' "导出" buttons call it.
        TDM dm;
        Connection::instance().setDatabasePath(db->path());
        FakeFileDialogs dialogs;
        QTemporaryDir dir;
        dialogs.saveAnswers << SaveFileAnswer{true, dir.filePath(QStringLiteral("现金日记账报表")), 1};
        // Reset here as well so the data module's first dialog offers index 5, which the next
        // check confirms.
        GridExport::setRememberedFilterIndex(GridExport::InitialFilterIndex);
        dm.ExportGrid(grid.get(), QStringLiteral("现金日记账报表"));
        QCOMPARE(dialogs.saveRequests.value(0).filterIndex, 5);
        QFile f(dir.filePath(QStringLiteral("现金日记账报表.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Filter index 1 is TXT, so .txt is appended to the typed name. The file has one header
        // line, four rows and the footer line, each ending in CRLF.
        QCOMPARE(f.readAll().count("\r\n"), 1 + 4 + 1);
    }
};

QTEST_MAIN(TestGrid)
#include "test_grid.moc"
