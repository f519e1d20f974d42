#include "BankAccounts.h"

#include "Connection.h"
#include "Tables.h"

QStringList BankAccountNames()
{
    return Connection::instance().column(
        QStringLiteral("Select %1 From %2 ORDER BY %3").arg(BankAccountField::name, Table::bankAccounts, BankAccountField::key));
}
