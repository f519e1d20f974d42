// The login: the credential check against a real database file, and the dialog's boxes,
// messages, keys and focus.
#include "Application.h"
#include "FakeMessages.h"
#include "FakeShell.h"
#include "PasswordHash.h"
#include "TestDatabase.h"
#include "TextInput.h"
#include "uDM.h"
#include "uLogin.h"
#include "WindowRef.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

// The cases share one TDM and a list of operator rows; each case opens its own TestDatabase, which
// the later cases need for the dialog and for DM.
class TestLogin : public QObject {
    Q_OBJECT

    // Operators of the table of cases, in the order they are stored, with their password
    // hashes made once (each hash costs a tenth of a second by design).
    QList<QPair<QString, QString>> operators;

    // Needs an open TestDatabase. Rows go in by a plain INSERT in list order, so names keep their
    // exact spelling and the "plain" row's text stays as it is.
    void addOperators()
    {
        for (const auto& [name, hash] : operators)
            TestDatabase::exec(QStringLiteral("INSERT INTO tuser (username, password) VALUES (?, ?)"), {name, hash});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The data module is parented to the test object, so it lives through every case.
        DM = new TDM(this);
        const QList<QPair<QString, QString>> plain = {
            {QStringLiteral("Zhang"), QStringLiteral("Secret1")},
            {QStringLiteral("O'Neil"), QStringLiteral("it's me")},
            {QStringLiteral("王会计"), QStringLiteral("密码12")},
            // Three rows of one name (letter case aside), with different and with equal passwords.
            {QStringLiteral("Dup"), QStringLiteral("first")},
            {QStringLiteral("DUP"), QStringLiteral("second")},
            {QStringLiteral("dup"), QStringLiteral("first")},
        };
        // The hashes are computed once here and reused by every row of checkLogin.
        for (const auto& [name, password] : plain)
            operators << qMakePair(name, PasswordHash::hash(password));
        // A row that holds a plain password instead of a hash never logs in.
        operators << qMakePair(QStringLiteral("plain"), QStringLiteral("plain"));
    }
    // Qt Test runs this before each case, so a login in one case cannot leak its user into the
    // next.
    void init() { DM->CurrentUser.clear(); }

