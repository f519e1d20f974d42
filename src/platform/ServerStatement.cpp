/*
 * Rewrites SQLite-style parameter marks into PostgreSQL's numbered $n marks in one pass from left
 * to right, copying quoted text, quoted names and comments unchanged. It also finds how a
 * statement spells a column name, so the name's letter case can be restored. The pass keeps a list
 * of the marks seen so far, and each mark's position in it plus one is its number.
 */
#include "ServerStatement.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
bool startsName(QChar c) { return c.isLetter() || c == u'_'; }
bool inName(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
} // namespace

ServerStatement serverStatement(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    QStringList names; // the numbers given so far: "" for a `?`, else the name
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        // Quoted text or name, to its closing quote (a doubled quote stays inside).
        if (c == u'\'' || c == u'"') {
            qsizetype end = i + 1;
            // Stops at a quote that no second quote follows; a doubled quote is skipped two
            // characters at a time, so 'it''s' is copied whole.
            while (end < n && !(sql.at(end) == c && !(end + 1 < n && sql.at(end + 1) == c)))
                end += sql.at(end) == c ? 2 : 1;
            out += QStringView(sql).mid(i, end + 1 - i);
            i = end + 1;
        } else if (c == u'-' && next == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == u':' && next == u':') {
            out += QStringLiteral("::");
            i += 2;
        } else if (c == u'?') {
            // Each `?` gets a new number, and its empty entry never matches a :name, because a
            // name has at least one character.
            names << QString();
            out += u'$' + QString::number(names.size());
            ++i;
        } else if (c == u':' && startsName(next)) {
            qsizetype end = i + 1;
            while (end < n && inName(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            // A name seen before keeps its number: in ":a = ? OR :a" the first :a becomes $1, ?
            // becomes $2 and the second :a becomes $1 again, giving 2 parameters.
            qsizetype number = names.indexOf(name) + 1;
            if (number == 0) {
                names << name;
                number = names.size();
            }
            out += u'$' + QString::number(number);
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return {out.toUtf8(), int(names.size())};
}

QString spelledAsWritten(const QString& sql, const QString& name)
{
    const QString word = QRegularExpression::escape(name);
    const auto options = QRegularExpression::CaseInsensitiveOption;
    // The name must not touch a letter, digit, '_' or double quote on either side, so "id" inside
    // "kind" does not count.
    static const QString edge = QStringLiteral("(?<![A-Za-z0-9_\"])%1(?![A-Za-z0-9_\"])");
    // An alias after AS is tried first: for name "sum" in "SELECT SUM(x) AS Sum", this returns
    // "Sum" and not the earlier "SUM".
    const QRegularExpression alias(QStringLiteral("\\bAS\\s+(") + edge.arg(word) + u')', options);
    if (const auto m = alias.match(sql); m.hasMatch())
        return m.captured(1);
    const QRegularExpression use(edge.arg(word), options);
    // The match ignores case but returns the statement's own letters.
    if (const auto m = use.match(sql); m.hasMatch())
        return m.captured(0);
    return {};
}
