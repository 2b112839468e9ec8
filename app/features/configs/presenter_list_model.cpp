/*
 * Holds the editable rows of presenter names for a view, as plain strings in running order. Rows
 * keep what was typed, cut to the length limit, while names() returns the normalised list, so the
 * two can differ during editing. Edits from the view arrive through setData() or setName(), and
 * both end in the same code. Row changes are wrapped in the matching begin and end calls, and
 * reset(), append() and paste() keep the list within TimerConfig::maxPresenters.
 */
#include "presenter_list_model.h"

#include "core/timer_config.h"
#include "platform/quorvanta_win/text_units.h"

#include <QRegularExpression>

PresenterListModel::PresenterListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

int PresenterListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PresenterListModel::data(const QModelIndex &index, int role) const
{
    // Turns away indexes of another model, child indexes and rows past the end, since at()
    // requires a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    if (role == NameRole || role == Qt::DisplayRole || role == Qt::EditRole) {
        return m_rows.at(index.row());
    }
    return {};
}

bool PresenterListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        (role != NameRole && role != Qt::EditRole)) {
        return false;
    }
    setName(index.row(), value.toString());
    // Also true when the text was already the same; setName() then emits nothing.
    return true;
}

Qt::ItemFlags PresenterListModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) |
           (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

QHash<int, QByteArray> PresenterListModel::roleNames() const
{
    return {{NameRole, "name"}};
}

QStringList PresenterListModel::names() const
{
    return TimerConfig::normalizePresenters(m_rows);
}

void PresenterListModel::reset(const QStringList &names)
{
    beginResetModel();
    // Names past the limit are dropped without notice, unlike in paste(), which reports how many
    // did not fit.
    m_rows = names.mid(0, TimerConfig::maxPresenters);
    endResetModel();
    Q_EMIT countChanged();
    Q_EMIT namesChanged();
}

bool PresenterListModel::append()
{
    if (m_rows.size() >= TimerConfig::maxPresenters) {
        return false;
    }
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(QString());
    endInsertRows();
    // namesChanged follows once setName() gives the new empty row a text.
    Q_EMIT countChanged();
    return true;
}

void PresenterListModel::setName(int row, const QString &name)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    // Only the length is enforced while typing; spaces are trimmed when the list is stored.
    const QString kept = cutToUnits(name, TimerConfig::maxPresenterNameUnits);
    // Compared after cutting, so typing past the limit causes no signals.
    if (m_rows.at(row) == kept) {
        return;
    }
    m_rows[row] = kept;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {NameRole});
    Q_EMIT namesChanged();
}

void PresenterListModel::remove(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
    Q_EMIT namesChanged();
}

void PresenterListModel::move(int from, int to)
{
    if (from < 0 || from >= m_rows.size() || to < 0 || to >= m_rows.size() || from == to) {
        return;
    }
    // Told as changed texts rather than as a move: the rows stay where they are and show their
    // new names, and a view's delegates keep their indices.
    m_rows.move(from, to);
    // Moving row 0 to 2 turns A, B, C into B, C, A, so every row between the two positions has a
    // new text and the range must cover them all, lower row first.
    Q_EMIT dataChanged(index(std::min(from, to)), index(std::max(from, to)), {NameRole});
    Q_EMIT namesChanged();
}

void PresenterListModel::clear()
{
    reset({});
}

int PresenterListModel::paste(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n|\u2028|\u2029"));
    QStringList lines;
    for (const QString &line : text.split(lineBreak)) {
        // Trimmed again after the cut, which can end the name on a space.
        const QString name =
            cutToUnits(line.trimmed(), TimerConfig::maxPresenterNameUnits).trimmed();
        if (!name.isEmpty()) {
            lines.append(name);
        }
    }
    const qsizetype room = std::max<qsizetype>(0, TimerConfig::maxPresenters - m_rows.size());
    const qsizetype taken = std::min(room, lines.size());
    // An empty insertion would give beginInsertRows() a last row before its first. Both ends are
    // inclusive: with 3 rows and 2 taken, rows 3 and 4 are announced.
    if (taken > 0) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + taken - 1));
        m_rows.append(lines.first(taken));
        endInsertRows();
        Q_EMIT countChanged();
        Q_EMIT namesChanged();
    }
    // The number of names left out for lack of room: 5 names with room for 2 give 3. Blank lines
    // are not counted.
    return int(lines.size() - taken);
}
