/*
 * Holds the editable catalogs, summaries and bank accounts. Each Design names the table, its key,
 * list query and text column, the checks a save must pass, whether a refusal is raised or only
 * shown, the column stamped on insert, the journal columns that refer to the text, and the delete
 * prompt. A Controller binds a Dataset to one Design: read lists rows in key order, save runs the
 * checks before posting and also before the cursor leaves a row, and remove refuses referenced
 * rows and deletes only once the user confirms.
 */
#include "Catalog.h"

#include "AppError.h"
#include "Connection.h"
#include "Messages.h"
#include "Tables.h"

#include <QDateTime>

namespace {
// Rows of `table` whose `column` equals `text` (bound, so quotes need no care).
int countByText(const QString& table, const QString& column, const QString& text)
{
    return Connection::instance()
        .scalar(QStringLiteral("Select count(*) from %1 where %2 = ?").arg(table, column), {text})
        .toInt();
}

// The text of `field` as stored for the current row (not its pending edit), read by key; the
// shown value for a row not stored yet.
QString storedText(const Dataset& ds, const QString& table, const QString& keyField, const QString& field)
{
    // A row being inserted, or no row at all, has nothing stored yet. Otherwise the stored value
    // is read by key, so a text edited but not yet posted is still checked for references under
    // its old name.
    if (ds.state() == Dataset::State::Inserting || ds.currentRow() < 0)
        return ds.text(field);
    return Connection::instance()
        .scalar(QStringLiteral("Select %1 From %2 where %3 = ?").arg(field, table, keyField), {ds.value(keyField)})
        .toString();
}
}

namespace Catalog {

const Design& summaries()
{
    // Summaries need a subject code and a text, and their category must be one of the two words; a
    // refused save is only shown to the user. The insert time is stamped, and both journals'
    // summary columns refer to the text.
    static const Design d{Table::summaries, SummaryField::key, QStringLiteral("Select * From ") + Table::summaries, SummaryField::text,
                          {{SummaryField::subjectCode, QStringLiteral("科目代码不能为空"), {}},
                           {SummaryField::text, QStringLiteral("摘要不能为空"), {}},
                           {SummaryField::category, QStringLiteral("请选择一类别"), {QStringLiteral("增加"), QStringLiteral("减少")}}},
                          Refusal::Informs, SummaryField::enteredAt,
                          {{Table::cash, JournalField::cashSummary}, {Table::bank, JournalField::bankSummary}},
                          false, QStringLiteral("确定要删除吗")};
    return d;
}

const Design& bankAccounts()
{
    // Bank accounts need a name, and a refused save raises. Nothing is stamped on insert, only the
    // bank journal's account column refers to the name, and a row with no name counts as nothing
    // to delete.
    static const Design d{Table::bankAccounts, BankAccountField::key,
                          QStringLiteral("Select %1, %2 From %3 ").arg(BankAccountField::name, BankAccountField::key, Table::bankAccounts),
                          BankAccountField::name,
                          {{BankAccountField::name, QStringLiteral("开户银行不能为空"), {}}},
                          Refusal::Raises, QString(),
                          {{Table::bank, JournalField::account}},
                          true, QStringLiteral("确定要删除该条记录吗？")};
    return d;
}

QString saveRefusal(const Design& d, const Dataset& list)
{
    // Checks run in order and the first one that fails gives the message. With no current row
    // every value is empty, so a required field refuses.
    for (const Check& c : d.checks) {
        const QString v = list.currentRow() >= 0 ? list.text(c.field) : QString();
        // Without allowed values, a blank text after trimming refuses. With allowed values, a
        // refusal happens only while editing and the value is not listed, e.g. category 其他 gives
        // 请选择一类别.
        if (c.allowed.isEmpty() ? v.trimmed().isEmpty() : list.isEditing() && !c.allowed.contains(v))
            return c.message;
    }
    return {};
}

int referenceCount(const Design& d, const QString& text)
{
    int n = 0;
    // Counts the rows that use the text, summed over every referring journal column.
    for (const Reference& r : d.references)
        n += countByText(r.table, r.field, text);
    return n;
}

QString deleteRefusal(const Design& d, const Dataset& list)
{
    if (list.isEmpty() || list.currentRow() < 0 || (d.textlessIsNothing && list.isNull(d.textField)))
        return QStringLiteral("没有要删除的记录");
    // A single journal row using the text blocks the delete.
    if (referenceCount(d, storedText(list, d.table, d.keyField, d.textField)) > 0)
        return QStringLiteral("已有日记账信息不能删除");
    return {};
}

Controller::Controller(const Design& design, Dataset& list, QWidget* owner) : design_(design), list_(list), owner_(owner)
{
    list_.setTable(design_.table, design_.keyField);
    // Moving off a row saves it first, so the checks also run on navigation. The destructor clears
    // this hook, so the Dataset never calls a destroyed controller.
    list_.setSaveBeforeMove([this] { save(); });
}

Controller::~Controller() { list_.setSaveBeforeMove({}); }

void Controller::read()
{
    list_.close();
    // In the order the rows were made, on every engine.
    list_.open(design_.listSql + QStringLiteral(" ORDER BY ") + design_.keyField);
}

void Controller::save()
{
    // When set, collect_ copies the form's pending edits into the dataset before they are checked.
    if (list_.isEditing() && collect_)
        collect_();
    const QString refusal = saveRefusal(design_, list_);
    if (!refusal.isEmpty()) {
        if (design_.saveRefusal == Refusal::Raises)
            throw AppError(refusal);
        // On the informing path the edit stays pending and is not posted.
        Messages::current().information(owner_, refusal);
        return;
    }
    // The checks above run even when nothing is being edited, so a stored row that breaks them is
    // reported too.
    if (!list_.isEditing())
        return;
    // Only a new row gets the insert stamp; an edit keeps its stamp.
    if (list_.state() == Dataset::State::Inserting && !design_.insertStamp.isEmpty())
        list_.setDateTime(design_.insertStamp, QDateTime::currentDateTime());
    list_.post();
}

void Controller::remove()
{
    const QString refusal = deleteRefusal(design_, list_);
    if (!refusal.isEmpty())
        throw AppError(refusal);
    // Nothing is deleted unless the user answers yes.
    if (Messages::current().question(owner_, design_.deleteQuestion, QStringLiteral("系统提示")))
        list_.deleteCurrent();
}
}
