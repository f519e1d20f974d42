/*
 * Holds a query's rows in memory with a current row and a browsing, editing or inserting state,
 * and writes one row at a time back to the table given to setTable. open reads every row through
 * the Connection singleton; edit or append copy a row into pending_, setValue changes pending_ and
 * records the field in modified_, and post writes it with writePending and then takes the stored
 * row into rows_ with acceptPending. Updates and deletes match the row by its key and every table
 * column as it was read, so a row changed elsewhere is refused. Moves, sorts and appends post a
 * pending row first, through saveBeforeMove_ when one is set, and views follow through the
 * signals.
 */
#include "Dataset.h"

#include "AppError.h"
#include "Connection.h"
#include "ChineseFormat.h"

#include <algorithm>
#include <numeric>

Dataset::Dataset(QObject* parent) : QObject(parent) {}

void Dataset::setTable(const QString& table, const QString& keyField)
{
    // The width and column caches belong to one table, so both are dropped here; keeping them
    // would answer for the previous table.
    table_ = table;
    keyField_ = keyField;
    widths_.clear();
    columns_.clear();
}

void Dataset::open(const QString& sql, const QVariantList& params)
{
    // Closing first drops any pending edit and the old rows; if the query below throws, the set
    // stays closed.
    close();
    Rows result = Connection::instance().rows(sql, params);
    sql_ = sql;
    params_ = params;
    // readAt_ holds the connection's closing count at the last read, so a changed count means the
    // file may have changed and cached widths are dropped.
    if (readAt_ != Connection::instance().closings())
        widths_.clear(); // another file's columns, maybe
    readAt_ = Connection::instance().closings();
    fields_ = std::move(result.fields);
    rows_ = std::move(result.rows);
    // An empty result leaves no current row, and afterScroll is then not emitted.
    current_ = rows_.empty() ? -1 : 0;
    state_ = State::Browsing;
    Q_EMIT opened();
    Q_EMIT stateChanged();
    if (current_ >= 0)
        Q_EMIT afterScroll();
}

void Dataset::reopen()
{
    if (sql_.isEmpty())
        throw AppError(QStringLiteral("数据集没有查询语句"));
    // Copies are passed so that open's reference arguments are not the very members it assigns.
    open(QString(sql_), QVariantList(params_));
}

bool Dataset::isOutdated() const { return isOpen() && readAt_ != Connection::instance().closings(); }

void Dataset::close()
{
    // Already closed and holding no rows: nothing changes and no signals are sent.
    if (state_ == State::Inactive && rows_.empty())
        return;
    rows_.clear();
    pending_.clear();
    modified_.clear();
    current_ = -1;
    state_ = State::Inactive;
    Q_EMIT opened();
    Q_EMIT stateChanged();
}

