// The summary catalogue window on a real database file: control states, save checks, the
// delete guard and the pick.
#include "CatalogTestKit.h"
#include "Connection.h"
#include "DatabaseFile.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "FakeMessages.h"
#include "Messages.h"
#include "TestDatabase.h"
#include "uZhanYao.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

using Kind = FakeMessages::Kind;
using CatalogTestKit::Expect;
using CatalogTestKit::type;

namespace {
const QString kQuoted = QStringLiteral("O'Brien's \"报销\"");

// Writes one row straight into the table with a fixed FilltDate. A test can then show that an edit
// leaves that stamp alone. The category is a QVariant so that an empty QVariant stores a null
// ZYType, as the fourth row does.
void addSummary(const QString& code, const QString& text, const QVariant& type)
{
    TestDatabase::exec(QStringLiteral("INSERT INTO ZhanYao (KuMuCode, ZhanYao, ZYType, FilltDate) VALUES (?, ?, ?, '2020-01-02 03:04:05')"),
                       {code, text, type});
}

// Counts the stored rows directly, apart from the window's dataset. Tests compare this count with
// ADODataSet1 to tell what was written from what the window holds.
int summaries() { return TestDatabase::scalar(QStringLiteral("Select count(*) From ZhanYao")).toInt(); }
// The confirmation text the delete command asks. When it appears among the messages, a delete got
// past the reference guard.
const QString kQuestion = QStringLiteral("确定要删除吗");
}

// The members form, messages, db, start, stop and open are not declared here, so they come from
// the Fixture base.
class TestZhanYao : public QObject, CatalogTestKit::Fixture<TfrmZhanYao> {
    Q_OBJECT

    void verifyControls(Expect e)
    {
        // The four command buttons are passed one by one, then the two edit fields as a group,
        // then every other control as a group. This lets one Expect value check the enabled state
        // of the whole window.
        CatalogTestKit::verifyControls({form->btnNew, form->btnModify, form->btnSave, form->btnCancel, {form->DBEdit1, form->DBEdit2},
                                        {form->btnDelete, form->btnImport, form->btnExit, form->Button1, form->RadioButton1,
                                         form->RadioButton2, form->DBGridEh1, form->DBNavigator1}},
                                       e);
    }

private Q_SLOTS:
    // Rows are added in code order, so they sit at indices 0 to 3. Index 2 holds the quoted text
    // and index 3 has no category; later tests move to these indices by number.
    void init()
    {
        start();
        // The first row's category is 增加, which is why RadioButton1 is checked on opening.
        addSummary(QStringLiteral("101"), QStringLiteral("销售收入"), QStringLiteral("增加"));
        addSummary(QStringLiteral("102"), QStringLiteral("办公费"), QStringLiteral("减少"));
        addSummary(QStringLiteral("103"), kQuoted, QStringLiteral("减少"));
        addSummary(QStringLiteral("104"), QStringLiteral("未分类"), QVariant());
        // Clears the previous pick so each test starts without one. emptyCatalogue sets its own
        // pick after this.
        PickedSummary = {};
    }
    void cleanup() { stop(); }

