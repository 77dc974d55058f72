#include "fakepipetable.h"

FakePipeTable::FakePipeTable(QList<PipeMaterialRecord> rows)
    : m_rows(std::move(rows))
{
}

void FakePipeTable::add(PipeMaterialRecord row)
{
    m_rows.append(std::move(row));
}

QStringList FakePipeTable::pipeNames() const
{
    QStringList names;
    for (const PipeMaterialRecord &row : m_rows)
        names.append(row.Name);
    return names;
}

std::optional<PipeMaterialRecord> FakePipeTable::pipeRecord(const QString &name) const
{
    for (const PipeMaterialRecord &row : m_rows) {
        if (row.Name == name)
            return row;
    }
    return std::nullopt;
}