int Dataset::fieldIndex(const QString& name) const
{
    // Linear, case-insensitive search; with duplicate names the first one wins.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Dataset::fieldWidth(const QString& name) const
{
    if (table_.isEmpty())
        return 0;
    // Lowercasing makes different spellings of a name share one cache entry; every result, 0
    // included, is cached in widths_, which is mutable so this const getter can fill it.
    const QString key = name.toLower();
    auto it = widths_.find(key);
    if (it == widths_.end())
        it = widths_.insert(key, Connection::instance().columnWidth(table_, name));
    return *it;
}

void Dataset::moveTo(int row)
{
    // A view told of an insertion or removal may move its own current row meanwhile; the set
    // places its current row itself once the change is complete.
    if (rows_.empty() || reshaping_)
        return;
    // Out-of-range targets clamp to the ends, so next() on the last row or prior() on the first
    // becomes a no-op through the equality check below.
    row = std::clamp(row, 0, rowCount() - 1);
    if (row == current_)
        return;
    if (isEditing()) {
        // An unchanged pending row is cancelled instead of written; cancelling an insert removes
        // that row, so the target is clamped again afterwards. postBeforeMove may throw, and then
        // the move does not happen.
        if (modified_.isEmpty())
            cancel();
        else
            postBeforeMove();
        row = std::clamp(row, 0, rowCount() - 1);
    }
    setCurrent(row);
}

void Dataset::next() { moveTo(current_ + 1); }
void Dataset::prior() { moveTo(current_ - 1); }

bool Dataset::locate(const QString& field, const QVariant& value)
{
    const int f = fieldIndex(field);
    if (f < 0)
        throw AppError(QStringLiteral("字段 %1 不存在").arg(field));
    for (int r = 0; r < rowCount(); ++r) {
        // Compares with QVariant equality against the shown values, so the current row's pending
        // values are searched while editing; moving there may post.
        if (valueAt(r, f) == value) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

const Dataset::Row& Dataset::shownRow(int row) const
{
    // While editing, the current row is read from pending_, so views show unsaved values.
    return (isEditing() && row == current_) ? pending_ : rows_.at(row);
}

QVariant Dataset::value(const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0)
        throw AppError(QStringLiteral("字段 %1 不存在").arg(field));
    // An unknown field throws even on an empty set; only a known field on an empty set gives a
    // null value.
    if (current_ < 0)
        return {};
    return shownRow(current_).at(f);
}

QVariant Dataset::valueAt(int row, int field) const { return shownRow(row).at(field); }

QDateTime Dataset::dateTime(const QString& field) const { return parseDateTime(value(field)); }

QString Dataset::dateTimeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QDateTime Dataset::parseDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString();
    // Tries the stored text form, then ISO, then a bare yyyy-MM-dd text at midnight; anything else
    // yields an invalid QDateTime.
    QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(s, Qt::ISODate);
    if (!t.isValid())
        t = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return t;
}

void Dataset::requireEditing(const char* what) const
{
    if (!isEditing())
        throw AppError(QStringLiteral("数据集不在编辑或插入状态，不能%1").arg(QString::fromUtf8(what)));
}

void Dataset::setState(State s)
{
    // The signal is sent only on a real change of state.
    if (s == state_)
        return;
    state_ = s;
    Q_EMIT stateChanged();
}

void Dataset::setCurrent(int row)
{
    current_ = row;
    Q_EMIT afterScroll();
}

void Dataset::append()
{
    if (state_ == State::Inactive)
        throw AppError(QStringLiteral("数据集未打开"));
    // A pending row is posted first; if that throws, no row is added.
    if (isEditing())
        postBeforeMove();
    const int at = rowCount();
    // reshaping_ stays set between the two insertion signals so a view calling moveTo in response
    // is ignored; the state is set directly and stateChanged follows only after the insertion
    // completes.
    reshaping_ = true;
    Q_EMIT rowAboutToBeInserted(at);
    // The new row holds null values for every field and becomes the pending row.
    rows_.push_back(Row(fieldCount()));
    pending_ = rows_.back();
    written_.clear();
    modified_.clear();
    current_ = at;
    state_ = State::Inserting;
    Q_EMIT rowInserted(at);
    reshaping_ = false;
    Q_EMIT stateChanged();
    Q_EMIT afterScroll();
}

void Dataset::edit()
{
    if (state_ == State::Inactive)
        throw AppError(QStringLiteral("数据集未打开"));
    if (isEditing())
        return;
    if (rows_.empty()) { // as with the original data layer: editing an empty set starts a new row
        append();
        return;
    }
    // pending_ starts as a copy of the stored row; clearing modified_ means only fields set during
    // this edit are written.
    pending_ = rows_.at(current_);
    written_.clear();
    modified_.clear();
    setState(State::Editing);
}

void Dataset::setValue(const QString& field, const QVariant& v)
{
    requireEditing("修改字段");
    const int f = fieldIndex(field);
    if (f < 0)
        throw AppError(QStringLiteral("字段 %1 不存在").arg(field));
    pending_[f] = v;
    // modified_ is a set, so a field set twice is written once; a value equal to the old one is
    // still written.
    modified_.insert(f);
    Q_EMIT rowChanged(current_);
}

void Dataset::setDateTime(const QString& field, const QDateTime& t)
{
    // An invalid time is stored as null, a valid one as its text form.
    setValue(field, t.isValid() ? QVariant(dateTimeText(t)) : QVariant());
}

QVariant Dataset::writePending()
{
    requireEditing("保存");
    if (table_.isEmpty())
        throw AppError(QStringLiteral("数据集是只读的"));
    // The hook runs while the row is still pending, so it can call setValue; an exception from it
    // stops the write.
    if (beforeWrite_)
        beforeWrite_();
    const int key = fieldIndex(keyField_);
    if (key < 0)
        throw AppError(QStringLiteral("数据集缺少关键字段 %1").arg(keyField_));
    QList<int> cols = modified_.values();
    // Sorting fixes the order of columns and parameters; the key is never written, so an insert
    // takes its key from the database. Example: modified {3, 0, 1} with key 0 gives columns [1,
    // 3].
    std::sort(cols.begin(), cols.end());
    cols.removeAll(key);
    QVariantList params;
    for (int c : cols)
        params << pending_.at(c);
    Connection& conn = Connection::instance();
    // Each write returns the row as stored (the database's defaults included), so memory takes
    // it without a second read that could fail once the write is done.
    written_ = pending_;
    if (state_ == State::Inserting) {
        QString sql;
        if (cols.isEmpty()) {
            // With no changed columns the database supplies every value.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_);
        } else {
            QStringList names, marks;
            for (int c : cols) {
                names << fields_.at(c);
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table_, names.join(u','), marks.join(u','));
        }
        // RETURNING * gives the stored row, defaults and generated key included, which takeStored
        // merges by field name.
        takeStored(conn.rows(sql + QStringLiteral(" RETURNING *"), params));
        return written_.at(key);
    }
    // The key comes from the row as read, not from pending_.
    const QVariant keyValue = rows_.at(current_).at(key);
    // An edit with no changed columns sends nothing and returns the key as read.
    if (!cols.isEmpty()) {
        QStringList sets;
        for (int c : cols)
            sets << fields_.at(c) + QStringLiteral("=?");
        // The WHERE parameters are appended after the SET values, matching the placeholder order.
        const QString where = rowAsRead(params);
        const Rows stored = conn.rows(QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING *").arg(table_, sets.join(u','), where), params);
        // Anything but exactly one updated row means the row was not found as read;
        // refuseChangedRow always throws.
        if (stored.rows.size() != 1)
            refuseChangedRow(QStringLiteral("保存"));
        takeStored(stored);
    }
    return keyValue;
}

void Dataset::acceptPending(const QVariant& key)
{
    requireEditing("保存");
    // Falls back to pending_ when nothing was written; the key passed in then replaces the key
    // field.
    Row row = written_.isEmpty() ? pending_ : std::move(written_);
    written_.clear();
    const int k = fieldIndex(keyField_);
    if (k >= 0)
        row[k] = key;
    rows_[current_] = std::move(row);
    pending_.clear();
    modified_.clear();
    state_ = State::Browsing;
    Q_EMIT rowChanged(current_);
    Q_EMIT stateChanged();
}

void Dataset::takeStored(const Rows& stored)
{
    // An empty result leaves written_ as the pending copy; only the first returned row is used and
    // returned fields absent from the set are ignored.
    if (stored.rows.empty())
        return;
    for (int i = 0; i < stored.fields.size(); ++i) {
        const int f = fieldIndex(stored.fields[i]);
        if (f >= 0)
            written_[f] = stored.rows.front()[i];
    }
}

QString Dataset::rowAsRead(QVariantList& params) const
{
    // The table's column names are read once and cached until setTable.
    if (columns_.isEmpty())
        columns_ = Connection::instance().columnNames(table_);
    const Row& read = rows_.at(current_);
    const int key = fieldIndex(keyField_);
    QStringList terms{keyField_ + QStringLiteral("=?")};
    params << read.at(key);
    // Besides the key, each listed field that is a real table column and not a rewritten field
    // must match; IS NOT DISTINCT FROM lets null match null. Example: fields id, name, total with
    // key id and total rewritten give "id=? AND name IS NOT DISTINCT FROM ?" with the two values
    // as read.
    for (int f = 0; f < fieldCount(); ++f) {
        if (f == key || !columns_.contains(fields_.at(f), Qt::CaseInsensitive)
            || rewrittenFields_.contains(fields_.at(f), Qt::CaseInsensitive))
            continue;
        terms << fields_.at(f) + QStringLiteral(" IS NOT DISTINCT FROM ?");
        params << read.at(f);
    }
    return terms.join(QStringLiteral(" AND "));
}

void Dataset::refuseChangedRow(const QString& action) const
{
    const QVariant key = rows_.at(current_).at(fieldIndex(keyField_));
    // Counting by key alone tells a deleted row from a changed one, and each case raises its own
    // message.
    const bool exists = Connection::instance()
                            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(table_, keyField_), {key})
                            .toInt() > 0;
    if (!exists)
        throw AppError(QStringLiteral("要%1的记录已不存在").arg(action));
    throw AppError(QStringLiteral("要%1的记录已被修改（可能是其他程序或恢复数据所致），请重新打开窗口后再试").arg(action));
}

void Dataset::postBeforeMove()
{
    // Without an owner's save, post() runs and its errors propagate unchanged.
    if (!saveBeforeMove_) {
        post();
        return;
    }
    saveBeforeMove_();
    // The owner's save has already told the user why it refused, so only RefusalShown is raised.
    if (isEditing())
        throw RefusalShown();
}

void Dataset::post()
{
    if (!isEditing())
        return;
    acceptPending(writePending());
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    // An edit is discarded just by leaving the editing state, since shownRow then reads rows_
    // again; rowChanged makes views redraw the stored values.
    if (state_ == State::Inserting) { // the new row was never stored: it just goes
        removeCurrentRow();
        return;
    }
    state_ = State::Browsing;
    Q_EMIT rowChanged(current_);
    Q_EMIT stateChanged();
}

void Dataset::deleteCurrentInDatabase()
{
    if (current_ < 0)
        throw AppError(QStringLiteral("没有可删除的记录"));
    // An unposted insert has no stored row, so nothing is sent to the database.
    if (state_ == State::Inserting)
        return; // a row never posted has nothing stored
    if (table_.isEmpty())
        throw AppError(QStringLiteral("数据集是只读的"));
    const int key = fieldIndex(keyField_);
    if (key < 0)
        throw AppError(QStringLiteral("数据集缺少关键字段 %1").arg(keyField_));
    QVariantList params;
    const QString where = rowAsRead(params);
    // The delete must remove exactly one row matched as it was read; otherwise refuseChangedRow
    // throws.
    if (Connection::instance().run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, where), params) != 1)
        refuseChangedRow(QStringLiteral("删除"));
}

