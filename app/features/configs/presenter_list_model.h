#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QStringList>

/// The running order being edited: one row per presenter name, in order. Rows may be empty while
/// the user types; `names()` gives the list as it would be stored.
class PresenterListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the configuration edit form")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(int namedCount READ namedCount NOTIFY namesChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1 };

    explicit PresenterListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The names as stored: trimmed, cut, empty rows dropped, at most the presenter limit.
    QStringList names() const;
    /// Rows that hold a name (what the number of tables follows).
    int namedCount() const { return int(names().size()); }
    /// Replaces every row.
    void reset(const QStringList &names);

    /// Appends an empty row for the user to type in; false at the presenter limit.
    Q_INVOKABLE bool append();
    Q_INVOKABLE void setName(int row, const QString &name);
    Q_INVOKABLE void remove(int row);
    /// Moves a row to `to`; out-of-range rows are ignored.
    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void clear();
    /// Appends one name per non-blank line of `text` (any line ending), trimmed and cut to the
    /// name length. Returns how many lines did not fit under the presenter limit.
    Q_INVOKABLE int paste(const QString &text);

Q_SIGNALS:
    void countChanged();
    /// The stored form of the list may have changed.
    void namesChanged();

private:
    QStringList m_rows;
};