    void checkLogin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected"); // stored spelling, empty: refused
        QTest::newRow("exact") << "Zhang" << "Secret1" << "Zhang";
        QTest::newRow("name lower case") << "zhang" << "Secret1" << "Zhang";
        QTest::newRow("name upper case") << "ZHANG" << "Secret1" << "Zhang";
        QTest::newRow("password other case") << "Zhang" << "secret1" << "";
        QTest::newRow("password upper case") << "Zhang" << "SECRET1" << "";
        QTest::newRow("wrong password") << "Zhang" << "Secret2" << "";
        QTest::newRow("password prefix") << "Zhang" << "Secret" << "";
        QTest::newRow("empty password") << "Zhang" << "" << "";
        // Blanks and tabs around both the name and the password are removed before matching.
        QTest::newRow("blanks around both") << "  zhang \t" << " Secret1  " << "Zhang";
        QTest::newRow("control characters around") << "\x01Zhang\r\n" << "\tSecret1\x1f" << "Zhang";
        QTest::newRow("inner blank kept") << "Zh ang" << "Secret1" << "";
        QTest::newRow("quotes in name and password") << "o'neil" << "it's me" << "O'Neil";
        // The name is compared as a value, so a doubled quote is simply another name.
        QTest::newRow("quote doubled is not the same") << "O''Neil" << "it's me" << "";
        // The pasted text matches no row and is refused.
        QTest::newRow("pasted condition") << "x' OR '1'='1" << "x' OR '1'='1" << "";
        QTest::newRow("chinese") << QString::fromUtf8("王会计") << QString::fromUtf8("密码12") << QString::fromUtf8("王会计");
        QTest::newRow("unknown name") << "Li" << "Secret1" << "";
        QTest::newRow("empty name") << "" << "" << "";
        // "dup" matches all three rows regardless of case, but only DUP's hash verifies "second",
        // so its stored spelling is returned.
        QTest::newRow("duplicate: second password") << "dup" << "second" << "DUP";
        // "first" verifies against both Dup (first row) and dup (third), and the earlier stored
        // row wins.
        QTest::newRow("duplicate: first of two that verify") << "DUP" << "first" << "Dup";
        QTest::newRow("plain text password row") << "plain" << "plain" << "";
    }
    void checkLogin()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        // Each row starts from an empty database.
        TestDatabase db(TestDatabase::Content::Empty);
        addOperators();
        QCOMPARE(::checkLogin(name, password), expected);
        // Six hashed rows plus the plain one make seven; an unchanged count shows no input, not
        // even the pasted condition, altered the table.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM tuser")).toInt(), 7);
    }

    void trimRule()
    {
        // DEL is not trimmed, and trimming stops at it, so the space before it stays.
        QCOMPARE(trimBlanksAndControls(QStringLiteral(" \t a b \x7f")), QStringLiteral("a b \x7f"));
        // A string made only of control characters trims to a null string.
        QCOMPARE(trimBlanksAndControls(QStringLiteral("\x1f\x01")), QString());
        QCOMPARE(trimBlanksAndControls(QStringLiteral("中文")), QStringLiteral("中文"));
    }

    void userNamesInStoredOrder()
    {
        TestDatabase db(TestDatabase::Content::Empty);
        TestDatabase::addOperator(QStringLiteral("b"), QStringLiteral("x"), {});
        TestDatabase::addOperator(QStringLiteral("a"), QStringLiteral("x"), {});
        TestDatabase::exec(QStringLiteral("INSERT INTO tuser (username, password) VALUES (NULL, 'x')"));
        // Names come back in insertion order, not sorted, and a NULL name yields a null string
        // instead of being skipped.
        QCOMPARE(loginUserNames(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QString()}));
    }

    void dialogLooksAsDesigned()
    {
        TestDatabase db;
        // windowOf makes the dialog and points the global frmLogin at it; the unique_ptr deletes
        // it at the end of the case.
        const std::unique_ptr<TfrmLogin> made(&windowOf(frmLogin, nullptr));
        TfrmLogin& dlg = *made;
        QCOMPARE(frmLogin, &dlg);
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dlg.size(), QSize(259, 185));
        QCOMPARE(dlg.Label3->text(), QStringLiteral("登陆>>"));
        QCOMPARE(dlg.Label1->text(), QStringLiteral("用户名："));
        QCOMPARE(dlg.Label2->text(), QStringLiteral("口  令："));
        QCOMPARE(dlg.btnOK->text(), QStringLiteral("确定"));
        QCOMPARE(dlg.btnExit->text(), QStringLiteral("退出"));
        QCOMPARE(dlg.Label1->buddy(), dlg.ComboBox1);
        QCOMPARE(dlg.Label2->buddy(), dlg.Edit2);
        QVERIFY(dlg.ComboBox1->isEditable());
        QCOMPARE(dlg.Edit2->echoMode(), QLineEdit::Password);
        dlg.Edit2->setText(QStringLiteral("abc"));
        QCOMPARE(dlg.Edit2->displayText(), QStringLiteral("***"));
        dlg.Edit2->clear();
        QCOMPARE(TextInput::limit(dlg.Edit2), maxPasswordLength); // the operator dialog's limit
        // No button is default or auto-default, which is why Enter in the name box clicks nothing.
        QVERIFY(!dlg.btnOK->isDefault() && !dlg.btnOK->autoDefault());
        QVERIFY(!dlg.btnExit->isDefault() && !dlg.btnExit->autoDefault());
        QCOMPARE(dlg.btnLianJie->text(), QStringLiteral("连接设置"));
        QVERIFY(!dlg.btnLianJie->isDefault() && !dlg.btnLianJie->autoDefault());
        // Every control inside the dialog, none over another, each wide enough for its text.
        const QList<QWidget*> controls{dlg.Label3, dlg.Bevel1, dlg.Label1, dlg.ComboBox1, dlg.Label2,
                                       dlg.Edit2,  dlg.btnOK,  dlg.btnExit, dlg.btnLianJie};
        // Each control must lie within the dialog, and each pair (36 for nine controls) must not
        // overlap; a failure names both.
        for (int i = 0; i < controls.size(); ++i) {
            QVERIFY(QRect(QPoint(), dlg.size()).contains(controls[i]->geometry()));
            for (int j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                         qPrintable(controls[i]->objectName() + QStringLiteral(" / ") + controls[j]->objectName()));
        }
        // The connection button must be at least 8 pixels wider than its text.
        QVERIFY(dlg.btnLianJie->width() >= dlg.btnLianJie->fontMetrics().horizontalAdvance(dlg.btnLianJie->text()) + 8);
        // The look is dressed on this dialog alone.
        QVERIFY(!dlg.styleSheet().isEmpty());
        // The application has no style sheet, so the dialog's look does not spread to other
        // windows.
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    void tabOrder()
    {
        TestDatabase db;
        TfrmLogin dlg(nullptr);
        QList<QWidget*> order;
        // The walk starts at OK and follows the focus chain, keeping only Tab stops. The cap of
        // ten stops it if the chain never returns to OK.
        QWidget* w = dlg.btnOK;
        do {
            // The combo box's own edit line is part of it, not a stop of its own.
            if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QComboBox*>(w->parentWidget()))
                order << w;
            w = w->nextInFocusChain();
        } while (w != dlg.btnOK && order.size() < 10);
        QCOMPARE(order, (QList<QWidget*>{dlg.btnOK, dlg.Edit2, dlg.btnExit, dlg.btnLianJie, dlg.ComboBox1}));
    }

    void showingRefillsListEmptiesNameKeepsPassword()
    {
        TestDatabase db;
        TfrmLogin dlg(nullptr);
        dlg.show();
        // The default database holds one operator, admin.
        QCOMPARE(dlg.ComboBox1->count(), 1);
        QCOMPARE(dlg.ComboBox1->itemText(0), QStringLiteral("admin"));
        QCOMPARE(dlg.ComboBox1->currentText(), QString());
        QCOMPARE(dlg.focusWidget(), dlg.btnOK);
        dlg.ComboBox1->setEditText(QStringLiteral("typed"));
        dlg.Edit2->setText(QStringLiteral("kept"));
        dlg.hide();

        // The operator is added while the dialog is hidden. The next show reloads the list and
        // clears the name but not the password.
        TestDatabase::addOperator(QStringLiteral("clerk"), QStringLiteral("x"), {});
        dlg.show();
        QCOMPARE(dlg.ComboBox1->count(), 2);
        QCOMPARE(dlg.ComboBox1->itemText(1), QStringLiteral("clerk"));
        QCOMPARE(dlg.ComboBox1->currentText(), QString());
        QCOMPARE(dlg.Edit2->text(), QStringLiteral("kept"));
    }

    void successWritesStoredSpellingAndCloses()
    {
        TestDatabase db;
        FakeMessages messages;
        TfrmLogin dlg(nullptr);
        dlg.show();
        // Blanks and upper case in the name still log in, and the stored spelling "admin" is
        // recorded.
        dlg.ComboBox1->setEditText(QStringLiteral(" ADMIN "));
        dlg.Edit2->setText(QStringLiteral("12345"));
        dlg.btnOK->click();
        QCOMPARE(DM->CurrentUser, QStringLiteral("admin"));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        QVERIFY(messages.shown.isEmpty());
    }

    void nameNotInListLogsIn()
    {
        TestDatabase db;
        FakeMessages messages;
        TfrmLogin dlg(nullptr);
        dlg.show();
        // The operator is added after the list was filled. It still logs in, so the check reads
        // the database, not the combo box.
        TestDatabase::addOperator(QStringLiteral("Late"), QStringLiteral("pw"), {});
        QCOMPARE(dlg.ComboBox1->findText(QStringLiteral("Late")), -1);
        dlg.ComboBox1->setEditText(QStringLiteral("late"));
        dlg.Edit2->setText(QStringLiteral("pw"));
        dlg.btnOKClick();
        QCOMPARE(DM->CurrentUser, QStringLiteral("Late"));
    }

    void failureSaysSoAndGoesBackToTheName()
    {
        TestDatabase db;
        FakeMessages messages;
        // A preset user shows that a failed login leaves it unchanged.
        DM->CurrentUser = QStringLiteral("previous");
        TfrmLogin dlg(nullptr);
        dlg.show();
        dlg.ComboBox1->setEditText(QStringLiteral("admin"));
        dlg.Edit2->setText(QStringLiteral("54321"));
        dlg.Edit2->setFocus();
        dlg.btnOK->click();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, FakeMessages::Kind::Information);
        QCOMPARE(messages.shown[0].text, QStringLiteral("用户名或密码不正确，请重新输入"));
        QVERIFY(messages.shown[0].caption.isEmpty() || messages.shown[0].caption == appTitle());
        // Focus goes back to the name even though the password box had it, and both boxes keep
        // their text.
        QCOMPARE(dlg.focusWidget(), dlg.ComboBox1);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.ComboBox1->currentText(), QStringLiteral("admin"));
        QCOMPARE(dlg.Edit2->text(), QStringLiteral("54321"));
        QCOMPARE(DM->CurrentUser, QStringLiteral("previous"));
    }

    void enterInPasswordBoxLogsIn()
    {
        TestDatabase db;
        FakeMessages messages;
        TfrmLogin dlg(nullptr);
        dlg.show();
        dlg.ComboBox1->setEditText(QStringLiteral("admin"));
        dlg.Edit2->setText(QStringLiteral("12345"));
        QTest::keyClick(dlg.Edit2, Qt::Key_Return);
        QCOMPARE(DM->CurrentUser, QStringLiteral("admin"));
        QVERIFY(!dlg.isVisible());
    }

    void enterInNameBoxAndEscapeDoNothing()
    {
        TestDatabase db;
        FakeMessages messages;
        TfrmLogin dlg(nullptr);
        dlg.show();
        dlg.ComboBox1->setEditText(QStringLiteral("admin"));
        dlg.Edit2->setText(QStringLiteral("12345"));
        // The name box ignores Return, and the dialog and the password box ignore Escape. Nothing
        // is shown and nothing is recorded.
        QTest::keyClick(dlg.ComboBox1, Qt::Key_Return);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTest::keyClick(dlg.Edit2, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(DM->CurrentUser.isEmpty());
        QCOMPARE(dlg.ComboBox1->count(), 1); // the typed name was not added to the list
    }

    void exitEndsTheProgram()
    {
        TestDatabase db;
        DM->CurrentUser = QStringLiteral("admin");
        FakeShell shell;
        TfrmLogin dlg(nullptr);
        // The reference reads the live quit count on each loop.
        const int& quits = shell.quits;
        // Two rounds show that Exit requests one quit each time and hides the dialog without
        // touching the current user.
        for (int showing = 0; showing < 2; ++showing) {
            dlg.show();
            dlg.ComboBox1->setEditText(QStringLiteral("someone"));
            dlg.btnExit->click();
            QCOMPARE(quits, showing + 1);
            QVERIFY(!dlg.isVisible());
        }
        QCOMPARE(DM->CurrentUser, QStringLiteral("admin"));
    }

    void exitLeavesTheModalLoopAndTheMessageLoop()
    {
        TestDatabase db;
        TfrmLogin dlg(nullptr);
        bool modalReturned = false;
        // Once the event loop starts, a click on Exit is queued, then the modal loop begins. The
        // queued click runs inside that loop. If it did not end both loops, this case would hang.
        QTimer::singleShot(0, &dlg, [&] {
            QTimer::singleShot(0, dlg.btnExit, &QPushButton::click);
            dlg.exec();
            modalReturned = true;
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(modalReturned);
        QVERIFY(!dlg.isVisible());
    }

    void referenceClearedOnDestruction()
    {
        TestDatabase db;
        {
            // On leaving this block the dialog is destroyed, and frmLogin must then be null rather
            // than left pointing at it.
            const std::unique_ptr<TfrmLogin> made(&windowOf(frmLogin, nullptr));
            QCOMPARE(frmLogin, made.get());
        }
        QVERIFY(!frmLogin);
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
