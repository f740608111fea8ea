/*
 * Runs a time-range search as SELECTs whose WHERE text comes from Conditions and whose values come
 * from BindConditions, so both must go through the filters in the same order. Run holds a
 * transaction around Plan, which takes the block route if its query can be prepared and the id
 * walk otherwise. Both routes pass their rows to the caller through ReadRows. The index and the
 * filters must be set before Run.
 */
#include "CLogRangeSearch.h"

#include <QSqlQuery>

#include <algorithm>

QString CLogRangeSearch::BlockExpression()
{
    // With a shift of 12, ids 4096 to 8191 form block 1. SQLite matches an indexed expression by
    // its form, so indexes and queries must both use this text.
    return QStringLiteral("id >> %1").arg(kBlockShift);
}

CLogRangeSearch::CLogRangeSearch(QSqlDatabase db, QString table, QString columns)
    : m_db(std::move(db)), m_table(std::move(table)), m_columns(std::move(columns))
{
}

void CLogRangeSearch::SetIndex(QString index)
{
    m_index = std::move(index);
}

void CLogRangeSearch::AddFilter(Equal filter)
{
    m_filters.push_back(std::move(filter));
}

int CLogRangeSearch::Run(const QString& beginText, const QString& endText, int limit, const RowReader& read)
{
    // One snapshot for all statements of the search: a row written or purged between two of them
    // must not be lost or read twice.
    const bool snapshot = m_db.transaction();
    // SQLite takes a negative LIMIT as no limit, so a negative one becomes 0.
    const int rows = Plan(beginText, endText, std::max(limit, 0), read);
    if (snapshot)
        m_db.commit();
    return rows;
}

int CLogRangeSearch::Plan(const QString& beginText, const QString& endText, int limit, const RowReader& read)
{
    QSqlQuery blocks(m_db);
    if (limit > 0 && PrepareBlockQuery(blocks))
        return ScanByBlocks(blocks, beginText, endText, limit, read);
    // Also a file whose indexes are not made yet.
    return ScanById(beginText, endText, limit, read);
}

int CLogRangeSearch::ScanById(const QString& beginText, const QString& endText, int limit, const RowReader& read)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // NOT INDEXED still allows the walk along the primary key, which yields id order without a
    // sort and can stop at the limit.
    if (!query.prepare(QStringLiteral("SELECT %1 FROM %2 NOT INDEXED WHERE %3 ORDER BY id LIMIT ?")
                           .arg(m_columns, m_table, Conditions())))
        return -1;
    const int next = BindConditions(query, 0, beginText, endText);
    query.bindValue(next, limit);
    if (!query.exec())
        return -1;
    return ReadRows(query, limit, read);
}

bool CLogRangeSearch::PrepareBlockQuery(QSqlQuery& query) const
{
    // The ids of a block come from the index alone; only the rows kept are read from the table.
    query.setForwardOnly(true);
    // INDEXED BY makes the prepare fail when the index is missing, which sends Plan to the id
    // walk.
    return !m_index.isEmpty() &&
           query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE id IN (SELECT id FROM %2 INDEXED BY %3 WHERE %4 = ? "
                                        "AND %5 ORDER BY id LIMIT ?) ORDER BY id")
                             .arg(m_columns, m_table, m_index, BlockExpression(), Conditions()));
}

int CLogRangeSearch::ScanByBlocks(QSqlQuery& query, const QString& beginText, const QString& endText, int limit,
                                  const RowReader& read)
{
    // This empty range stays as it is for a table without rows, so the loop is skipped and the
    // result is 0.
    qlonglong first = 0;
    qlonglong last = -1;
    if (!BlocksOfTable(&first, &last))
        return -1;
    int rows = 0;
    // Ids 5000 to 9000 give blocks 1 and 2; with limit 100 and 70 rows from block 1, block 2 is
    // asked for 30.
    for (qlonglong block = first; block <= last && rows < limit; ++block) {
        query.bindValue(0, block);
        const int next = BindConditions(query, 1, beginText, endText);
        query.bindValue(next, limit - rows);
        // Rows of earlier blocks have already reached the reader when a later block fails.
        if (!query.exec())
            return -1;
        rows += ReadRows(query, limit - rows, read);
    }
    return rows;
}

bool CLogRangeSearch::BlocksOfTable(qlonglong* first, qlonglong* last)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Two subqueries: SQLite finds a lone min() or max() of the key without a scan.
    if (!query.exec(QStringLiteral("SELECT (SELECT min(id) FROM %1) >> %2, (SELECT max(id) FROM %1) >> %2")
                        .arg(m_table)
                        .arg(kBlockShift)) ||
        !query.next())
        return false;
    if (query.isNull(0))   // no rows
        return true;
    *first = query.value(0).toLongLong();
    *last = query.value(1).toLongLong();
    return true;
}

QString CLogRangeSearch::Conditions() const
{
    QString sql;
    for (const Equal& filter : m_filters)
        sql += filter.column + QStringLiteral(" = ? AND ");
    return sql + QStringLiteral("receiveTime >= ? AND receiveTime < ?");
}

int CLogRangeSearch::BindConditions(QSqlQuery& query, int position, const QString& beginText,
                                    const QString& endText) const
{
    // From position 1 with two filters, the filters take 1 and 2, the range 3 and 4, and 5 is
    // returned for the limit.
    for (const Equal& filter : m_filters)
        query.bindValue(position++, filter.value);
    query.bindValue(position++, beginText);
    query.bindValue(position++, endText);
    return position;
}

int CLogRangeSearch::ReadRows(QSqlQuery& query, int limit, const RowReader& read)
{
    int rows = 0;
    while (rows < limit && query.next()) {
        read(query);
        ++rows;
    }
    return rows;
}
