/*
 * Tests the backup and restore dialog Tfrm_DBbak and the DatabaseFile and BackupRestore calls
 * behind it. Each test starts with a new TestDatabase holding three cash rows, fake message and
 * file-picker services that record what is shown and answer pickers from queued answers, and an
 * empty temporary folder. DM is created once for the whole run. Most tests queue a picker answer,
 * click a SpeedButton and call Perform with a dialog result, then check the recorded messages,
 * file bytes and row counts in the live file and in the copy. Other tests open the live file or a
 * copy through OtherProgram to write to it concurrently or alter its schema.
 */
#include "u_DBbak.h"

#include "AppError.h"
#include "Application.h"
#include "ClosedMonths.h"
#include "Connection.h"
#include "DatabaseFile.h"
#include "FakeFileDialogs.h"
#include "FakeMessages.h"
#include "OperationLog.h"
#include "OtherProgram.h"
#include "TestDatabase.h"
#include "uDM.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// Rows in the live cash journal, read through the test database; init leaves three, so most
// expected counts are three plus the rows a test adds.
int liveCashRows() { return TestDatabase::scalar(u"SELECT count(*) FROM XJRJZ"_s).toInt(); }

// One cash entry on 2024-03-02 by admin with a 10000 debit; the 150-character Detail makes each
// row bulky, so a few dozen rows grow the file noticeably.
void addCash(const QString& summary)
{
    TestDatabase::exec(u"INSERT INTO XJRJZ (YeWuRQ, ZhanYao, JieFang, DaiFang, YuE, Fillter, Detail) VALUES ('2024-03-02 09:00:00', ?, 10000, 0, 10000, 'admin', ?)"_s,
                       {summary, QString(150, u'账')});
}

// A missing or unreadable file gives an empty array, so callers check for emptiness before
// comparing bytes.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate means an empty array leaves an empty file, which the "empty" restore case relies on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Records every message box in order, with its kind and text.
    std::unique_ptr<FakeMessages> msgs;
    // Answers folder and open pickers from folderAnswers and openAnswers and records each request;
    // with its queue used up, a picker reads as cancelled.
    std::unique_ptr<FakeFileDialogs> dialogs;
    // Holds the copies a test makes, under a fresh folder each time.
    std::unique_ptr<QTemporaryDir> out;

    // Runs the dialog's action as RunBackupRestore does after "确定": an error goes to the box.
    void backupThroughDialog(const QString& folder)
    {
        Tfrm_DBbak d(nullptr);
        dialogs->folderAnswers << folder;
        // The dialog opens on the restore tab (dialogLayout checks this), so the backup tab is
        // made current first or Perform would act on restore.
        d.PageControl1->setCurrentWidget(d.TabSheet1);
        d.SpeedButton1->click();
        runGuarded([&] { d.Perform(QDialog::Accepted); });
    }
    void restoreThroughDialog(const QString& file)
    {
        Tfrm_DBbak d(nullptr);
        dialogs->openAnswers << file;
        // No tab switch is needed here: restore is the tab the dialog opens on.
        d.SpeedButton2->click();
        runGuarded([&] { d.Perform(QDialog::Accepted); });
    }
    QString lastError() const
    {
        // Walks from the newest message back, so the most recent error is returned; empty when no
        // error box was shown.
        for (auto it = msgs->shown.crbegin(); it != msgs->shown.crend(); ++it)
            if (it->kind == FakeMessages::Kind::Error)
                return it->text;
        return {};
    }

