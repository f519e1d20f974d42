#pragma once
// A fresh database file in a temporary folder, made from the schema, installed as the
// program's connection for the lifetime of the object. Under ZZ_TEST_ENGINE=server the books are
// a fresh database on the test run's PostgreSQL cluster instead (path() is then empty), made the
// way the program makes a server's books.
#include <QDateTime>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

class PgTestDatabase;

class TestDatabase {
public:
    enum class Content { Delivered, Empty };
    explicit TestDatabase(Content c = Content::Delivered, const QDateTime& period = QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
    ~TestDatabase();
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }

    // Runs a statement on the program's connection (values bound); handy for fixtures.
    static void exec(const QString& sql, const QVariantList& params = {});
    static QVariant scalar(const QString& sql, const QVariantList& params = {});
    // The rows of a statement as one text, the same on both engines (where SQLite alone would
    // group_concat): values joined by `between`, rows by `rowEnd`, a NULL as "<null>".
    static QString text(const QString& sql, const QVariantList& params = {}, const QString& between = QStringLiteral("/"),
                        const QString& rowEnd = QStringLiteral(" "));
    // Adds an operator with the given rights columns set to 1 (the others 0).
    static void addOperator(const QString& name, const QString& password, const QStringList& rights);
    // Whether this run keeps the books on the server.
    static bool onServer();
    // A row trigger `name` refusing `event` ("DELETE", "UPDATE OF YuE", ...) on `table` with
    // `text`, written in the engine's own form.
    static void addRefusal(const QString& name, const QString& event, const QString& table, const QString& text);

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<PgTestDatabase> server_;
};