void Dataset::removeCurrentRow()
{
    if (current_ < 0)
        return;
    const int at = current_;
    reshaping_ = true;
    Q_EMIT rowAboutToBeRemoved(at);
    rows_.erase(rows_.begin() + at);
    pending_.clear();
    modified_.clear();
    // The current row becomes the one now at the same index, or the new last row: removing index 2
    // of 3 rows leaves current 1.
    current_ = rows_.empty() ? -1 : std::min(at, rowCount() - 1);
    // stateChanged is sent only when the removal also ended editing or inserting; afterScroll is
    // always sent.
    const bool stateMoved = state_ != State::Browsing;
    state_ = State::Browsing;
    Q_EMIT rowRemoved(at);
    reshaping_ = false;
    if (stateMoved)
        Q_EMIT stateChanged();
    Q_EMIT afterScroll();
}

void Dataset::deleteCurrent()
{
    // The database delete comes first, so a refusal leaves the row in memory.
    deleteCurrentInDatabase();
    removeCurrentRow();
}

namespace {
// One sort column's values in a form that compares fast: whole numbers as integers, texts (dates
// are stored as sortable texts) as strings, texts with letters as collation keys (Chinese by
// pinyin, Latin without regard to case); a mixed column falls back to the general comparison.
struct SortKey {
    // Integer is the starting kind; the constructor settles the kind from the column's values.
    enum class Kind { Integer, Text, Words, General } kind = Kind::Integer;
    bool ascending = true;
    std::vector<char> null;
    std::vector<qint64> ints;
    QStringList texts;
    std::vector<QCollatorSortKey> words;
    const std::vector<Dataset::Row>* rows = nullptr;
    int field = 0;

