/*
 * Registers the two SQL functions and the session setting that the store's triggers rely on, all
 * reading one shared operator source. setCurrentOperator replaces that source and registers
 * everything again.
 */
#include "StoreFunctions.h"

#include "SessionSettings.h"
#include "Sha256.h"
#include "SqlFunctions.h"

namespace {
std::function<QString()>& operatorSource()
{
    // Until a source is set, the operator is an empty text.
    static std::function<QString()> source = [] { return QString(); };
    return source;
}
} // namespace

QString StoreFunctions::logChain(const QVariant& previous, const QString& content)
{
    // A NULL previous value counts as empty text, so the first log row's chain is the hash of its
    // own content alone.
    const QString prior = previous.isNull() ? QString() : previous.toString();
    return QString::fromLatin1(Sha256::hex((prior + content).toUtf8()));
}

void StoreFunctions::define()
{
    SqlFunctions::define({QStringLiteral("CurrentOperator"), 0, [](const QVariantList&) { return QVariant(operatorSource()()); }});
    SqlFunctions::define({QStringLiteral("LogChain"), 2, [](const QVariantList& a) {
                              return QVariant(logChain(a.at(0), a.at(1).toString()));
                          }});
    // A server's triggers read the operator from the session (their LogChain is the server's own).
    SessionSettings::define({QStringLiteral("zz.operator"), [] { return operatorSource()(); }});
}

void StoreFunctions::setCurrentOperator(std::function<QString()> source)
{
    operatorSource() = std::move(source);
    define();
}