private Q_SLOTS:
    // Parented to the application, DM outlives every test; init only sets its CurrentUser again.
    void initTestCase() { DM = new TDM(QCoreApplication::instance()); }
    void init()
    {
        // The database comes first, because addCash below writes to it; the three rows named 原有0
        // to 原有2 are the baseline count of three.
        db = std::make_unique<TestDatabase>();
        msgs = std::make_unique<FakeMessages>();
        dialogs = std::make_unique<FakeFileDialogs>();
        out = std::make_unique<QTemporaryDir>();
        DM->CurrentUser = u"admin"_s;
        for (int i = 0; i < 3; ++i)
            addCash(u"原有%1"_s.arg(i));
    }
    void cleanup()
    {
        // Everything is dropped after each test, so no queued answer, message or file from one
        // test reaches the next.
        dialogs.reset();
        msgs.reset();
        db.reset();
        out.reset();
    }

    void dialogLayout()
    {
        Tfrm_DBbak d(nullptr);
        QCOMPARE(d.windowTitle(), u"数据库备份/恢复"_s);
        QCOMPARE(d.PageControl1->count(), 2);
        QCOMPARE(d.PageControl1->tabText(0), u"备份数据"_s);
        QCOMPARE(d.PageControl1->tabText(1), u"恢复数据"_s);
        // The restore tab is current when the dialog opens.
        QCOMPARE(d.PageControl1->currentWidget(), d.TabSheet2);
        // Both path boxes are read-only, so a path can only come from a picker.
        QVERIFY(d.Edit1->isReadOnly());
        QVERIFY(d.Edit2->isReadOnly());
        QVERIFY(d.Edit1->text().isEmpty() && d.Edit2->text().isEmpty());
        QCOMPARE(d.SpeedButton1->text(), u"选择路径"_s);
        QCOMPARE(d.SpeedButton2->text(), u"选择路径"_s);
        QCOMPARE(d.btnOK->text(), u"确定"_s);
        QCOMPARE(d.btnExit->text(), u"退出"_s);
    }

    void pickers()
    {
        Tfrm_DBbak d(nullptr);
        dialogs->folderAnswers << out->path();
        d.SpeedButton1->click();
        QCOMPARE(dialogs->folderRequests, QStringList{u"请选择要备份的目录"_s});
        // A chosen folder becomes that folder joined with RARU.DLL.
        QCOMPARE(d.Edit1->text(), out->path() + u"/RARU.DLL"_s);
        // The folder queue is now empty, so this click is a cancelled pick.
        d.SpeedButton1->click(); // cancelled: the path stays
        QCOMPARE(d.Edit1->text(), out->path() + u"/RARU.DLL"_s);
        dialogs->openAnswers << u"/somewhere/账本.DLL"_s;
        d.SpeedButton2->click();
        QCOMPARE(dialogs->openRequests.size(), 1);
        // The open request ends with the filter for .DLL and .dll files.
        QVERIFY(dialogs->openRequests.first().endsWith(u"|数据库文件 (*.DLL *.dll)"_s));
        QCOMPARE(d.Edit2->text(), u"/somewhere/账本.DLL"_s);
    }

    // An ordinary path shows whole; a long one widens the box, and the dialog grows with it.
    void pathBoxesShowTheWholePath()
    {
        Tfrm_DBbak d(nullptr);
        d.show();
        // A box fits its path when the text's pixel width is below the width of its contents
        // rectangle.
        const auto fits = [](QLineEdit* box) { return box->fontMetrics().horizontalAdvance(box->text()) < box->contentsRect().width(); };
        const QSize before = d.size();
        dialogs->openAnswers << u"/home/kuaiji/文档/账本备份/2024年/RARU.DLL"_s;
        d.SpeedButton2->click();
        QCoreApplication::processEvents();
        QVERIFY(fits(d.Edit2));
        // The short path fits without any resize, so the dialog keeps its size.
        QCOMPARE(d.size(), before);
        dialogs->openAnswers << u"/home/kuaiji/文档/账本备份/一个很长的文件夹名字/另一个更长的文件夹名字/2024年/十二月/RARU.DLL"_s;
        d.SpeedButton2->click();
        QCoreApplication::processEvents();
        QVERIFY(fits(d.Edit2));
        // The long path still fits because the dialog has grown wider.
        QVERIFY(d.width() > before.width());
    }

    void backupTargetHasOneSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("target");
        QTest::newRow("root") << u"/"_s << u"/RARU.DLL"_s;
        QTest::newRow("folder") << u"/home/会计/备份"_s << u"/home/会计/备份/RARU.DLL"_s;
        // A trailing separator is not doubled: "/mnt/usb/" gives "/mnt/usb/RARU.DLL", not
        // "/mnt/usb//RARU.DLL".
        QTest::newRow("folder with separator") << u"/mnt/usb/"_s << u"/mnt/usb/RARU.DLL"_s;
        // A drive root keeps its backslash and adds no second one.
        QTest::newRow("drive root") << u"D:\\"_s << u"D:\\RARU.DLL"_s;
    }
    void backupTargetHasOneSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, target);
        // Checked through the function and then through the picker, so the dialog applies the same
        // joining rule.
        QCOMPARE(BackupRestore::backupTarget(folder), target);
        Tfrm_DBbak d(nullptr);
        dialogs->folderAnswers << folder;
        d.SpeedButton1->click();
        QCOMPARE(d.Edit1->text(), target);
    }

    void emptyPathsAndCancel_data()
    {
        QTest::addColumn<bool>("backupTab");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        // Accepted with an empty path shows one message naming the tab's action; Rejected shows
        // nothing on either tab.
        QTest::newRow("backup without path") << true << int(QDialog::Accepted) << QStringList{u"没有要备份的路径，操作退出"_s};
        QTest::newRow("restore without path") << false << int(QDialog::Accepted) << QStringList{u"没有要恢复的路径，操作退出"_s};
        QTest::newRow("退出 on backup") << true << int(QDialog::Rejected) << QStringList{};
        QTest::newRow("退出 on restore") << false << int(QDialog::Rejected) << QStringList{};
    }
    void emptyPathsAndCancel()
    {
        QFETCH(bool, backupTab);
        QFETCH(int, result);
        QFETCH(QStringList, messages);
        Tfrm_DBbak d(nullptr);
        if (backupTab)
            d.PageControl1->setCurrentWidget(d.TabSheet1);
        // Perform is called directly with the result; the dialog is never executed.
        d.Perform(result);
        QCOMPARE(msgs->texts(), messages);
    }

    void onlyTheActiveTabActs()
    {
        const QString backup = out->filePath(u"RARU.DLL"_s);
        // The copy holds the three initial rows, and the row added next makes the live file hold
        // four; if the backup tab's path had been used, the copy would now count four.
        DatabaseFile(db->path()).backupTo(backup);
        addCash(u"备份之后"_s);
        Tfrm_DBbak d(nullptr);
        dialogs->folderAnswers << out->path();
        d.PageControl1->setCurrentWidget(d.TabSheet1);
        d.SpeedButton1->click();
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        // Only the current tab's action runs, even though the backup tab has a path.
        d.Perform(QDialog::Accepted); // restore tab without a path: no backup either
        QCOMPARE(msgs->texts(), QStringList{u"没有要恢复的路径，操作退出"_s});
        QCOMPARE(readScalar(backup, u"SELECT count(*) FROM XJRJZ"_s).toInt(), 3);
    }

    void runBackupRestoreDrivesTheDialog()
    {
        const QString backup = out->filePath(u"RARU.DLL"_s);
        dialogs->folderAnswers << out->path();
        // A zero-delay timer fires inside the modal dialog's event loop, so it finds the dialog as
        // the active modal widget and drives it the way a user would.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<Tfrm_DBbak*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->PageControl1->currentWidget(), d->TabSheet2);
            d->PageControl1->setCurrentWidget(d->TabSheet1);
            d->SpeedButton1->click();
            d->btnOK->click();
        });
        RunBackupRestore(nullptr);
        // The success message is shown by the time RunBackupRestore returns, and the copy is
        // whole.
        QCOMPARE(msgs->texts(), QStringList{u"数据库备份成功！"_s});
        QCOMPARE(readScalar(backup, u"SELECT count(*) FROM XJRJZ"_s).toInt(), 3);
        QCOMPARE(readScalar(backup, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        msgs->clear();
        // Second round: 退出 closes the dialog and nothing is shown.
        QTimer::singleShot(0, [] { qobject_cast<Tfrm_DBbak*>(QApplication::activeModalWidget())->btnExit->click(); });
        RunBackupRestore(nullptr);
        QVERIFY(msgs->texts().isEmpty());
    }

    // The bars move during the copy, not only at its end: the dialog stays open and painted while
    // "确定" copies, and closes once the copy is done.
    void progressBarsAdvanceDuringTheCopy_data()
    {
        QTest::addColumn<bool>("backingUp");
        QTest::newRow("backup") << true;
        QTest::newRow("restore") << false;
    }
    void progressBarsAdvanceDuringTheCopy()
    {
        // 3000 more rows, each with a 200-digit Detail, so the copy runs in many steps and the bar
        // passes intermediate values; together with init's three this makes 3003 rows.
        TestDatabase::exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 3000) "
                           "INSERT INTO XJRJZ (YeWuRQ, ZhanYao, Detail, Fillter) SELECT '2024-03-02 09:00:00', '货款', printf('%0200d', i), 'admin' FROM n"_s);
        QFETCH(bool, backingUp);
        const QString copy = out->filePath(u"RARU.DLL"_s);
        // For restore, the copy is made before the dialog opens, so it already holds all 3003
        // rows.
        if (!backingUp)
            BackupRestore::backup(copy);
        Tfrm_DBbak d(nullptr);
        if (backingUp) {
            dialogs->folderAnswers << out->path();
            d.PageControl1->setCurrentWidget(d.TabSheet1);
            d.SpeedButton1->click();
        } else {
            dialogs->openAnswers << copy;
            d.SpeedButton2->click();
        }
        QProgressBar* bar = backingUp ? d.ProgressBar1 : d.ProgressBar2;
        QList<int> seen;
        bool shownMeanwhile = true;
        // Each bar value is recorded, together with whether the dialog was visible when that value
        // arrived.
        connect(bar, &QProgressBar::valueChanged, this, [&](int v) {
            seen << v;
            shownMeanwhile = shownMeanwhile && d.isVisible();
        });
        d.show();
        // The click runs the whole copy before it returns; by then the dialog is hidden and its
        // result is Accepted.
        d.btnOK->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // At least three values, never decreasing, at least one strictly between the bar's minimum
        // and maximum, and the last one at the maximum.
        QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
        QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [bar](int v) { return v > bar->minimum() && v < bar->maximum(); }));
        QCOMPARE(seen.last(), bar->maximum());
        QVERIFY(shownMeanwhile);
        // The message comes after the dialog has closed; the copy is not made twice.
        d.Perform(d.result());
        QCOMPARE(msgs->shown.last().text, backingUp ? u"数据库备份成功！"_s : u"数据库恢复成功！"_s);
        // Both files count 3003; for restore, the live file now holds what the copy held.
        QCOMPARE(readScalar(copy, u"SELECT count(*) FROM XJRJZ"_s).toInt(), 3003);
        QCOMPARE(liveCashRows(), 3003);
    }

    void failedCopyFromTheButtonIsToldAfterClosing()
    {
        Tfrm_DBbak d(nullptr);
        dialogs->openAnswers << out->filePath(u"无此文件.DLL"_s);
        d.SpeedButton2->click();
        // Clicking accepts the dialog without an error box even though the chosen file does not
        // exist.
        d.btnOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(lastError().isEmpty());
        runGuarded([&] { d.Perform(d.result()); });
        // The error appears only when Perform runs, and it names the missing file; the live rows
        // stay at three.
        QVERIFY2(lastError().contains(u"无此文件.DLL"_s), qPrintable(lastError()));
        QCOMPARE(liveCashRows(), 3);
    }

    void backupWhileAnotherConnectionWrites()
    {
        // A writer of its own commits pairs of rows back to back while backups run.
        std::atomic<bool> stop{false};
        std::atomic<int> committedPairs{0};
        std::atomic<int> writerFailures{0};
        const QString live = db->path();
        // The writer has its own connection on another thread, and each pair of rows goes into one
        // transaction, so a consistent backup holds both rows of a pair or neither.
        std::thread writer([&] {
            OtherProgram w(live);
            w.defineStoreFunctions();
            int pair = 0;
            while (!stop) {
                ++pair;
                bool ok = w.exec(u"BEGIN"_s);
                for (int half = 0; half < 2 && ok; ++half)
                    ok = w.exec(u"INSERT INTO YHRJZ (yewuRQ, Zhanyao, JieFang, Fillter, KaiHuBank, Detail) VALUES ('2024-03-03 10:00:00', ?, 100, 'admin', '工商银行', ?)"_s,
                                {u"pair %1"_s.arg(pair), QString(100, u'行')});
                // On a failed step the transaction is rolled back, the failure is counted and the
                // pair number is reused, so committedPairs always names the last pair that was
                // committed.
                if (ok && w.exec(u"COMMIT"_s))
                    committedPairs = pair;
                else {
                    w.exec(u"ROLLBACK"_s);
                    ++writerFailures;
                    --pair;
                }
            }
        });
        // The guard stops and joins the writer even when a failing check returns early; destroying
        // a joinable std::thread would call std::terminate.
        struct Join {
            std::atomic<bool>& stop;
            std::thread& t;
            ~Join()
            {
                stop = true;
                if (t.joinable())
                    t.join();
            }
        } join{stop, writer};
        // Backups begin only after 20 pairs are committed, or at once if the writer has already
        // failed.
        while (committedPairs < 20 && writerFailures == 0)
            QThread::msleep(1);
        const QString backup = out->filePath(u"RARU.DLL"_s);
        int lastCount = -1;
        for (int round = 0; round < 8; ++round) {
            // Read before the backup starts, so the copy must hold at least 2 × before rows; for
            // example, 25 pairs give at least 50.
            const int before = committedPairs;
            try {
                DatabaseFile(db->path()).backupTo(backup);
            } catch (const AppError& e) {
                QFAIL(qPrintable(e.message()));
            }
            QCOMPARE(readScalar(backup, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
            const int rows = readScalar(backup, u"SELECT count(*) FROM YHRJZ"_s).toInt();
            // Every pair committed before the backup began is there, and no pair is torn.
            QVERIFY2(rows >= 2 * before, qPrintable(u"%1 rows, %2 pairs committed"_s.arg(rows).arg(before)));
            QCOMPARE(rows % 2, 0);
            // Both rows of a pair share the summary "pair N", so twice the number of distinct
            // summaries equals the row count only if no pair is split.
            QCOMPARE(readScalar(backup, u"SELECT count(DISTINCT Zhanyao) FROM YHRJZ"_s).toInt() * 2, rows);
            // A later backup never holds fewer rows than an earlier one.
            QVERIFY(rows >= lastCount);
            lastCount = rows;
            QThread::msleep(5);
        }
        stop = true;
        writer.join();
        // The writer never failed while backups ran, and no ".part" file is left behind.
        QCOMPARE(writerFailures.load(), 0);
        QVERIFY(!QFile::exists(backup + u".part"_s));
    }

    void backingUpTwiceOverwrites()
    {
        backupThroughDialog(out->path());
        QCOMPARE(msgs->texts(), QStringList{u"数据库备份成功！"_s});
        const QString backup = out->filePath(u"RARU.DLL"_s);
        QCOMPARE(readScalar(backup, u"SELECT count(*) FROM XJRJZ"_s).toInt(), 3);
        addCash(u"第二次"_s);
        msgs->clear();
        backupThroughDialog(out->path());
        QCOMPARE(msgs->texts(), QStringList{u"数据库备份成功！"_s});
        // The second backup replaces the first in place: four rows now, and still only RARU.DLL in
        // the folder.
        QCOMPARE(readScalar(backup, u"SELECT count(*) FROM XJRJZ"_s).toInt(), 4);
        QCOMPARE(QDir(out->path()).entryList(QDir::Files), QStringList{u"RARU.DLL"_s});
    }

    void failedBackupShowsWhyAndKeepsTheEarlierOne()
    {
        backupThroughDialog(out->path());
        const QString backup = out->filePath(u"RARU.DLL"_s);
        const QByteArray earlier = fileBytes(backup);
        QVERIFY(!earlier.isEmpty());
        addCash(u"之后"_s);
        // The copy cannot be written where it goes before the rename: a folder stands there.
        QVERIFY(QDir().mkpath(backup + u".part/blocked"_s));
        msgs->clear();
        backupThroughDialog(out->path());
        // Exactly one message, an error; the earlier backup's bytes are unchanged, and the live
        // file keeps all four rows.
        QCOMPARE(msgs->shown.size(), 1);
        QVERIFY2(lastError().startsWith(u"数据库备份失败"_s), qPrintable(lastError()));
        QCOMPARE(fileBytes(backup), earlier);
        QCOMPARE(liveCashRows(), 4);
    }

    void backupIntoAFileAsFolderShowsWhy()
    {
        const QString plain = out->filePath(u"note.txt"_s);
        writeFile(plain, "not a folder");
        backupThroughDialog(plain);
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown.first().kind, FakeMessages::Kind::Error);
        // The message is longer than the bare prefix, so a reason follows it; the file given as a
        // folder is left unchanged.
        QVERIFY2(lastError().startsWith(u"数据库备份失败"_s) && lastError().size() > 10, qPrintable(lastError()));
        QCOMPARE(fileBytes(plain), QByteArray("not a folder"));
    }

    void backupOntoTheLiveFileIsRefused()
    {
        const QByteArray before = fileBytes(db->path());
        // The live file's own folder is given as the backup folder.
        backupThroughDialog(db->folder());
        QVERIFY2(lastError().startsWith(u"数据库备份失败"_s), qPrintable(lastError()));
        // After the refusal the live file still takes writes, seen both through the program's
        // connection and by reading the file directly.
        addCash(u"仍可写入"_s);
        QCOMPARE(liveCashRows(), 4);
        QCOMPARE(readScalar(db->path(), u"SELECT count(*) FROM XJRJZ"_s).toInt(), 4);
        QVERIFY(!before.isEmpty());
    }

    void badRestoreIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Each kind of bad file is paired with a word the error text must contain.
        QTest::newRow("text file") << u"text"_s << u"文件头"_s;
        QTest::newRow("empty file") << u"empty"_s << u"文件头"_s;
        QTest::newRow("truncated copy") << u"truncated"_s << u"损坏"_s;
        QTest::newRow("damaged page") << u"damaged"_s << u"损坏"_s;
        QTest::newRow("another schema") << u"foreign"_s << u"缺少数据表"_s;
        QTest::newRow("a table without its columns") << u"oldcolumns"_s << u"缺少字段"_s;
        QTest::newRow("missing path") << u"missing"_s << u"不存在"_s;
        QTest::newRow("a folder") << u"folder"_s << u"不是文件"_s;
    }
    void badRestoreIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        for (int i = 0; i < 60; ++i)
            addCash(u"填充%1"_s.arg(i)); // enough pages for a cut to hit the tables
        const QString good = out->filePath(u"good.DLL"_s);
        DatabaseFile(db->path()).backupTo(good);
        const QString chosen = out->filePath(u"chosen.DLL"_s);
        if (kind == u"text"_s)
            writeFile(chosen, QByteArray("这不是数据库文件，只是一些文字。\n").repeated(40));
        else if (kind == u"empty"_s)
            writeFile(chosen, {});
        else if (kind == u"truncated"_s)
            writeFile(chosen, fileBytes(good).left(fileBytes(good).size() / 2));
        else if (kind == u"damaged"_s) {
            // The cells at the end of the cash journal's root page (a page copy keeps the live
            // file's layout, so the page is looked up rather than assumed).
            QByteArray bytes = fileBytes(good);
            // Page numbers count from 1, so root × pageSize is the end of the root page; with
            // 4096-byte pages and root 3, bytes 11688 to 12279 are overwritten.
            const qsizetype pageSize = readScalar(good, u"PRAGMA page_size"_s).toLongLong();
            const qsizetype root = readScalar(good, u"SELECT rootpage FROM sqlite_master WHERE name='XJRJZ'"_s).toLongLong();
            QVERIFY(pageSize > 0 && root > 1);
            for (qsizetype i = root * pageSize - 600; i < root * pageSize - 8 && i < bytes.size(); ++i)
                bytes[i] = char(0xA5);
            writeFile(chosen, bytes);
        } else if (kind == u"foreign"_s)
            DatabaseFile::create(chosen, {{u"CREATE TABLE invoices (id INTEGER PRIMARY KEY, total INTEGER)"_s, {}},
                                            {u"INSERT INTO invoices (total) VALUES (5)"_s, {}}});
        else if (kind == u"oldcolumns"_s) {
            QList<Connection::Statement> st;
            // Every expected table name is present but holds only one column x, so the file passes
            // the table check and fails on columns.
            for (const QString& t : {u"XJRJZ"_s, u"YHRJZ"_s, u"ZhanYao"_s, u"bankInfo"_s, u"tuser"_s, u"FinscalYearMonth"_s, OperationLog::table})
                st << Connection::Statement{u"CREATE TABLE "_s + t + u" (x)"_s, {}};
            DatabaseFile::create(chosen, st);
        } else if (kind == u"folder"_s)
            QVERIFY(QDir().mkpath(chosen));
        // The live bytes and row count are taken before the restore is attempted, so a refusal can
        // be shown to leave them untouched.
        const QByteArray liveBefore = fileBytes(db->path());
        const int rowsBefore = liveCashRows();

        restoreThroughDialog(chosen);
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown.first().kind, FakeMessages::Kind::Error);
        QVERIFY2(lastError().contains(reason), qPrintable(lastError()));
        QVERIFY(!msgs->texts().contains(u"数据库恢复成功！"_s));
        // A refused restore leaves the live file byte for byte as it was, with no .bak or .part
        // file beside it.
        QCOMPARE(fileBytes(db->path()), liveBefore);
        QVERIFY(!QFile::exists(db->path() + u".bak"_s));
        QVERIFY(!QFile::exists(db->path() + u".part"_s));
        QCOMPARE(liveCashRows(), rowsBefore);
    }

    void goodRestoreIsSeenByTheNextQuery()
    {
        const QString copy = out->filePath(u"三月备份.DLL"_s);
        DatabaseFile(db->path()).backupTo(copy);
        for (int i = 0; i < 5; ++i)
            addCash(u"恢复后消失%1"_s.arg(i));
        // Right F3 is cleared in the live file, so the restore can be seen bringing it back
        // through DM.
        TestDatabase::exec(u"UPDATE tuser SET F3=0"_s);
        // Three initial rows plus five.
        QCOMPARE(liveCashRows(), 8);

        restoreThroughDialog(copy);
        QCOMPARE(msgs->texts(), QStringList{u"数据库恢复成功！"_s});
        QCOMPARE(liveCashRows(), 3);
        // DM reads the restored file's rights, and the connection stays open.
        QVERIFY(DM->HasRight(u"F3"_s));
        QVERIFY(Connection::instance().isOpen());
        // The replaced data stays beside the live file.
        const QString kept = db->path() + u".bak"_s;
        // The .bak holds the replaced data exactly: eight rows, with F3 cleared, and it passes the
        // integrity check.
        QCOMPARE(readScalar(kept, u"SELECT count(*) FROM XJRJZ"_s).toInt(), 8);
        QCOMPARE(readScalar(kept, u"SELECT F3 FROM tuser"_s).toInt(), 0);
        QCOMPARE(readScalar(kept, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        QVERIFY(QFile::exists(copy)); // the chosen file is copied, not moved
        QVERIFY(!QFile::exists(db->path() + u".part"_s));
        // The restored file takes writes like the old one.
        addCash(u"恢复之后"_s);
        // Three restored rows plus one, read straight from the file.
        QCOMPARE(readScalar(db->path(), u"SELECT count(*) FROM XJRJZ"_s).toInt(), 4);

        // A second restore replaces the earlier .bak with the data it replaced.
        msgs->clear();
        restoreThroughDialog(copy);
        QCOMPARE(msgs->texts(), QStringList{u"数据库恢复成功！"_s});
        // The second restore replaced the four-row live data, and that data is now what the .bak
        // holds.
        QCOMPARE(readScalar(kept, u"SELECT count(*) FROM XJRJZ"_s).toInt(), 4);
        QCOMPARE(liveCashRows(), 3);
    }

    void restoreWaitsForNoOtherWriter()
    {
        const QString copy = out->filePath(u"copy.DLL"_s);
        DatabaseFile(db->path()).backupTo(copy);
        {
            // Another program in the middle of a write to the live file.
            OtherProgram other(db->path());
            other.defineStoreFunctions();
            // BEGIN IMMEDIATE takes the write lock and holds it until the COMMIT below.
            QVERIFY(other.exec(u"BEGIN IMMEDIATE"_s));
            QVERIFY(other.exec(u"INSERT INTO bankInfo (bankName) VALUES ('另一个程序')"_s));
            restoreThroughDialog(copy);
            // The restore fails with a message about another program, and the other program's
            // commit still succeeds afterwards.
            QVERIFY2(lastError().contains(u"其他程序"_s), qPrintable(lastError()));
            QVERIFY(other.exec(u"COMMIT"_s));
        }
        // Its write landed in the live file, which was not replaced.
        QCOMPARE(TestDatabase::scalar(u"SELECT count(*) FROM bankInfo WHERE bankName='另一个程序'"_s).toInt(), 1);
        QCOMPARE(liveCashRows(), 3);
        QVERIFY(!QFile::exists(db->path() + u".bak"_s));
        QVERIFY(!QFile::exists(db->path() + u".part"_s));
    }

    void restoreReachesAnotherProgramOnTheFile()
    {
        const QString copy = out->filePath(u"copy.DLL"_s);
        DatabaseFile(db->path()).backupTo(copy);
        addCash(u"恢复后消失"_s);
        OtherProgram other(db->path());
        other.defineStoreFunctions();
        // The other connection stays open through the restore; before it, it sees 3 + 1 rows.
        QCOMPARE(other.scalar(u"SELECT count(*) FROM XJRJZ"_s).toInt(), 4);
        restoreThroughDialog(copy);
        QCOMPARE(msgs->texts(), QStringList{u"数据库恢复成功！"_s});
        // The other program sees the restored books, and what it writes next the program sees.
        QCOMPARE(other.scalar(u"SELECT count(*) FROM XJRJZ"_s).toInt(), 3);
        QVERIFY(other.exec(u"INSERT INTO XJRJZ (YeWuRQ, ZhanYao, Fillter) VALUES ('2024-03-04 09:00:00', '另一个程序', 'admin')"_s));
        // The restored three rows plus the other program's insert.
        QCOMPARE(liveCashRows(), 4);
        // The .bak holds the four rows that were live before the restore.
        QCOMPARE(readScalar(db->path() + u".bak"_s, u"SELECT count(*) FROM XJRJZ"_s).toInt(), 4);
    }

    void restoreRefusesSchemaObjectsNotTheProgramsOwn_data()
    {
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<QString>("reason");
        // Each row lists SQL applied to a copy and the text the refusal must contain.
        QTest::newRow("a trigger") << QStringList{u"CREATE TRIGGER zero AFTER INSERT ON XJRJZ BEGIN UPDATE XJRJZ SET YuE = 0; END"_s}
                                   << u"触发器 zero"_s;
        QTest::newRow("a view") << QStringList{u"CREATE VIEW everything AS SELECT * FROM XJRJZ"_s} << u"视图 everything"_s;
        QTest::newRow("a table") << QStringList{u"CREATE TABLE notes (x)"_s} << u"数据表 notes"_s;
        QTest::newRow("an index") << QStringList{u"CREATE INDEX one_detail ON XJRJZ (Detail)"_s} << u"索引 one_detail"_s;
        // The index keeps the program's name but covers a different column.
        QTest::newRow("an index of the program's name, defined otherwise")
            << QStringList{u"DROP INDEX XJRJZ_ZhanYao"_s, u"CREATE INDEX XJRJZ_ZhanYao ON XJRJZ (Detail)"_s}
            << u"XJRJZ_ZhanYao 的定义"_s;
        // The table is rebuilt under its own name without its original definition.
        QTest::newRow("a table without its checks")
            << QStringList{u"CREATE TABLE FY (YearMonth TEXT)"_s, u"INSERT INTO FY SELECT YearMonth FROM FinscalYearMonth"_s,
                           u"DROP TABLE FinscalYearMonth"_s, u"ALTER TABLE FY RENAME TO FinscalYearMonth"_s}
            << u"FinscalYearMonth 的定义"_s;
        QTest::newRow("an index missing") << QStringList{u"DROP INDEX XJRJZ_ZhanYao"_s} << u"缺少索引 XJRJZ_ZhanYao"_s;
    }
    void restoreRefusesSchemaObjectsNotTheProgramsOwn()
    {
        QFETCH(QStringList, change);
        QFETCH(QString, reason);
        const QString chosen = out->filePath(u"chosen.DLL"_s);
        DatabaseFile(db->path()).backupTo(chosen);
        {
            // The editor is scoped so its connection closes before the restore reads the file.
            OtherProgram editor(chosen);
            for (const QString& sql : change)
                QVERIFY2(editor.exec(sql), qPrintable(editor.error()));
        }
        const QByteArray liveBefore = fileBytes(db->path());
        restoreThroughDialog(chosen);
        QCOMPARE(msgs->shown.size(), 1);
        // The refusal starts with 不能恢复 and names the object that differs.
        QVERIFY2(lastError().startsWith(u"不能恢复"_s) && lastError().contains(reason), qPrintable(lastError()));
        QCOMPARE(fileBytes(db->path()), liveBefore);
        QVERIFY(!QFile::exists(db->path() + u".bak"_s));
        QVERIFY(!QFile::exists(db->path() + u".part"_s));
    }

    // A closed month's refusal text is a trigger that closing rewrites: a backup with closed months
    // restores, and the trigger in force afterwards is the program's own, whatever the file brought.
    void restoreOfClosedMonthsWritesTheirRefusalsAnew()
    {
        // Closes 2024-03; rewriteRefusals then puts that month's refusal triggers in place.
        TestDatabase::exec(u"INSERT INTO JieZhangYue (YueFen, JieZhangSJ, JieZhangRen) VALUES ('2024-03', '2024-04-01 08:00:00', 'admin')"_s);
        ClosedMonths::rewriteRefusals();
        const QString chosen = out->filePath(u"closed.DLL"_s);
        DatabaseFile(db->path()).backupTo(chosen);
        // The copy's insert trigger is replaced by one that does nothing, so only a rewrite during
        // restore can make the insert below fail.
        QVERIFY(OtherProgram(chosen).exec(u"DROP TRIGGER JieZhangTiShi_insert"_s));
        QVERIFY(OtherProgram(chosen).exec(u"CREATE TRIGGER JieZhangTiShi_insert INSTEAD OF INSERT ON JieZhangTiShi BEGIN SELECT 1; END"_s));
        restoreThroughDialog(chosen);
        QCOMPARE(msgs->texts(), QStringList{u"数据库恢复成功！"_s});
        try {
            // The entry is dated 2024-03-02, inside the closed month, so it must throw the
            // program's own refusal text.
            addCash(u"已结账的月份"_s);
            QFAIL("a closed month took an entry");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), ClosedMonths::refusal(u"2024-03"_s));
        }
    }

    void restoreAcceptsWhatSqliteKeepsForItself()
    {
        const QString chosen = out->filePath(u"analysed.DLL"_s);
        DatabaseFile(db->path()).backupTo(chosen);
        // ANALYZE creates SQLite's statistics tables, which the restore check must let through.
        QVERIFY(OtherProgram(chosen).exec(u"ANALYZE"_s)); // statistics tables of SQLite's own
        restoreThroughDialog(chosen);
        QCOMPARE(msgs->texts(), QStringList{u"数据库恢复成功！"_s});
    }

    void restoreCheckRunsOnTheCopyThatGoesLive()
    {
        const QString copy = out->filePath(u"copy.DLL"_s);
        DatabaseFile(db->path()).backupTo(copy);
        const QByteArray before = fileBytes(db->path());
        // restoreFrom passes its check a non-empty path; a throw from the check cancels the
        // restore, and the live file's bytes, its rows and the absence of a .bak are then checked.
        QVERIFY_THROWS_EXCEPTION(AppError, DatabaseFile(db->path()).restoreFrom(copy, [](const QString& c) {
            QVERIFY(c != u""_s);
            throw AppError(u"refused"_s);
        }));
        QCOMPARE(fileBytes(db->path()), before);
        QVERIFY(!QFile::exists(db->path() + u".bak"_s));
        QCOMPARE(liveCashRows(), 3);
    }
};

// Runs each private slot in turn, with init before it and cleanup after it.
QTEST_MAIN(TestBackupRestore)
#include "test_backup_restore.moc"
