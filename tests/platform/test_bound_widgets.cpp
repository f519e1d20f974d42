/*
 * Checks how edit boxes and check boxes bound to a Dataset field move data both ways: loading a
 * row or moving to the next one only fills the widget and leaves the dataset Browsing, while
 * typing, pasting or clicking switches it to Editing and writes the field. Each test gets a fresh
 * two-row table t, whose name column is held to 8 characters by a CHECK. TextInput is checked for
 * that limit, for refusing a paste that is too long with one message, and for dropping control
 * characters, even in an unbound multi-line box.
 */
#include "Connection.h"
#include "DatabaseFile.h"
#include "DBCheckBox.h"
#include "DBEdit.h"
#include "Dataset.h"
#include "FakeMessages.h"
#include "TextInput.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

class TestBoundWidgets : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Counts init calls, so the tests get w1.db, w2.db and so on, and no test opens a file another
    // test wrote.
    int n = 0;

private Q_SLOTS:
    void init()
    {
        const QString path = dir.filePath(QStringLiteral("w%1.db").arg(++n));
        // Row one has amount 15000 and flag 1. Row two has NULL in both, for the cases where null
        // is read as empty or unchecked.
        DatabaseFile::create(path, {
            {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT CHECK (length(name) <= 8), amount INTEGER, flag INTEGER)"), {}},
            {QStringLiteral("INSERT INTO t (name, amount, flag) VALUES ('one', 15000, 1), ('two', NULL, NULL)"), {}},
        });
        Connection::instance().setDatabasePath(path);
    }
    void cleanup() { Connection::instance().close(); }

    void loadingARowDoesNotStartAnEdit()
    {
        Dataset ds;
        ds.setTable(QStringLiteral("t"), QStringLiteral("id"));
        DBEdit name;
        // The field is named in capitals while the column is lower case, yet the box still shows
        // "one": binding does not depend on letter case.
        name.bind(&ds, QStringLiteral("NAME"));
        ds.open(QStringLiteral("SELECT * FROM t"));
        QCOMPARE(name.text(), QStringLiteral("one"));
        // 8 is the length that the CHECK on name allows.
        QCOMPARE(TextInput::limit(&name), 8);
        ds.next();
        QCOMPARE(name.text(), QStringLiteral("two"));
        QCOMPARE(ds.state(), Dataset::State::Browsing);
    }

    void typingStartsAnEditAndWritesTheField()
    {
        Dataset ds;
        ds.setTable(QStringLiteral("t"), QStringLiteral("id"));
        DBEdit name;
        name.bind(&ds, QStringLiteral("name"));
        ds.open(QStringLiteral("SELECT * FROM t"));
        QTest::keyClicks(&name, QStringLiteral("x"));
        QCOMPARE(ds.state(), Dataset::State::Editing);
        QCOMPARE(ds.text(QStringLiteral("name")), QStringLiteral("onex"));
        // Cancelling drops the typed "x", and the box shows the stored text again.
        ds.cancel();
        QCOMPARE(name.text(), QStringLiteral("one"));
    }

    // A paste that would pass the column width is refused whole and said, never cut to fit.
    void pasteLongerThanTheColumnIsRefusedWithAMessage()
    {
        FakeMessages msgs;
        Dataset ds;
        ds.setTable(QStringLiteral("t"), QStringLiteral("id"));
        DBEdit name;
        name.bind(&ds, QStringLiteral("name"));
        ds.open(QStringLiteral("SELECT * FROM t"));
        // Moves the cursor to the end without selecting, so the insert would append to "one".
        name.end(false);
        name.insert(QString(10000, u'x'));
        // Events are run before checking, so any message shown later is counted too.
        QCoreApplication::processEvents();
        QCOMPARE(name.text(), QStringLiteral("one"));
        QCOMPARE(ds.state(), Dataset::State::Browsing);
        QCOMPARE(msgs.texts(), QStringList{TextInput::tooLongMessage(8)});
        // "one" plus five characters is exactly 8, so this insert is accepted.
        name.insert(QStringLiteral("12345"));
        QCOMPARE(name.text(), QStringLiteral("one12345"));
        QCOMPARE(ds.text(QStringLiteral("name")), QStringLiteral("one12345"));
        QCoreApplication::processEvents();
        // Still one message: an insert that reaches the limit exactly raises none.
        QCOMPARE(msgs.shown.size(), 1);
    }

    // Control characters never enter a box; a multi-line box keeps its line breaks only.
    void controlCharactersAreDropped()
    {
        Dataset ds;
        ds.setTable(QStringLiteral("t"), QStringLiteral("id"));
        DBEdit name;
        name.bind(&ds, QStringLiteral("name"));
        ds.open(QStringLiteral("SELECT * FROM t"));
        name.selectAll();
        // The input is a, NUL, b, tab, c, CR, LF, d, DEL. A single-line box drops all of the
        // control characters, line breaks included, leaving "abcd".
        name.insert(QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc\r\nd\x7f"));
        QCOMPARE(name.text(), QStringLiteral("abcd"));
        QCOMPARE(ds.text(QStringLiteral("name")), QStringLiteral("abcd"));

        QPlainTextEdit memo;
        TextInput::guard(&memo);
        memo.insertPlainText(QStringLiteral("line") + QChar(0) + QStringLiteral("\none\ttwo\x01"));
        // The newline is kept, while NUL, tab and 0x01 are removed. The cursor stays after the
        // inserted text.
        QCOMPARE(memo.toPlainText(), QStringLiteral("line\nonetwo"));
        QCOMPARE(memo.textCursor().position(), memo.toPlainText().size());
    }

    void moneyBoxShowsPlainNumbersAndKeepsBadText()
    {
        Dataset ds;
        ds.setTable(QStringLiteral("t"), QStringLiteral("id"));
        DBEdit amount;
        amount.bind(&ds, QStringLiteral("amount"), DBEdit::Kind::Money);
        ds.open(QStringLiteral("SELECT * FROM t"));
        // 15000 is shown as "1.5", so the field holds 10000 units per unit of money. Typing 2.25
        // then stores 22500.
        QCOMPARE(amount.text(), QStringLiteral("1.5"));
        amount.selectAll();
        QTest::keyClicks(&amount, QStringLiteral("2.25"));
        QCOMPARE(ds.money(QStringLiteral("amount")).units(), 22500);
        QVERIFY(amount.holdsValidAmount());
        // An invalid character is kept in the box rather than removed, and the box reports that it
        // no longer holds a valid amount.
        QTest::keyClicks(&amount, QStringLiteral("x"));
        QVERIFY(!amount.holdsValidAmount());
        QCOMPARE(amount.text(), QStringLiteral("2.25x"));
    }

    void tickingACheckBoxStartsAnEdit()
    {
        Dataset ds;
        ds.setTable(QStringLiteral("t"), QStringLiteral("id"));
        DBCheckBox flag(QStringLiteral("标志"));
        flag.bind(&ds, QStringLiteral("flag"));
        ds.open(QStringLiteral("SELECT * FROM t"));
        QVERIFY(flag.isChecked());
        ds.next();
        QVERIFY(!flag.isChecked()); // null reads as no
        QCOMPARE(ds.state(), Dataset::State::Browsing);
        // The click ticks the box, which starts an edit and writes 1 into the field.
        flag.click();
        QCOMPARE(ds.state(), Dataset::State::Editing);
        QCOMPARE(ds.value(QStringLiteral("flag")).toInt(), 1);
    }
};

QTEST_MAIN(TestBoundWidgets)
#include "test_bound_widgets.moc"
