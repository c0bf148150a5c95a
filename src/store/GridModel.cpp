/*
 * A table model over one table of the store, read in pages by key and edited one row at a time.
 * select reads the columns and the first page, and the view's fetchMore adds pages while rows
 * remain. Edits collect in a pending row that data() shows over the stored values until submit
 * checks them and writes them in one update, after which the row is read back. Deletions go
 * through deleteRows, which can keep the table's last row, and every failure lands in error with
 * its text and kind.
 */
#include "store/GridModel.h"

#include "store/Schema.h"
#include "store/Statements.h"

#include <algorithm>

namespace store {
namespace {

// The first page fills an opened grid's view and no more, so that opening a grid costs the
// same over a table of a hundred rows as over one of a million; the later ones are larger.
constexpr int kFirstPageRows = 64;
constexpr int kPageRows = 256;

// Every value the program writes is text.
QVariant asText(const QVariant& value) {
    // An invalid QVariant gives a null QString, which is stored as an empty text rather than as
    // NULL.
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

GridModel::GridModel(QObject* parent, std::shared_ptr<Access> given)
    : QAbstractTableModel(parent), access(std::move(given)) {}

void GridModel::setAccess(std::shared_ptr<Access> given) {
    access = std::move(given);
}

// Only resets the model; nothing is read until select().
void GridModel::setTable(const QString& name) {
    beginResetModel();
    table = name;
    columns.clear();
    rows.clear();
    atEnd = true;
    pending = {};
    endResetModel();
}

void GridModel::setKeyOrder(Qt::SortOrder keyOrder) {
    // Takes effect from the next select or page; rows already shown keep their order.
    order = keyOrder;
}

void GridModel::setEditCheck(EditCheck check) {
    editCheck = std::move(check);
}

void GridModel::clear() {
    beginResetModel();
    columns.clear();
    rows.clear();
    atEnd = true;
    pending = {};
    endResetModel();
}

bool GridModel::fail(const QString& text, QSqlError::ErrorType type) {
    // Kept in error for the caller; returning false lets a method end with return fail(...).
    error = QSqlError(QString(), text, type);
    return false;
}

bool GridModel::fail(const Failure& failure) {
    return fail(failure.text,
                failure.unreachable() ? QSqlError::ConnectionError : QSqlError::StatementError);
}

bool GridModel::loadColumns() {
    // Columns are read once per select: select clears them, so a changed table is seen again.
    if (!columns.isEmpty())
        return true;
    const Expected<QStringList> read = statements::columns(*access, table);
    if (!read)
        return fail(read.error());
    columns = *read;
    // The measures kept beside a result are for the reports; the grids show what they showed.
    columns.removeIf([this](const QString& column) { return !shownInGrids(table, column); });
    return true;
}

bool GridModel::readRows(const QString& condition, const QVariantList& bound, int limit,
                         QList<Row>* read) {
    const Expected<QList<statements::KeyedRow>> found =
        statements::rows(*access, table, columns, condition, bound, order, limit);
    if (!found)
        return fail(found.error());
    read->clear();
    for (const statements::KeyedRow& keyed : *found) {
        // Values keep the order of columns, which data() indexes by column number.
        Row row{keyed.key, {}};
        for (int i = 0; i < keyed.record.count(); ++i)
            row.values << keyed.record.value(i);
        read->append(row);
    }
    return true;
}

bool GridModel::readPage() {
    QString condition;
    QVariantList bound;
    if (!rows.isEmpty()) {
        // Keyset paging: each page starts after the last key shown, in the grid's order, so rows
        // inserted or deleted meanwhile do not shift the later pages.
        condition = order == Qt::DescendingOrder ? QStringLiteral("{key} < ?")
                                                 : QStringLiteral("{key} > ?");
        bound << rows.last().key;
    }
    error = QSqlError();
    QList<Row> page;
    const int pageRows = rows.isEmpty() ? kFirstPageRows : kPageRows;
    // One row more than a page is asked for, and its arrival shows that more remain. Example: the
    // first page asks for up to 65; 65 rows found sets atEnd false and shows 64, while 40 found
    // sets atEnd true and shows all 40.
    if (!readRows(condition, bound, pageRows + 1, &page)) {
        // A grid that cannot read on stops where it is; a select starts it again.
        atEnd = true;
        return false;
    }
    atEnd = page.size() <= pageRows;
    const int count = int(std::min<qsizetype>(page.size(), pageRows));
    if (count > 0) {
        beginInsertRows(QModelIndex(), int(rows.size()), int(rows.size()) + count - 1);
        rows.append(page.mid(0, count));
        endInsertRows();
    }
    return true;
}

bool GridModel::select() {
    beginResetModel();
    rows.clear();
    pending = {};
    atEnd = true;
    columns.clear();
    error = QSqlError();
    // The reset ends before the first page is read, so readPage's insert notifications follow an
    // empty model.
    const bool ok = !table.isEmpty() && access && loadColumns();
    endResetModel();
    if (!ok)
        return table.isEmpty() ? fail(QStringLiteral("no table is set")) : false;
    return readPage();
}

int GridModel::fieldIndex(const QString& field) const {
    for (int i = 0; i < columns.size(); ++i) {
        // Compared without case, as SQLite compares column names; -1 when no column matches.
        if (columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows.size() || index.column() >= columns.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // A pending edit shows over the stored value until it is stored or reverted.
    if (pending.row == index.row() && pending.values.contains(index.column()))
        return pending.values.value(index.column());
    return rows.at(index.row()).values.value(index.column());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns.size() ? QVariant(columns.at(section))
                                                        : QVariant();
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rows.size())
        return false;
    // One row is edited at a time: moving on to another row stores the one before.
    if (pending.row >= 0 && pending.row != index.row() && !submit())
        return false;
    // An unchanged value is not made pending; validity is compared too, so putting a null in place
    // of a value, or a value in place of a null, still counts as an edit.
    if (data(index) == value && value.isValid() == data(index).isValid())
        return true;
    pending.row = index.row();
    pending.values.insert(index.column(), value);
    emit dataChanged(index, index);
    return true;
}

bool GridModel::submit() {
    if (pending.row < 0 || pending.values.isEmpty()) {
        pending = {};
        return true;
    }
    if (editCheck) {
        // The first refusal stops the submit with its text; the pending values stay, to be
        // corrected or reverted.
        for (auto it = pending.values.cbegin(); it != pending.values.cend(); ++it) {
            const QString refusal = editCheck(it.key(), it.value());
            if (!refusal.isEmpty())
                return fail(refusal);
        }
    }
    return storePending();
}

bool GridModel::storePending() {
    QStringList names;
    QVariantList values;
    for (auto it = pending.values.cbegin(); it != pending.values.cend(); ++it) {
        names << columns.at(it.key());
        values << asText(it.value());
    }
    const int row = pending.row;
    const qint64 key = rows.at(row).key;
    // One statement stores every pending column of the row, each as text.
    const Expected<int> changed = statements::update(*access, table, key, names, values);
    if (!changed)
        return fail(changed.error());
    // Cleared once the update has run, even when it matched no row.
    pending = {};
    // The table's own value, as a trigger or a column's type may have made it.
    QList<Row> stored;
    if (readRows(QStringLiteral("{key} = ?"), {key}, 1, &stored) && !stored.isEmpty())
        rows[row] = stored.first();
    emit dataChanged(index(row, 0), index(row, int(columns.size()) - 1));
    // Zero rows changed means the key is gone; the grid then still shows what it last read.
    return *changed == 1 || fail(QStringLiteral("the row no longer exists in %1").arg(table));
}

void GridModel::revert() {
    const int row = pending.row;
    pending = {};
    // Repaints the whole row so that its stored values show again.
    if (row >= 0 && row < rows.size())
        emit dataChanged(index(row, 0), index(row, int(columns.size()) - 1));
}

bool GridModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rows.size())
        return false;
    QList<int> doomed;
    for (int i = row; i < row + count; ++i)
        doomed << i;
    // Rows row through row+count-1 are deleted as one list; a kept last row counts as a failure
    // here.
    return deleteRows(doomed) == Deletion::Deleted;
}

GridModel::Deletion GridModel::deleteRows(const QList<int>& given, bool keepOne) {
    QList<int> doomed = given;
    // Sorted and without duplicates: {3, 1, 3} becomes {1, 3}, so each row is deleted once.
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    QList<qint64> keys;
    for (int row : std::as_const(doomed)) {
        if (row < 0 || row >= rows.size()) {
            fail(QStringLiteral("there is no row %1 to delete").arg(row + 1));
            return Deletion::Failed;
        }
        keys << rows.at(row).key;
    }
    // Every row of the table, all read: refused before any statement, which a role that keeps
    // the last row by having no right to delete it would refuse less clearly.
    if (keepOne && atEnd && doomed.size() >= rows.size()) {
        // Reached only with every row already read (atEnd), so the selection is known to cover the
        // whole table.
        fail(QStringLiteral("the last row of %1 is kept").arg(table));
        return Deletion::LastRowKept;
    }
    const Expected<statements::Deleted> deleted = statements::remove(*access, table, keys, keepOne);
    if (!deleted) {
        fail(deleted.error());
        return Deletion::Failed;
    }
    if (*deleted == statements::Deleted::LastRowKept) {
        fail(QStringLiteral("the last row of %1 is kept").arg(table));
        return Deletion::LastRowKept;
    }
    pending = {};
    // Removed from the highest index down, so that each index still names its row: for {1, 3}, row
    // 3 goes first and then row 1.
    for (auto it = doomed.crbegin(); it != doomed.crend(); ++it) {
        beginRemoveRows(QModelIndex(), *it, *it);
        rows.removeAt(*it);
        endRemoveRows();
    }
    return Deletion::Deleted;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    // More can be fetched until a page comes back short or a read fails.
    return !parent.isValid() && !atEnd;
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        readPage();
}

} // namespace store
