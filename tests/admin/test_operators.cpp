/*
 * Tests the operator window TfrmUser, which lists tuser rows through ADOQuery1 with one check box
 * per right. Each test starts from a fresh TestDatabase holding only the delivered operator
 * "admin", and that operator is set as the current user. The window is opened through open(),
 * which keeps at most one window in form. Tests drive it with button clicks, typed text and
 * dataset moves, then check the dataset state, which controls are enabled, the stored tuser rows,
 * password hashes through PasswordHash::verify, and rights lookups. cleanup() destroys the window
 * before the messages fake and the database.
 */
#include "u_user.h"
#include "u_DBbak.h"
#include "TypeInto.h"

#include "Application.h"
#include "Connection.h"
#include "DBCheckBox.h"
#include "DBEdit.h"
#include "Database.h"
#include "FakeMessages.h"
#include "PasswordHash.h"
#include "Rights.h"
#include "TestDatabase.h"
#include "uDM.h"
#include "WindowRef.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QLabel>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The Base colour that the name and password boxes must show exactly when they are read-only.
const QColor skyBlue(0xA6, 0xCA, 0xF0);

// Counts operator rows in the table itself, not in the window's list.
int operatorCount() { return TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM tuser")).toInt(); }
QString storedPassword(const QString& name)
{
    // Reads the stored password, a hash for rows saved through the window, with the name bound as
    // a parameter.
    return TestDatabase::scalar(QStringLiteral("SELECT password FROM tuser WHERE username=?"), {name}).toString();
}
// Relies on rightBoxes being in the same order as Operators::rights(). It returns the box at the
// index whose column matches, or nullptr when no right has that column.
DBCheckBox* boxFor(TfrmUser& f, const QString& column)
{
    for (int i = 0; i < Operators::rights().size(); ++i)
        if (Operators::rights().at(i).column == column)
            return f.rightBoxes.at(i);
    return nullptr;
}
// Types into the password box as a user would, replacing what it shows.
void typePassword(TfrmUser& f, const QString& text) { typeInto(f.DBEdit2, text); }
// Non-ASCII text cannot be typed key by key; it arrives as one edit, like an input method's.
void typeName(TfrmUser& f, const QString& text)
{
    // setText alone does not emit textEdited, so the signal is emitted by hand to run the window's
    // handlers for a user edit.
    f.DBEdit1->setText(text);
    Q_EMIT f.DBEdit1->textEdited(text);
}
} // namespace

class TestOperators : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<FakeMessages> msgs;
    std::unique_ptr<TfrmUser> form;

    TfrmUser& open()
    {
        // Destroys any previous window before a new one is made; form then owns the window that
        // windowOf returns.
        form.reset();
        form.reset(&windowOf(frmUser, nullptr));
        return *form;
    }

    // Adds an operator through the window, as the user does: 增加, name, password, 保存.
    void storeNewOperator(const QString& name, const QString& password)
    {
        // Needs a fresh window, so a window already held in form is replaced.
        TfrmUser& f = open();
        f.btnAdd->click();
        typeName(f, name);
        typePassword(f, password);
        f.btnSave->click();
        // A QCOMPARE failing here returns only from this helper, so callers check
        // QTest::currentTestFailed() afterwards.
        QCOMPARE(msgs->texts(), QStringList{u"保存成功"_s});
        QCOMPARE(f.ADOQuery1.state(), Dataset::State::Browsing);
        // After saving, the password box shows the mask, not the typed text.
        QCOMPARE(f.DBEdit2->text(), Operators::passwordMask());
        // Closes the window, so the caller reads only what was stored.
        form.reset();
    }