    SortKey(const std::vector<Dataset::Row>& all, int f, bool asc) : ascending(asc), rows(&all), field(f)
    {
        const size_t n = all.size();
        null.resize(n);
        bool anyText = false, anyInt = false, anyOther = false;
        for (size_t r = 0; r < n; ++r) {
            const QVariant& v = all[r][f];
            null[r] = v.isNull();
            if (v.isNull())
                continue;
            const int t = v.typeId();
            if (t == QMetaType::LongLong || t == QMetaType::Int)
                anyInt = true;
            else if (t == QMetaType::QString)
                anyText = true;
            else
                anyOther = true;
        }
        // Only integers, or only nulls, give Integer; only strings give Text; any other type, or
        // integers mixed with strings, give General.
        kind = anyOther || (anyInt && anyText) ? Kind::General : anyText ? Kind::Text : Kind::Integer;
        if (kind == Kind::Integer) {
            ints.resize(n);
            for (size_t r = 0; r < n; ++r)
                ints[r] = null[r] ? 0 : all[r][f].toLongLong();
        } else if (kind == Kind::Text) {
            texts.reserve(qsizetype(n));
            for (size_t r = 0; r < n; ++r)
                texts << (null[r] ? QString() : all[r][f].toString());
            // Digits and punctuation (dates, voucher numbers) order the same either way; only
            // words need the slower collation.
            const bool anyLetter = std::any_of(texts.cbegin(), texts.cend(), [](const QString& t) {
                return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); });
            });
            if (anyLetter) {
                kind = Kind::Words;
                words.reserve(n);
                for (const QString& t : std::as_const(texts))
                    words.push_back(ChineseFormat::collator().sortKey(t));
                // The plain texts are dropped once the collation keys are built, since compare
                // then uses words.
                texts.clear();
            }
        }
    }

    // -1, 0 or 1 in the column's direction; nulls come first ascending.
    int compare(int a, int b) const
    {
        // Nulls sort before values; the direction flip below applies to them too, so descending
        // puts nulls last.
        int c = 0;
        if (null[a] != null[b])
            c = null[a] ? -1 : 1;
        else if (null[a])
            return 0;
        else if (kind == Kind::Integer)
            c = ints[a] < ints[b] ? -1 : ints[a] > ints[b] ? 1 : 0;
        else if (kind == Kind::Text)
            c = texts[a].compare(texts[b]);
        else if (kind == Kind::Words)
            c = words[size_t(a)].compare(words[size_t(b)]);
        else {
            const auto o = QVariant::compare((*rows)[a][field], (*rows)[b][field]);
            // Values that do not compare are treated as equal.
            c = o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
        }
        return ascending ? c : -c;
    }
};
} // namespace

void Dataset::sortBy(const QVector<QPair<int, bool>>& order)
{
    // A pending row is posted first, so a refused save leaves the order unchanged.
    if (isEditing())
        postBeforeMove();
    std::vector<SortKey> keys;
    for (const auto& [field, ascending] : order)
        keys.emplace_back(rows_, field, ascending);
    std::vector<int> idx(rows_.size());
    std::iota(idx.begin(), idx.end(), 0);
    // Sorting indexes keeps rows in place until the new order is known; keys are tried in order
    // and the first non-zero result decides, and stable_sort keeps full ties in their previous
    // order.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
        for (const SortKey& k : keys)
            if (const int c = k.compare(a, b))
                return c < 0;
        return false;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    int newCurrent = -1;
    for (size_t i = 0; i < idx.size(); ++i) {
        // The current row is followed by its old index; with no current row, current_ stays -1.
        if (idx[i] == current_)
            newCurrent = int(i);
        sorted.push_back(std::move(rows_[idx[i]]));
    }
    rows_ = std::move(sorted);
    current_ = newCurrent;
    // opened tells views the whole content changed; the state is not touched.
    Q_EMIT opened();
    Q_EMIT afterScroll();
}
