/*
 * Expands the ZZ_RIGHTS list into a table of rights, built once on first use, and answers lookups
 * by enum value, lists of column names and captions from that table. Each row and its enumerator
 * come from the same macro line, so a Right's value equals its row index, and rightInfo relies on
 * this.
 */
#include "Rights.h"

#include <algorithm>

const QList<RightInfo>& allRights()
{
    static const QList<RightInfo> list{
#define ZZ_RIGHT_ROW(column, caption, group) {Right::column, QStringLiteral(#column), QStringLiteral(caption), RightGroup::group},
        ZZ_RIGHTS(ZZ_RIGHT_ROW)
#undef ZZ_RIGHT_ROW
    };
    return list;
}

const RightInfo& rightInfo(Right right)
{
    // The enumerators follow the rows, so a right's value is its row.
    return allRights().at(static_cast<qsizetype>(right));
}

QStringList rightsColumnNames()
{
    QStringList out;
    for (const RightInfo& r : allRights())
        out << r.column;
    return out;
}

QString rightGroupCaption(RightGroup group)
{
    switch (group) {
    case RightGroup::System:
        return QStringLiteral("系统权限");
    case RightGroup::Cash:
        return QStringLiteral("现金日记账权限");
    case RightGroup::Bank:
        return QStringLiteral("银行日记账权限");
    }
    // This line is reached only for a value outside the three enumerators, and it gives an empty
    // caption.
    return {};
}

QString rightLongCaption(const RightInfo& right)
{
    // A caption used by more than one right, such as 摘要设置 for both F6 and F11, gets the group
    // prefix. Counting over all rights means both of them get it, not just one.
    const auto shared = std::count_if(allRights().cbegin(), allRights().cend(),
                                      [&](const RightInfo& r) { return r.caption == right.caption; });
    const QString caption = shared > 1 ? rightGroupCaption(right.group) + QStringLiteral("·") + right.caption : right.caption;
    return QStringLiteral("%1 (%2)").arg(caption, right.column);
}