private Q_SLOTS:
    void initTestCase() { DM = new TDM(QCoreApplication::instance()); }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        msgs = std::make_unique<FakeMessages>();
        // Rights lookups in later tests are made for this operator.
        DM->CurrentUser = Database::deliveredOperator;
    }
    void cleanup()
    {
        form.reset();
        msgs.reset();
        db.reset();
    }

    void windowWhoseListCannotBeReadIsNeverReferenced()
    {
        // No database file where the program looks: making the window fails while it reads.
        QTemporaryDir dir;
        // The temporary folder is empty, so no database file exists at this path.
        Connection::instance().setDatabasePath(dir.filePath(QStringLiteral("RARU.DLL")));
        // Opening must throw while the list is read, and frmUser must stay null rather than point
        // at a half-made window.
        QVERIFY_THROWS_EXCEPTION(std::exception, openModal(frmUser, nullptr));
        QCOMPARE(frmUser, nullptr);
        // Closes the connection that was pointed at the missing file.
        Connection::instance().close();
    }

    void captionsAndGroups()
    {
        TfrmUser& f = open();
        QCOMPARE(f.windowTitle(), QStringLiteral("操作员设置"));
        QCOMPARE(frmUser, &f);
        // One box per right, in the same order, which boxFor depends on.
        QCOMPARE(f.rightBoxes.size(), int(allRights().size()));
        const QStringList groups{QStringLiteral("系统权限"), QStringLiteral("现金日记账权限"), QStringLiteral("银行日记账权限")};
        QCOMPARE(f.GroupBox1->title(), groups[0]);
        QCOMPARE(f.GroupBox2->title(), groups[1]);
        QCOMPARE(f.GroupBox3->title(), groups[2]);
        QCOMPARE(boxFor(f, QStringLiteral("F11"))->text(), QStringLiteral("摘要设置"));
        QCOMPARE(boxFor(f, QStringLiteral("F11"))->parentWidget(), f.GroupBox3);
        QCOMPARE(boxFor(f, QStringLiteral("F13"))->text(), QStringLiteral("银行统计（按年度）"));
        QCOMPARE(boxFor(f, QStringLiteral("F17"))->text(), QStringLiteral("银行对账"));
        QCOMPARE(boxFor(f, QStringLiteral("F17"))->parentWidget(), f.GroupBox3);
        QCOMPARE(boxFor(f, QStringLiteral("F6"))->parentWidget(), f.GroupBox2);
        QCOMPARE(boxFor(f, QStringLiteral("F1"))->parentWidget(), f.GroupBox1);
        QCOMPARE(boxFor(f, QStringLiteral("F15"))->text(), QStringLiteral("月末结账"));
        QCOMPARE(boxFor(f, QStringLiteral("F15"))->parentWidget(), f.GroupBox1);
        QStringList columns;
        for (const auto& r : Operators::rights())
            columns << r.column;
        // The columns run F1 to F9, then F0, then F11 to F18, so there is no F10.
        QCOMPARE(columns, (QStringList{u"F1"_s, u"F2"_s, u"F3"_s, u"F4"_s, u"F5"_s, u"F6"_s, u"F7"_s, u"F8"_s, u"F9"_s, u"F0"_s, u"F11"_s, u"F12"_s, u"F13"_s, u"F14"_s, u"F15"_s, u"F16"_s, u"F17"_s, u"F18"_s}));
        QCOMPARE(boxFor(f, QStringLiteral("F16"))->text(), QStringLiteral("操作日志"));
        QCOMPARE(boxFor(f, QStringLiteral("F16"))->parentWidget(), f.GroupBox1);
        QCOMPARE(boxFor(f, QStringLiteral("F18"))->text(), QStringLiteral("资金日报表"));
        QCOMPARE(boxFor(f, QStringLiteral("F18"))->parentWidget(), f.GroupBox1);
        const QStringList buttons{f.btnAdd->text(), f.btnModify->text(), f.btnDelete->text(), f.btnCancel->text(), f.btnSave->text(), f.btnExit->text()};
        QCOMPARE(buttons, (QStringList{u"新增"_s, u"编辑"_s, u"删除"_s, u"取消"_s, u"保存"_s, u"退出"_s}));
        // Each label is the buddy of its box, so the label's shortcut moves focus to that box.
        QCOMPARE(f.Label1->buddy(), f.DBEdit1);
        QCOMPARE(f.Label2->buddy(), f.DBEdit2);
        QCOMPARE(f.DBEdit2->echoMode(), QLineEdit::Password);
        // Destroying the window must clear frmUser.
        form.reset();
        QCOMPARE(frmUser, nullptr);
    }

    // The action prefix (modify or add) picks the first button. A -cancel or -save suffix adds a
    // second click, and tick clicks the F3 box.
    void controlStates_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("editing");
        QTest::newRow("opened") << u"none"_s << false;
        QTest::newRow("编辑") << u"modify"_s << true;
        QTest::newRow("新增") << u"add"_s << true;
        QTest::newRow("ticking a right") << u"tick"_s << true;
        QTest::newRow("编辑 then 取消") << u"modify-cancel"_s << false;
        QTest::newRow("新增 then 取消") << u"add-cancel"_s << false;
        // Saving without any change also ends the edit.
        QTest::newRow("编辑 then 保存") << u"modify-save"_s << false;
    }
    void controlStates()
    {
        QFETCH(QString, action);
        QFETCH(bool, editing);
        TfrmUser& f = open();
        if (action.startsWith(QStringLiteral("modify")))
            f.btnModify->click();
        if (action.startsWith(QStringLiteral("add")))
            f.btnAdd->click();
        if (action == QStringLiteral("tick"))
            boxFor(f, QStringLiteral("F3"))->click();
        if (action.endsWith(QStringLiteral("-cancel")))
            f.btnCancel->click();
        if (action.endsWith(QStringLiteral("-save")))
            f.btnSave->click();
        // Save and cancel are enabled only while editing, modify and add only while not. Delete,
        // exit and every right box stay enabled in all cases.
        QCOMPARE(f.ADOQuery1.isEditing(), editing);
        QCOMPARE(f.btnSave->isEnabled(), editing);
        QCOMPARE(f.btnCancel->isEnabled(), editing);
        QCOMPARE(f.btnModify->isEnabled(), !editing);
        QCOMPARE(f.btnAdd->isEnabled(), !editing);
        QVERIFY(f.btnDelete->isEnabled());
        QVERIFY(f.btnExit->isEnabled());
        for (QLineEdit* box : {static_cast<QLineEdit*>(f.DBEdit1), f.DBEdit2}) {
            QCOMPARE(box->isReadOnly(), !editing);
            // The boxes are read-only and sky blue exactly when no edit is open.
            QCOMPARE(box->palette().color(QPalette::Base) == skyBlue, !editing);
        }
        for (DBCheckBox* b : f.rightBoxes)
            QVERIFY(b->isEnabled());
    }

    void tickingStartsAnEditAndIsStoredWhenTheRowMoves()
    {
        // clerk is added with no rights and sorts after admin, which is row 0.
        TestDatabase::addOperator(QStringLiteral("clerk"), QStringLiteral("pw"), {});
        TfrmUser& f = open();
        QCOMPARE(f.ADOQuery1.text(QStringLiteral("username")), QStringLiteral("admin"));
        // admin holds F7, so this click unticks it and opens an edit.
        boxFor(f, QStringLiteral("F7"))->click();
        QVERIFY(f.ADOQuery1.isEditing());
        f.ADOQuery1.moveTo(1); // a move posts the pending row
        QCOMPARE(f.ADOQuery1.state(), Dataset::State::Browsing);
        // The move stored the unticked F7 for admin.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT F7 FROM tuser WHERE username='admin'")).toInt(), 0);
        // The boxes now show clerk's row, which holds no right.
        QVERIFY(!boxFor(f, QStringLiteral("F7"))->isChecked()); // clerk holds none
        f.ADOQuery1.moveTo(0);
        QVERIFY(!boxFor(f, QStringLiteral("F7"))->isChecked());
        // Only F7 changed; admin's F6 is still ticked.
        QVERIFY(boxFor(f, QStringLiteral("F6"))->isChecked());
    }

    void aMoveOffARowThatFailsTheSaveChecksIsRefused()
    {
        TfrmUser& f = open();
        const int before = TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM tuser")).toInt();
        f.btnAdd->click();
        // Spaces alone count as no name.
        typeInto(f.DBEdit1, QStringLiteral("  "));
        // runGuarded returns false when the move is refused.
        QVERIFY(!runGuarded([&] { f.ADOQuery1.moveTo(0); }));
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("操作员不能为空")});
        // The row stays in insert mode and nothing is written to the table.
        QCOMPARE(f.ADOQuery1.state(), Dataset::State::Inserting);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM tuser")).toInt(), before);
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // A blank value of spaces is refused the same way as an empty one.
        QTest::newRow("no name") << u""_s << u"secret"_s << u"操作员不能为空"_s;
        QTest::newRow("blank name") << u"   "_s << u"secret"_s << u"操作员不能为空"_s;
        QTest::newRow("no password") << u"clerk"_s << u""_s << u"密码不能为空"_s;
        QTest::newRow("blank password") << u"clerk"_s << u"   "_s << u"密码不能为空"_s;
    }
    void saveChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        TfrmUser& f = open();
        f.btnAdd->click();
        // Empty values are not typed, so the box keeps what 新增 left in it.
        if (!name.isEmpty())
            typeName(f, name);
        if (!password.isEmpty())
            typePassword(f, password);
        f.btnSave->click();
        QCOMPARE(msgs->texts(), QStringList{message});
        // Only the delivered operator remains in the table.
        QCOMPARE(operatorCount(), 1);
        QCOMPARE(f.ADOQuery1.state(), Dataset::State::Inserting);
    }

    void clearedPasswordOfStoredOperatorIsRefused()
    {
        TfrmUser& f = open();
        const QString before = storedPassword(QStringLiteral("admin"));
        f.btnModify->click();
        // Erases the mask itself, so the stored operator would have no password.
        typePassword(f, QString());
        QCOMPARE(f.DBEdit2->text(), QString());
        f.btnSave->click();
        QCOMPARE(msgs->texts(), QStringList{u"密码不能为空"_s});
        // The refused save leaves the stored hash as it was.
        QCOMPARE(storedPassword(QStringLiteral("admin")), before);
    }

    void newOperatorIsStoredHashedWithoutRights()
    {
        const QString typed = QStringLiteral("Tiger#2024pw");
        storeNewOperator(QStringLiteral("张会计"), typed);
        // Stops here if storeNewOperator's own checks failed.
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(operatorCount(), 2);
        const QString stored = storedPassword(QStringLiteral("张会计"));
        // The stored value is an Argon2id hash string, not the typed text.
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(PasswordHash::verify(stored, typed));
        // Verification is case-sensitive: the lowercased password is rejected.
        QVERIFY(!PasswordHash::verify(stored, typed.toLower()));
        // No right was ticked: every gated command is refused for the new operator.
        DM->CurrentUser = QStringLiteral("张会计");
        // The new operator holds none of the rights columns.
        for (const QString& column : Database::rightsColumns())
            QVERIFY2(!DM->HasRight(column), qPrintable(column));
    }

    // The typed password is nowhere in the database file: neither in a row nor in a page left behind.
    void typedPasswordIsNowhereInTheFile()
    {
        // Only a local file's bytes can be searched.
        if (TestDatabase::onServer())
            QSKIP("The bytes of the database file; a server's storage is the server's own");
        const QString typed = QStringLiteral("Tiger#2024pw");
        storeNewOperator(QStringLiteral("张会计"), typed);
        QVERIFY(!QTest::currentTestFailed());
        // The connection is closed before the file's bytes are read.
        Connection::instance().close();
        QFile file(db->path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains(typed.toUtf8()));
        // The password is searched as UTF-8 and also as its UTF-16 code units in native byte
        // order.
        QVERIFY(!bytes.contains(QByteArray(reinterpret_cast<const char*>(typed.utf16()), typed.size() * 2)));
    }

    void untouchedMaskKeepsTheStoredHash()
    {
        TfrmUser& f = open();
        const QString before = storedPassword(QStringLiteral("admin"));
        // A stored operator's password box shows the mask, not the hash.
        QCOMPARE(f.DBEdit2->text(), Operators::passwordMask());
        f.btnModify->click();
        // Changes only a right, so the password box still holds the mask when saved.
        boxFor(f, QStringLiteral("F9"))->click();
        f.btnSave->click();
        QCOMPARE(msgs->texts(), QStringList{u"保存成功"_s});
        QCOMPARE(storedPassword(QStringLiteral("admin")), before);
        // The hash still verifies against the delivered password.
        QVERIFY(PasswordHash::verify(storedPassword(QStringLiteral("admin")), Database::deliveredPassword));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT F9 FROM tuser WHERE username='admin'")).toInt(), 0);
    }

    void changedPasswordReplacesTheOldOne()
    {
        TfrmUser& f = open();
        f.btnModify->click();
        typePassword(f, QStringLiteral("54321"));
        // passwordTyped() turns true once a new password is typed, and turns false again after the
        // save.
        QVERIFY(f.passwordTyped());
        f.btnSave->click();
        const QString stored = storedPassword(QStringLiteral("admin"));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("54321")));
        QVERIFY(!PasswordHash::verify(stored, Database::deliveredPassword));
        QVERIFY(!f.passwordTyped());
        QCOMPARE(f.DBEdit2->text(), Operators::passwordMask());
    }

    void typedPasswordIsHashedWhenTheRowMoves()
    {
        TestDatabase::addOperator(QStringLiteral("clerk"), QStringLiteral("old"), {QStringLiteral("F5")});
        TfrmUser& f = open();
        // Row 1 is clerk, so the edit and the new password apply to clerk.
        f.ADOQuery1.moveTo(1);
        f.btnModify->click();
        typePassword(f, QStringLiteral("fresh-one"));
        // Moving back to admin saves clerk's row and hashes the typed password on the way.
        f.ADOQuery1.moveTo(0);
        const QString stored = storedPassword(QStringLiteral("clerk"));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("fresh-one")));
        QVERIFY(!stored.contains(QStringLiteral("fresh-one")));
        // Row 0 shows admin's mask, and passwordTyped() has reset.
        QCOMPARE(f.DBEdit2->text(), Operators::passwordMask()); // admin's row shows its own mask
        QVERIFY(!f.passwordTyped());
    }

    void cancelForgetsTheTypedPassword()
    {
        TfrmUser& f = open();
        const QString before = storedPassword(QStringLiteral("admin"));
        f.btnModify->click();
        typePassword(f, QStringLiteral("never"));
        f.btnCancel->click();
        // Cancelling restores the mask and writes nothing.
        QCOMPARE(f.DBEdit2->text(), Operators::passwordMask());
        QCOMPARE(storedPassword(QStringLiteral("admin")), before);
    }

    void postFailureKeepsTheRowPending()
    {
        TfrmUser& f = open();
        f.btnAdd->click();
        // Past the box's length limit only by bypassing it: the database refuses the row.
        f.ADOQuery1.setValue(QStringLiteral("username"), QString(60, u'x'));
        typePassword(f, QStringLiteral("pw"));
        f.btnSave->click();
        // The failed save shows one error and keeps the row pending, with save still enabled.
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown.first().kind, FakeMessages::Kind::Error);
        QCOMPARE(f.ADOQuery1.state(), Dataset::State::Inserting);
        QVERIFY(f.btnSave->isEnabled());
        QCOMPARE(operatorCount(), 1);
    }

    void lastOperatorCannotBeDeleted()
    {
        TfrmUser& f = open();
        // admin is the only row, so deleting it is refused.
        f.btnDelete->click();
        QCOMPARE(msgs->texts(), QStringList{u"不能删除所有操作员信息"_s});
        QCOMPARE(operatorCount(), 1);
    }

    // The count is the table's: a list older than the file does not let the last one go.
    void lastStoredOperatorCannotBeDeletedWhateverTheListHolds()
    {
        TestDatabase::addOperator(QStringLiteral("clerk"), QStringLiteral("pw"), {});
        TfrmUser& f = open();
        // The list was read while the table still had two operators.
        QCOMPARE(f.ADOQuery1.rowCount(), 2);
        // Removes clerk behind the window's back, so the list still shows two rows.
        TestDatabase::exec(QStringLiteral("DELETE FROM tuser WHERE username='clerk'"));
        // The refusal is based on the table's count of one, not on the list's two rows.
        f.btnDelete->click();
        QCOMPARE(msgs->texts(), QStringList{u"不能删除所有操作员信息"_s});
        QCOMPARE(operatorCount(), 1);
    }

    // After a restore the dialog shows the restored books' operators, not the rows it read before.
    void listIsReadAgainAfterARestore()
    {
        // The copy is taken while only admin exists.
        const QString copy = db->folder() + QStringLiteral("/copy.DLL");
        BackupRestore::backup(copy);
        TestDatabase::addOperator(QStringLiteral("bob"), QStringLiteral("pw"), {});
        TestDatabase::addOperator(QStringLiteral("carol"), QStringLiteral("pw"), {});
        TfrmUser& f = open();
        f.show();
        // admin, bob and carol.
        QCOMPARE(f.ADOQuery1.rowCount(), 3);
        f.hide();
        // Brings back the admin-only books; dave is then added to them.
        BackupRestore::restore(copy);
        TestDatabase::addOperator(QStringLiteral("dave"), QStringLiteral("pw"), {});
        f.show();
        // Showing again re-reads the list: admin and dave, with no bob or carol.
        QCOMPARE(f.ADOQuery1.rowCount(), 2);
        QVERIFY(f.ADOQuery1.locate(QStringLiteral("username"), QStringLiteral("dave")));
        QVERIFY(!f.ADOQuery1.locate(QStringLiteral("username"), QStringLiteral("carol")));
        // The restored list is positioned on dave, the last row located.
        QCOMPARE(f.DBEdit1->text(), QStringLiteral("dave"));
        // A showing without a restore in between keeps the list and its position.
        f.hide();
        f.show();
        QCOMPARE(f.DBEdit1->text(), QStringLiteral("dave"));
        QVERIFY(!f.btnSave->isEnabled());
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("是") << true;
        QTest::newRow("否") << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        TestDatabase::addOperator(QStringLiteral("clerk"), QStringLiteral("pw"), {});
        TfrmUser& f = open();
        // Row 1 is clerk, the operator to delete.
        f.ADOQuery1.moveTo(1);
        // Queues the answer to the confirmation question.
        msgs->answers << yes;
        f.btnDelete->click();
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown.first().kind, FakeMessages::Kind::Question);
        QCOMPARE(msgs->shown.first().text, QStringLiteral("确定删除吗"));
        QCOMPARE(msgs->shown.first().caption, QStringLiteral("系统提示"));
        QCOMPARE(operatorCount(), yes ? 1 : 2);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM tuser WHERE username='clerk'")).toInt(), yes ? 0 : 1);
        // A yes removes clerk from both the table and the list; a no leaves both alone.
        QCOMPARE(f.ADOQuery1.rowCount(), yes ? 1 : 2);
    }

    void deletingTheLoggedInOperatorRefusesEveryCommand()
    {
        // clerk holds every right, so a rights lookup for clerk can succeed after admin is gone.
        TestDatabase::addOperator(QStringLiteral("clerk"), QStringLiteral("pw"), Database::rightsColumns());
        TfrmUser& f = open();
        QVERIFY(DM->HasRight(QStringLiteral("F2")));
        QVERIFY(f.ADOQuery1.locate(QStringLiteral("username"), QStringLiteral("admin")));
        // admin is the current user, and deleting admin leaves clerk as the one remaining row.
        f.btnDelete->click();
        QCOMPARE(operatorCount(), 1);
        // With its row gone, the current operator is refused every right.
        for (const QString& column : Database::rightsColumns())
            QVERIFY2(!DM->HasRight(column), qPrintable(column));
        DM->CurrentUser = QStringLiteral("clerk");
        QVERIFY(DM->HasRight(QStringLiteral("F2")));
    }

    void rightRemovedTakesEffectAtTheNextLookup()
    {
        TfrmUser& f = open();
        QVERIFY(DM->HasRight(QStringLiteral("F2")));
        QVERIFY(DM->HasRight(QStringLiteral("F13")));
        // Clicking a right's box opens an edit; the change is not stored until saved.
        boxFor(f, QStringLiteral("F2"))->click();
        QVERIFY(DM->HasRight(QStringLiteral("F2"))); // not yet stored
        f.btnSave->click();
        QVERIFY(!DM->HasRight(QStringLiteral("F2")));
        // Unticking F2 leaves F13 as it was.
        QVERIFY(DM->HasRight(QStringLiteral("F13")));
        // Ticking F2 again and saving restores the right.
        boxFor(f, QStringLiteral("F2"))->click();
        f.btnSave->click();
        QVERIFY(DM->HasRight(QStringLiteral("F2")));
    }

    void renamedOperatorKeepsTheStoredSpellingAndHash()
    {
        TfrmUser& f = open();
        const QString before = storedPassword(QStringLiteral("admin"));
        f.btnModify->click();
        // The new name is typed whole, as an input method would deliver it.
        typeName(f, QStringLiteral("Boss"));
        f.btnSave->click();
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT username FROM tuser")).toString(), QStringLiteral("Boss"));
        // Renaming keeps the stored hash under the new name, with its case as typed.
        QCOMPARE(storedPassword(QStringLiteral("Boss")), before);
    }
};

QTEST_MAIN(TestOperators)
#include "test_operators.moc"