    void captionsAndColumns()
    {
        open();
        QCOMPARE(form->windowTitle(), QStringLiteral("摘要"));
        QCOMPARE(form->Label2->text(), QStringLiteral("科目代码"));
        QCOMPARE(form->Label1->text(), QStringLiteral("摘    要"));
        QCOMPARE(form->Label2->buddy(), form->DBEdit2);
        QCOMPARE(form->Label1->buddy(), form->DBEdit1);
        QCOMPARE(form->GroupBox1->title(), QStringLiteral("类别"));
        QCOMPARE(form->RadioButton1->text(), QStringLiteral("借方（增加）"));
        QCOMPARE(form->RadioButton2->text(), QStringLiteral("贷方（减少）"));
        QStringList captions;
        for (QPushButton* b : {form->btnNew, form->btnModify, form->btnSave, form->btnCancel, form->btnDelete,
                               form->btnImport, form->btnExit, form->Button1})
            captions << b->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("新增"), QStringLiteral("编辑"), QStringLiteral("保存"), QStringLiteral("取消"),
                                        QStringLiteral("删除"), QStringLiteral("导出"), QStringLiteral("退出"), QStringLiteral("选中")}));
        QStringList titles, fields;
        for (const GridColumn& c : form->DBGridEh1->columns()) {
            titles << c.title;
            fields << c.field;
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("科目代码"), QStringLiteral("摘要"), QStringLiteral("摘要类别")}));
        QCOMPARE(fields, (QStringList{QStringLiteral("KuMuCode"), QStringLiteral("ZhanYao"), QStringLiteral("ZYType")}));
        // All four seeded rows are read, and the edits show the first row, code 101.
        QCOMPARE(form->ADODataSet1.rowCount(), 4);
        QCOMPARE(form->DBEdit2->text(), QStringLiteral("101"));
        QCOMPARE(form->DBEdit1->text(), QStringLiteral("销售收入"));
    }

    // A later showing lists the restored file's summaries, not the rows read before the restore.
    void listIsReadAgainAfterARestore()
    {
        const QString copy = db->folder() + QStringLiteral("/copy.DLL");
        // The copy is taken before the window opens, while the table still holds all four rows.
        DatabaseFile(Connection::instance().databasePath()).backupTo(copy);
        open();
        QCOMPARE(form->ADODataSet1.rowCount(), 4);
        form->hide();
        DatabaseFile(Connection::instance().databasePath()).restoreFrom(copy);
        Connection::instance().close(); // as a restore does, so that windows read again
        // The rows are deleted after the restore. A window that reads again therefore finds one
        // row, while the four rows it read before the restore would show a stale list.
        TestDatabase::exec(QStringLiteral("DELETE FROM ZhanYao WHERE KuMuCode <> '102'"));
        form->show();
        // Compare listIsReadOnceAtCreation: a plain hide and show with the connection still open
        // keeps the old four rows.
        QCOMPARE(form->ADODataSet1.rowCount(), 1);
        QCOMPARE(form->DBEdit1->text(), QStringLiteral("办公费"));
    }

    void controlStatesAfterEveryCommand()
    {
        open();
        verifyControls(Expect::Browsing);
        form->btnNew->click();
        verifyControls(Expect::Inserting);
        form->btnCancel->click();
        verifyControls(Expect::Browsing);
        // Moves to the first row so that the edit starts on a known row.
        form->DBNavigator1->firstButton()->click();
        form->btnModify->click();
        verifyControls(Expect::Editing);
        form->btnCancel->click();
        verifyControls(Expect::Browsing);
        form->btnModify->click();
        // Saving an unchanged edit still returns to browsing.
        form->btnSave->click();
        verifyControls(Expect::Browsing);
        form->btnNew->click();
        type(form->DBEdit2, QStringLiteral("201"));
        type(form->DBEdit1, QStringLiteral("利息"));
        form->RadioButton1->setChecked(true);
        form->btnSave->click();
        verifyControls(Expect::Browsing);
        // The row 201 was just saved, so the guard finds no entry and the delete goes on to the
        // question.
        form->btnDelete->click(); // the new row is used by no entry
        verifyControls(Expect::Browsing);
        form->btnImport->click();
        verifyControls(Expect::Browsing);
        form->DBNavigator1->lastButton()->click();
        verifyControls(Expect::Browsing);
        // Over the whole sequence the only message shown is the one delete question. No save,
        // export or navigation raised a message.
        QCOMPARE(messages->texts(), QStringList{kQuestion});
    }

    void failedCheckKeepsTheState()
    {
        open();
        form->btnModify->click();
        // Emptying the summary makes the save fail its check. The dataset must stay in Editing
        // rather than fall back to browsing.
        type(form->DBEdit1, QString());
        form->btnSave->click();
        QCOMPARE(form->ADODataSet1.state(), Dataset::State::Editing);
        verifyControls(Expect::Editing);
    }

    // The radio buttons mirror ZYType. Row 0 (增加) checks RadioButton1, row 1 (减少) checks
    // RadioButton2, and row 3 (null) checks neither. A new row clears both.
    void radioButtonsFollowTheRow()
    {
        open();
        QVERIFY(form->RadioButton1->isChecked());
        QVERIFY(!form->RadioButton2->isChecked());
        form->DBNavigator1->nextButton()->click();
        QVERIFY(!form->RadioButton1->isChecked());
        QVERIFY(form->RadioButton2->isChecked());
        form->DBNavigator1->lastButton()->click(); // no category
        QVERIFY(!form->RadioButton1->isChecked());
        QVERIFY(!form->RadioButton2->isChecked());
        form->DBNavigator1->firstButton()->click();
        QVERIFY(form->RadioButton1->isChecked());
        form->btnNew->click();
        QVERIFY(!form->RadioButton1->isChecked());
        QVERIFY(!form->RadioButton2->isChecked());
        // A choice made on the new row must not survive the cancel.
        form->RadioButton1->setChecked(true);
        form->btnCancel->click(); // back on the last row, which has no category
        QVERIFY(!form->RadioButton1->isChecked());
        QVERIFY(!form->RadioButton2->isChecked());
    }

    void cancellingANewRowKeepsEveryOtherRow()
    {
        open();
        // After next the current row is 1. After new then cancel, the current row is 3, the last
        // row, not 1. The dataset and the grid must both still show four rows and agree on row 3.
        form->DBNavigator1->nextButton()->click();
        form->btnNew->click();
        form->btnCancel->click();
        QCOMPARE(form->ADODataSet1.rowCount(), 4);
        QCOMPARE(form->DBGridEh1->model()->rowCount(), 4);
        QCOMPARE(form->ADODataSet1.currentRow(), 3);
        QCOMPARE(form->DBEdit1->text(), QStringLiteral("未分类"));
        QCOMPARE(form->DBGridEh1->view()->currentIndex().row(), 3);
    }

    // The message shows the checks run in the order code, summary, category. Text made only of
    // blanks counts as empty. For example, the code of blanks row fills the summary and picks a
    // category but still reports the code.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("radio"); // 0 none, 1 increase, 2 decrease
        QTest::addColumn<QString>("message");
        // With every field empty, only the code message is expected, so the check stops at the
        // first failure.
        QTest::newRow("all empty") << QString() << QString() << 0 << QStringLiteral("科目代码不能为空");
        QTest::newRow("code of blanks") << QStringLiteral("   ") << QStringLiteral("利息") << 1 << QStringLiteral("科目代码不能为空");
        QTest::newRow("summary empty") << QStringLiteral("201") << QString() << 0 << QStringLiteral("摘要不能为空");
        QTest::newRow("summary of blanks") << QStringLiteral("201") << QStringLiteral("  ") << 1 << QStringLiteral("摘要不能为空");
        QTest::newRow("no category") << QStringLiteral("201") << QStringLiteral("利息") << 0 << QStringLiteral("请选择一类别");
    }
    void saveChecksInOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(int, radio);
        QFETCH(QString, message);
        open();
        form->btnNew->click();
        type(form->DBEdit2, code);
        type(form->DBEdit1, text);
        if (radio == 1)
            form->RadioButton1->setChecked(true);
        if (radio == 2)
            form->RadioButton2->setChecked(true);
        form->btnSave->click();
        // Each failed check shows exactly one Information box with an empty caption. The row stays
        // in Inserting and the table keeps its four rows.
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown[0].kind, Kind::Information);
        QCOMPARE(messages->shown[0].text, message);
        QCOMPARE(messages->shown[0].caption, QString());
        QCOMPARE(form->ADODataSet1.state(), Dataset::State::Inserting);
        QCOMPARE(summaries(), 4);
    }

    void editWithoutCategoryIsRefused()
    {
        open();
        // The last row has a null category, so an unchanged edit of it must fail the category
        // check.
        form->DBNavigator1->lastButton()->click();
        form->btnModify->click();
        form->btnSave->click();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择一类别")});
        QCOMPARE(form->ADODataSet1.state(), Dataset::State::Editing);
    }

    void insertStampsFilltDateAndKeepsTheTypedTexts()
    {
        open();
        // The stored stamp has whole-second precision, so the window allows one second on either
        // side.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        form->btnNew->click();
        type(form->DBEdit2, QStringLiteral(" 201 "));
        type(form->DBEdit1, QStringLiteral("利息收入"));
        form->RadioButton1->setChecked(true);
        form->btnSave->click();
        QVERIFY(messages->shown.isEmpty());
        QCOMPARE(summaries(), 5);
        const QVariant id = form->ADODataSet1.value(QStringLiteral("AutoID"));
        // Reads one column of the new row, found by the AutoID the dataset holds after the post.
        auto stored = [&](const char* column) {
            return TestDatabase::scalar(QStringLiteral("Select %1 From ZhanYao where AutoID = ?").arg(QLatin1String(column)), {id});
        };
        QCOMPARE(stored("KuMuCode").toString(), QStringLiteral(" 201 ")); // stored as typed
        QCOMPARE(stored("ZhanYao").toString(), QStringLiteral("利息收入"));
        QCOMPARE(stored("ZYType").toString(), QStringLiteral("增加"));
        const QDateTime stamped = QDateTime::fromString(stored("FilltDate").toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTime().addSecs(1));
        // The insert fills only the code, summary, category and FilltDate. Code and Fillter stay
        // null.
        QVERIFY(stored("Code").isNull());
        QVERIFY(stored("Fillter").isNull());
    }

    void editChangesTheCategoryButNotFilltDate()
    {
        open();
        form->btnModify->click();
        type(form->DBEdit1, QStringLiteral("销售收入（零售）"));
        form->RadioButton2->setChecked(true);
        form->btnSave->click();
        QVERIFY(messages->shown.isEmpty());
        const QVariant id = form->ADODataSet1.value(QStringLiteral("AutoID"));
        // The fixed stamp written by addSummary comes back unchanged, while the summary and the
        // category both change.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("Select ZhanYao || '|' || ZYType || '|' || FilltDate From ZhanYao where AutoID = ?"), {id}).toString(),
                 QStringLiteral("销售收入（零售）|减少|2020-01-02 03:04:05"));
        // Column 2 of grid row 0 shows the new category without the list being read again.
        QCOMPARE(form->DBGridEh1->model()->data(form->DBGridEh1->model()->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("减少"));
    }

    void saveWhileBrowsingWritesNothing()
    {
        open();
        // The trigger aborts any update. A write from the save handler would therefore surface as
        // a message.
        TestDatabase::exec(QStringLiteral("CREATE TRIGGER watch BEFORE UPDATE ON ZhanYao BEGIN SELECT RAISE(ABORT, 'written'); END"));
        form->btnSave->click(); // disabled for a user, but the handler itself must not write either
        // A disabled button's click() emits nothing, so the handler is also called directly to
        // test it without the button state.
        form->btnSaveClick();
        QVERIFY(messages->shown.isEmpty());
    }

    void databaseErrorOnPostLeavesTheRowPending()
    {
        open();
        // The trigger refuses every insert, so the post fails inside the database.
        TestDatabase::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZhanYao BEGIN SELECT RAISE(ABORT, '摘要表只读'); END"));
        form->btnNew->click();
        type(form->DBEdit2, QStringLiteral("201"));
        type(form->DBEdit1, QStringLiteral("利息"));
        form->RadioButton2->setChecked(true);
        form->btnSave->click();
        QCOMPARE(messages->shown.size(), 1);
        // The database error reaches the user as one Error message that carries the trigger's
        // text.
        QCOMPARE(messages->shown[0].kind, Kind::Error);
        QVERIFY(messages->shown[0].text.contains(QStringLiteral("摘要表只读")));
        // The failed post keeps the row in Inserting with the typed text, so the user can retry or
        // cancel.
        QCOMPARE(form->ADODataSet1.state(), Dataset::State::Inserting);
        QCOMPARE(form->DBEdit1->text(), QStringLiteral("利息"));
    }

    void listIsReadOnceAtCreation()
    {
        open();
        // This row is added behind the window's back after it has read its list.
        addSummary(QStringLiteral("301"), QStringLiteral("别处加的"), QStringLiteral("增加"));
        form->hide();
        form->show();
        // Hiding and showing does not read the table again; the list still has the four rows read
        // at creation.
        QCOMPARE(form->ADODataSet1.rowCount(), 4);
    }

    void deleteIsRefusedWhileAnyEntryCarriesTheText_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("dateColumn");
        QTest::addColumn<int>("row");
        QTest::newRow("cash entry") << QStringLiteral("XJRJZ") << QStringLiteral("YeWuRQ") << 1;
        // The bank journal spells its date column yewuRQ, so each row names the date column to
        // insert into.
        QTest::newRow("bank entry") << QStringLiteral("YHRJZ") << QStringLiteral("yewuRQ") << 1;
        // Rows 1 and 2 test a plain text and the quoted text in each journal.
        QTest::newRow("cash entry, quoted text") << QStringLiteral("XJRJZ") << QStringLiteral("YeWuRQ") << 2;
        QTest::newRow("bank entry, quoted text") << QStringLiteral("YHRJZ") << QStringLiteral("yewuRQ") << 2;
    }
    void deleteIsRefusedWhileAnyEntryCarriesTheText()
    {
        QFETCH(QString, journal);
        QFETCH(QString, dateColumn);
        QFETCH(int, row);
        // Adds a second operator so the blocking entry belongs to someone other than the current
        // user.
        TestDatabase::addOperator(QStringLiteral("lisi"), QStringLiteral("12345"), {});
        open();
        form->ADODataSet1.moveTo(row);
        // The guard is tested against the text of the row moved to, whatever that text is.
        const QString text = form->ADODataSet1.text(QStringLiteral("ZhanYao"));
        // Another operator's entry of another year's month.
        TestDatabase::exec(QStringLiteral("INSERT INTO %1 (%2, ZhanYao, Fillter) VALUES ('2019-07-08 10:00:00', ?, 'lisi')").arg(journal, dateColumn),
                           {text});
        // Refused with the list untouched; once the entry is gone, the summary can be deleted.
        CatalogTestKit::verifyDeleteGuard(form->btnDelete, *messages, QStringLiteral("DELETE FROM %1").arg(journal), kQuestion,
                                          [this] { return form->ADODataSet1.rowCount() == summaries() ? summaries() : -1; }, 4);
        // After the blocking entry is removed, the delete must take out every row with that text.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("Select count(*) From ZhanYao where ZhanYao = ?"), {text}).toInt(), 0);
    }

    void guardCountsReferenceCountOverBothJournals()
    {
        // The two entries differ in year and operator, and the bank journal spells its column
        // Zhanyao. The count still finds both.
        TestDatabase::exec(QStringLiteral("INSERT INTO XJRJZ (YeWuRQ, ZhanYao, Fillter) VALUES ('2024-03-01 00:00:00', ?, 'admin')"), {kQuoted});
        TestDatabase::exec(QStringLiteral("INSERT INTO YHRJZ (yewuRQ, Zhanyao, Fillter) VALUES ('2022-01-01 00:00:00', ?, 'x')"), {kQuoted});
        QCOMPARE(Catalog::referenceCount(Catalog::summaries(), kQuoted), 2);
        // Only the whole text matches. A prefix up to the apostrophe counts nothing.
        QCOMPARE(Catalog::referenceCount(Catalog::summaries(), QStringLiteral("O'Brien's")), 0);
        // 办公费 is in the catalogue but no entry uses it, so its count is 0.
        QCOMPARE(Catalog::referenceCount(Catalog::summaries(), QStringLiteral("办公费")), 0);
    }

    void answeringNoKeepsTheRow()
    {
        open();
        // Declining the question must leave both the stored table and the dataset at four rows.
        CatalogTestKit::verifyNoKeepsTheRow(form->btnDelete, *messages, kQuestion, summaries);
        QCOMPARE(summaries(), 4);
        QCOMPARE(form->ADODataSet1.rowCount(), 4);
    }

    void renamedRowIsNoLongerProtected()
    {
        open();
        form->ADODataSet1.moveTo(1); // 办公费
        // A cash entry now uses 办公费, which would block deleting that row.
        TestDatabase::exec(QStringLiteral("INSERT INTO XJRJZ (YeWuRQ, ZhanYao, Fillter) VALUES ('2024-03-05 10:00:00', '办公费', 'admin')"));
        form->btnModify->click();
        type(form->DBEdit1, QStringLiteral("办公用品"));
        form->btnSave->click();
        QVERIFY(messages->shown.isEmpty());
        // The rename does not reach the journal, whose entry still reads 办公费. The renamed row is
        // no longer referenced, so the delete goes through: 4 rows become 3.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("Select ZhanYao From XJRJZ")).toString(), QStringLiteral("办公费"));
        form->btnDelete->click();
        QCOMPARE(messages->texts(), QStringList{kQuestion});
        QCOMPARE(summaries(), 3);
    }

    void pendingRenameDoesNotUnprotectTheStoredRow()
    {
        open();
        // The stored first row, 销售收入, is now used by a cash entry.
        TestDatabase::exec(QStringLiteral("INSERT INTO XJRJZ (YeWuRQ, ZhanYao, Fillter) VALUES ('2024-03-05 10:00:00', '销售收入', 'admin')"));
        form->btnModify->click();
        type(form->DBEdit1, QStringLiteral("未用的名字"));
        // The delete is tried while the edit with the unused new text is still pending. The guard
        // checks the stored text, so the refusal box appears and all four rows remain.
        form->btnDelete->click();
        QCOMPARE(messages->texts(), QStringList{errorBoxText(QStringLiteral("已有日记账信息不能删除"))});
        QCOMPARE(summaries(), 4);
    }

    void emptyCatalogue()
    {
        TestDatabase::exec(QStringLiteral("DELETE FROM ZhanYao"));
        // The earlier pick must survive the failed picking attempts on an empty list.
        PickedSummary = {QStringLiteral("旧摘要"), QStringLiteral("增加"), QStringLiteral("9")};
        open();
        verifyControls(Expect::Browsing);
        CatalogTestKit::verifyNothingToDelete(form->btnDelete, *messages);
        form->Button1->click();
        QVERIFY(form->isVisible());
        // Double-clicks the viewport where no row exists, then calls the handler directly too.
        // Neither may close the window or replace the pick.
        QTest::mouseDClick(form->DBGridEh1->view()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        form->DBGridEh1DblClick();
        QVERIFY(form->isVisible());
        QCOMPARE(PickedSummary.ZhanYao, QStringLiteral("旧摘要"));
        QCOMPARE(PickedSummary.ZYType, QStringLiteral("增加"));
        QCOMPARE(PickedSummary.KuMuCode, QStringLiteral("9"));
        // Only one message is shown in the whole test.
        QCOMPARE(messages->shown.size(), 1);
    }

    void pickCopiesTheRowAndCloses()
    {
        open();
        // Index 2 is the quoted row, so the pick must copy the quote characters as they are.
        form->ADODataSet1.moveTo(2);
        form->Button1->click();
        QVERIFY(!form->isVisible());
        // Picking closes the window as an accepted dialog.
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(PickedSummary.ZhanYao, kQuoted);
        QCOMPARE(PickedSummary.ZYType, QStringLiteral("减少"));
        QCOMPARE(PickedSummary.KuMuCode, QStringLiteral("103"));
    }

    void doubleClickPicksTheClickedRow()
    {
        open();
        // Enlarges the window so that the cell in row 3 lies inside the view and its rectangle is
        // valid.
        form->resize(600, 440);
        QTableView* view = form->DBGridEh1->view();
        const QRect cell = view->visualRect(form->DBGridEh1->model()->index(3, 1));
        QVERIFY(cell.isValid());
        // A single click first makes the row under the pointer current. The double-click then
        // picks that row, not the row shown on opening.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!form->isVisible());
        // A null category is handed over as empty text.
        QCOMPARE(PickedSummary.ZhanYao, QStringLiteral("未分类"));
        QCOMPARE(PickedSummary.ZYType, QString());
        QCOMPARE(PickedSummary.KuMuCode, QStringLiteral("104"));
    }

    void closingWithoutAPickKeepsThePreviousOne()
    {
        open();
        // The first row is picked, which leaves the window hidden; it is shown again to move away
        // from that row.
        form->Button1->click(); // 销售收入
        form->show();
        form->DBNavigator1->nextButton()->click();
        // Exit and the close box below both hide the window without picking. The pick from row 0
        // stays.
        form->btnExit->click();
        QVERIFY(!form->isVisible());
        QCOMPARE(PickedSummary.ZhanYao, QStringLiteral("销售收入"));
        form->show();
        form->DBNavigator1->lastButton()->click();
        form->close(); // the close box
        QCOMPARE(PickedSummary.ZhanYao, QStringLiteral("销售收入"));
        QCOMPARE(PickedSummary.ZYType, QStringLiteral("增加"));
        QCOMPARE(PickedSummary.KuMuCode, QStringLiteral("101"));
    }

    void catalogueOwnedByAnEntryDialogDiesWithIt()
    {
        auto* entry = new QDialog;
        // frmZhanYao must start empty for the null check after the parent is deleted.
        QVERIFY(!frmZhanYao);
        frmZhanYao = new TfrmZhanYao(entry);
        QCOMPARE(frmZhanYao->parent(), entry);
        delete entry;
        // Deleting the parent dialog deletes the child form, and the global pointer becomes null.
        QCOMPARE(frmZhanYao, nullptr);
        // The next opening makes a fresh window, which reads the list again.
        addSummary(QStringLiteral("301"), QStringLiteral("新加的"), QStringLiteral("增加"));
        frmZhanYao = new TfrmZhanYao(nullptr);
        // The new window reads the table when it is built, so it shows the row added after the
        // first window was destroyed: 5 rows.
        QCOMPARE(frmZhanYao->ADODataSet1.rowCount(), 5);
        delete frmZhanYao;
        QCOMPARE(frmZhanYao, nullptr);
    }
};

QTEST_MAIN(TestZhanYao)
#include "test_zhanyao.moc"
