#pragma once

#include "hydraulics/pipematerialrecord.h"

#include <QList>

// The shipped pipe table as the catalogue sees it, without a database: rows
// in the order given, looked up by exact name.
class FakePipeTable final : public PipeTableSource
{
public:
    explicit FakePipeTable(QList<PipeMaterialRecord> rows = {});

    void add(PipeMaterialRecord row);

    QStringList pipeNames() const override;
    std::optional<PipeMaterialRecord> pipeRecord(const QString &name) const override;

private:
    QList<PipeMaterialRecord> m_rows;
};
