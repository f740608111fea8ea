#pragma once
// The first rows of a time range in a log table: at most `limit` rows whose receiveTime lies in
// [begin, end), in ascending id order, so a range holding more yields its oldest rows.
//
// An index on receiveTime alone would have to read the whole range to find its smallest ids, and a
// walk by id from the first row is slow when the range lies far into the table. The search index
// therefore groups the rows by blocks of ids (`id >> kBlockShift`) and orders each block by time:
// the search takes the blocks in ascending order and reads from each only the entries of the range,
// until `limit` rows are found. Without the index the walk by id does it all.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QSqlQuery;

class CLogRangeSearch
{
public:
    // The block of a row in the search indexes; each index starts with this expression.
    static constexpr int kBlockShift = 12;
    static QString BlockExpression();

    struct Equal {
        QString column;
        QVariant value;
    };
    using RowReader = std::function<void(const QSqlQuery& row)>;

    // `table` and `index` are quoted identifiers; `columns` the select list handed to the reader.
    CLogRangeSearch(QSqlDatabase db, QString table, QString columns);
    // The index to read; without one, or when the file lacks it, the search walks the table by id.
    void SetIndex(QString index);
    void AddFilter(Equal filter);

    // Hands each row to `read`, oldest id first; the number of rows read, or -1 when a statement failed.
    int Run(const QString& beginText, const QString& endText, int limit, const RowReader& read);

private:
    int Plan(const QString& beginText, const QString& endText, int limit, const RowReader& read);
    int ScanById(const QString& beginText, const QString& endText, int limit, const RowReader& read);
    bool PrepareBlockQuery(QSqlQuery& query) const;
    int ScanByBlocks(QSqlQuery& query, const QString& beginText, const QString& endText, int limit,
                     const RowReader& read);
    bool BlocksOfTable(qlonglong* first, qlonglong* last);
    QString Conditions() const;
    // Binds the filters and the range from `position` on; the position after them.
    int BindConditions(QSqlQuery& query, int position, const QString& beginText, const QString& endText) const;
    static int ReadRows(QSqlQuery& query, int limit, const RowReader& read);

    QSqlDatabase m_db;
    QString m_table;
    QString m_columns;
    QString m_index;
    std::vector<Equal> m_filters;
};
